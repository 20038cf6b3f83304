/*
 * Works the toolbar, the control panel, the number pad and alerts by finding visible items on the
 * stage by object name and tapping them. The free functions report a missing target as false,
 * leaving the caller to decide whether that fails the test, while the fixture's toolbar and back
 * helpers assert. Presses made through the fixture also advance the clock by a millisecond.
 */
#include "support/panel.h"

#include "modules/language.h"
#include "modules/toolbar/toolbar.h"
#include "platform/scene.h"
#include "platform/display.h"
#include "platform/stage.h"
#include "scenes/sceneManager.h"
#include "support/touch.h"

#include <QCoreApplication>
#include <QGraphicsItem>
#include <QGraphicsScene>

namespace plvtest {

namespace {

// Qt lists the items topmost first, so of several with the same name the uppermost visible one is
// taken.
QGraphicsItem *shown(const QString &name)
{
    for (QGraphicsItem *i : plat::stage().scene()->items())
        if (plat::objectName(i) == name && i->isVisible())
            return i;
    return nullptr;
}

// The item may be gone once the deletions have run, so it is not touched after the tap.
bool tapNamed(const QString &name, bool atPos)
{
    QGraphicsItem *item = shown(name);
    if (!item)
        return false;
    tap(atPos ? item->scenePos() : centreOf(item));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

bool pressKey(const QString &label)
{
    return tapNamed(QStringLiteral("Number Pad Key ") + label, false);
}

} // namespace

bool panelButtonShown(const QString &name)
{
    return shown(QStringLiteral("Panel Button ") + name) != nullptr;
}

bool tapPanelButton(const QString &name)
{
    // A drawn button's origin is the centre of its square.
    return tapNamed(QStringLiteral("Panel Button ") + name, true);
}

bool tapEditPadlock(const QString &name)
{
    return tapNamed(QStringLiteral("Edit Padlock ") + name, false);
}

// Taps the digits in order, then the key labelled with text 161, so "12" makes three taps. It
// stops at the first key not found, and an empty text taps just the last key.
bool typeOnPad(const QString &digits)
{
    for (QChar d : digits)
        if (!pressKey(QString(d)))
            return false;
    return pressKey(language::text(161));
}

// Taps the key labelled with text 162 once, and again if it still shows. False when the pad is not
// open.
bool escapePad()
{
    return pressKey(language::text(162)) && (!shown(QStringLiteral("Number Pad Key ") + language::text(162)) ||
                                             pressKey(language::text(162)));
}

bool tapAlertButton(const QString &label)
{
    return tapNamed(QStringLiteral("Alert Button ") + label, false);
}

bool tapBackIcon()
{
    for (QGraphicsItem *i : plat::stage().scene()->items()) {
        // Items that are no QGraphicsObject give null here, which the cast passes on.
        auto *heading = dynamic_cast<sceneMan::PageHeading *>(i->toGraphicsObject());
        if (heading && heading->isVisible() && heading->back) {
            tap(centreOf(heading->back));
            return true;
        }
    }
    return false;
}

PanelTest::PanelTest(QSize window, QSizeF content)
    : PlatformTest(
          Needs().content(content.width(), content.height()).window(window).console([this](const QString &line) { console << line; }).toolbar())
{
}

void PanelTest::SetUp()
{
    PlatformTest::SetUp();
    startOrdersScreen();
    advance(1);
}

void PanelTest::pressSetup()
{
    ASSERT_TRUE(toolBar::navBar() && toolBar::navBar()->setupButton);
    tap(centreOf(toolBar::navBar()->setupButton));
    advance(1);
}

void PanelTest::pressOrders()
{
    ASSERT_TRUE(toolBar::navBar() && toolBar::navBar()->orderButton);
    tap(centreOf(toolBar::navBar()->orderButton));
    advance(1);
}

// The clock moves on even when the button is missing; the result tells which it was.
bool PanelTest::press(const QString &button)
{
    const bool found = tapPanelButton(button);
    advance(1);
    return found;
}

void PanelTest::back()
{
    ASSERT_TRUE(tapBackIcon());
    advance(1);
}

QString PanelTest::current()
{
    return plat::director().currentName();
}

int PanelTest::logCount(const QString &text) const
{
    int n = 0;
    for (const QString &line : console)
        n += line.contains(text) ? 1 : 0;
    return n;
}

} // namespace plvtest
