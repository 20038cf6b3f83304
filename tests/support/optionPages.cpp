/*
 * Drives the settings pages by simulated taps and drags and reads back what they show and save.
 * Lookups run in a chain from the director's current scene to its option view to a row, and
 * nothing found is kept between calls, so a page change needs no reset here. Touch helpers fetch
 * the row first, which also scrolls it, then tap or drag and advance the virtual clock so that the
 * work this sets off can run. Text goes the same way through the entry overlay, whose removal also
 * needs the pending deletions flushed.
 */
#include "support/optionPages.h"

#include "globals.h"
#include "modules/menuConfigs.h"
#include "modules/onScreenKeyboard.h"
#include "platform/files.h"
#include "platform/kit/button.h"
#include "platform/kit/scrollview.h"
#include "platform/scene.h"
#include "scenes/controlPanel/optionPage.h"
#include "scenes/sceneRegistry.h"
#include "scenes/textEntryOverlay.h"
#include "support/touch.h"

#include <QCoreApplication>
#include <QGraphicsItem>

#include <gtest/gtest.h>

namespace plvtest {

namespace {

// Long enough for a key's flash and the overlay's removal to pass.
constexpr qint64 kPastFlashMs = 300;
const QString kConfigFile = QStringLiteral("KVconfig.json");

// Scene coordinates let items with different parents be compared. The box leaves out the item's
// children.
QRectF sceneBox(const QGraphicsItem *item)
{
    return item->mapRectToScene(item->boundingRect());
}

// A null receiver means all objects. Deletions put off with deleteLater wait for the event loop,
// so without this a closed overlay could still be found.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

OptionPageTest::OptionPageTest(QSize window, Needs needs)
    : PlatformTest(needs.content(320, 480)
                       .window(window)
                       .console([this](const QString &line) { console << line; })
                       .standIns({scenes::kNewSetup})
                       .toolbar()),
      m_window(window)
{
}

// The base comes first, since the orders screen needs the platform and the toolbar it builds.
void OptionPageTest::SetUp()
{
    PlatformTest::SetUp();
    startOrdersScreen();
    advance(1);
}

// Alerts have to go while the platform still stands.
void OptionPageTest::TearDown()
{
    dismissAlertBoxes();
    PlatformTest::TearDown();
}

OptionPageScene *OptionPageTest::open(const QString &scene)
{
    goTo(scene);
    return page();
}

// Null when the current screen is no option page, which view() and row() pass on as null.
OptionPageScene *OptionPageTest::page()
{
    return dynamic_cast<OptionPageScene *>(plat::director().scene(plat::director().currentName()));
}

menus::OptionView *OptionPageTest::view()
{
    OptionPageScene *p = page();
    return p ? p->optionView() : nullptr;
}

menus::OptionRow *OptionPageTest::row(const QString &field)
{
    menus::OptionView *v = view();
    menus::OptionRow *r = v ? v->rowFor(field) : nullptr;
    if (!r || !v->scrollView())
        return r;
    // The row's top is taken from its children, in content coordinates. With a top of 200 the
    // offset asked for is -(200 - 40) = -160, which moves the content up and leaves 40 units above
    // the row.
    const double top = v->content()->mapFromItem(r, r->childrenBoundingRect().topLeft()).y();
    v->scrollView()->setContentOffset(QPointF(0, -(top - 40)));
    return r;
}

// Reads without scrolling. A missing row or label gives a marker text instead of a crash, so a
// comparison fails with a readable message.
QString OptionPageTest::valueText(const QString &field)
{
    menus::OptionView *v = view();
    menus::OptionRow *r = v ? v->rowFor(field) : nullptr;
    return r && r->labelObject ? r->labelObject->text() : QStringLiteral("<no value text>");
}

void OptionPageTest::tapSwitch(const QString &field)
{
    menus::OptionRow *r = row(field);
    ASSERT_TRUE(r && r->control) << "no switch for " << field.toStdString();
    tap(centreOf(r->control));
    advance(1);
}

void OptionPageTest::tapStepper(const QString &field, int direction)
{
    menus::OptionRow *r = row(field);
    ASSERT_TRUE(r && r->control) << "no stepper for " << field.toStdString();
    const QRectF box = sceneBox(r->control);
    // Aims at the middle of one half. For a box from 100 to 180, direction 1 taps at 160 and -1 at
    // 120; zero counts as the left half.
    const QPointF half(direction > 0 ? box.right() - box.width() / 4 : box.left() + box.width() / 4, box.center().y());
    tap(half);
    advance(1);
}

void OptionPageTest::slideToEnd(const QString &field, int direction)
{
    menus::OptionRow *r = row(field);
    ASSERT_TRUE(r && r->control) << "no slider for " << field.toStdString();
    const QRectF box = sceneBox(r->control);
    // Ending 40 units outside the box asks for more than the full travel, so the end value does
    // not hang on hitting the edge exactly.
    drag(box.center(), QPointF(direction > 0 ? box.right() + 40 : box.left() - 40, box.center().y()));
    advance(1);
}

// Null when the row or its control is missing, and also when the tap opened no entry.
TextEntryOverlay *OptionPageTest::edit(const QString &field)
{
    menus::OptionRow *r = row(field);
    if (!r || !r->control)
        return nullptr;
    tap(centreOf(r->control));
    advance(1);
    return entry();
}

TextEntryOverlay *OptionPageTest::entry()
{
    return dynamic_cast<TextEntryOverlay *>(plat::director().scene(scenes::kTextEntryOverlay));
}

// Keys are looked up just before their tap, so a label may name one that appears after an earlier
// tap. The entry itself is fetched once, so a key that closes it must come last, as OK does in
// typeInto().
void OptionPageTest::type(const QStringList &labels)
{
    TextEntryOverlay *e = entry();
    ASSERT_NE(e, nullptr) << "no text entry is open";
    for (const QString &label : labels) {
        onscreenKeyboard::Key *key = e->keyboard() ? e->keyboard()->keyLabelled(label) : nullptr;
        ASSERT_NE(key, nullptr) << "no key " << label.toStdString();
        tap(centreOf(key->face));
        advance(kPastFlashMs);
        flushDeletes();
    }
}

void OptionPageTest::pressEntryButton(const QString &id)
{
    TextEntryOverlay *e = entry();
    ASSERT_NE(e, nullptr) << "no text entry is open";
    plat::kit::Button *b = e->button(id);
    ASSERT_NE(b, nullptr) << id.toStdString();
    tap(centreOf(b));
    advance(kPastFlashMs);
    flushDeletes();
}

void OptionPageTest::typeInto(const QString &field, const QStringList &keys)
{
    ASSERT_NE(edit(field), nullptr) << "no text input for " << field.toStdString();
    pressEntryButton(QStringLiteral("clear"));
    type(keys);
    type({QStringLiteral("OK")});
    advance(kPastFlashMs);
    flushDeletes();
}

void OptionPageTest::leave()
{
    goTo(scenes::kNewSetup);
}

// An empty object can mean that nothing could be loaded as well as that nothing is set;
// settingsSaved() tells whether the file exists.
QJsonObject OptionPageTest::savedSettings()
{
    const auto v = plat::loadTable(kConfigFile);
    return v ? v->toObject() : QJsonObject();
}

bool OptionPageTest::settingsSaved()
{
    return plat::fileExists(plat::pathFor(kConfigFile));
}

// Counts lines, not occurrences: a line holding the text twice adds one.
int OptionPageTest::logCount(const QString &text) const
{
    int n = 0;
    for (const QString &line : console)
        n += line.contains(text) ? 1 : 0;
    return n;
}

QStringList OptionPageTest::layoutFaults()
{
    QStringList faults;
    menus::OptionView *v = view();
    if (!v)
        return {QStringLiteral("no option page is shown")};
    // The huge height leaves just the left and right edges to be tested, so rows scrolled out of
    // sight are no fault.
    const QRectF menu(G.menuLeft, -1e6, G.menuWidth, 2e6);
    std::vector<std::pair<QString, QRectF>> boxes;
    // The pointers turn null when a row is deleted, hence the check before use.
    for (const QPointer<menus::OptionRow> &r : v->rows()) {
        if (!r)
            continue;
        const QString name = plat::objectType(r) + QStringLiteral(" row ") + QString::number(r->itemIndex) +
                             QStringLiteral(" (") + (r->field.isEmpty() ? QStringLiteral("no key") : r->field) +
                             QLatin1Char(')');
        QRectF box = r->mapRectToScene(r->childrenBoundingRect());
        const bool captioned = r->caption && !r->caption->text().isEmpty();
        if (captioned) {
            // Trimmed by half a unit on each side, so that a caption merely touching its control
            // is not reported.
            const QRectF caption = sceneBox(r->caption).adjusted(0.5, 0.5, -0.5, -0.5);
            for (QGraphicsItem *child : r->childItems())
                if (child->isVisible() && caption.intersects(sceneBox(child)))
                    faults << name + QStringLiteral(": the caption runs into its control");
            box |= caption;
        }
        if (!menu.contains(box))
            faults << name + QStringLiteral(": beyond the menu area");
        // Both boxes of a pair are trimmed, which forgives an overlap of up to one unit: spans 0
        // to 40 and 39.5 to 80 become 0.5 to 39.5 and 40 to 79.5, and do not meet.
        boxes.emplace_back(name, box.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    // Starting at i + 1 reports a pair once and never sets a row against itself.
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
            if (boxes[i].second.intersects(boxes[j].second))
                faults << boxes[i].first + QStringLiteral(" overlaps ") + boxes[j].first;
    return faults;
}

QString OptionPageTest::shoot(const QString &name) const
{
    return saveScreen(renderStage(m_window), name);
}

} // namespace plvtest
