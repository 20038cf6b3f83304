/*
 * Drives a settings page by touches worked out from where its controls lie at that moment. Each
 * helper finds the page through the director, looks the row up by its key, scrolls it into view
 * and taps a computed point, then lets one virtual millisecond pass so that the handler runs. Text
 * goes through the overlay and its on-screen keyboard, which need a longer wait. No item pointer
 * is kept between calls, since a touch may rebuild the page.
 */
#include "support/settingsPage.h"

#include "app/startup.h"
#include "globals.h"
#include "platform/files.h"
#include "platform/kit/controls.h"
#include "platform/kit/scrollview.h"
#include "platform/scene.h"
#include "modules/onScreenKeyboard.h"
#include "platform/kit/button.h"
#include "platform/stage.h"
#include "scenes/controlPanel/optionPage.h"
#include "scenes/sceneRegistry.h"
#include "scenes/textEntryOverlay.h"
#include "support/touch.h"

#include <QCoreApplication>

namespace plvtest {

// The first member ends up in test names and image names, so it must be unique and hold only
// letters, digits and underscores.
const PageView kPageViews[3] = {
    {"hd1920x1080", {1920, 1080}, {320, 480}},
    {"sxga1280x1024", {1280, 1024}, {320, 480}},
    {"landscape480x320", {1920, 1080}, {480, 320}},
};

// GoogleTest finds this by the namespace of PageView and prints the name instead of the raw bytes.
void PrintTo(const PageView &view, std::ostream *os)
{
    *os << view.edge;
}

std::string pageViewName(const ::testing::TestParamInfo<PageView> &info)
{
    return info.param.edge;
}

bool SettingsPageTest::settle()
{
    // The director is asked too, so that a scene change has ended before pageView() looks up the
    // current scene.
    return runUntil([] { return !initInProgress() && !G.BLOCK_INPUT && !plat::director().changing(); });
}

bool SettingsPageTest::openByTouch(const QStringList &buttons)
{
    pressSetup();
    for (const QString &button : buttons) {
        // Settles before each press as well as at the end, since the page holding the next button
        // may still be on its way in.
        if (!settle() || !press(button))
            return false;
    }
    return settle();
}

bool SettingsPageTest::leaveByBack()
{
    if (!tapBackIcon())
        return false;
    advance(1);
    return settle();
}

menus::OptionView *SettingsPageTest::pageView()
{
    // The cast gives null both for no scene and for a scene of another kind, so callers need just
    // one check.
    auto *page = dynamic_cast<OptionPageScene *>(plat::director().scene(plat::director().currentName()));
    return page ? page->optionView() : nullptr;
}

menus::OptionRow *SettingsPageTest::shownRow(const QString &key)
{
    menus::OptionView *view = pageView();
    menus::OptionRow *row = view ? view->rowFor(key) : nullptr;
    if (!row || !row->control)
        return nullptr;
    if (plat::kit::ScrollView *scroll = view->scrollView(); scroll && scroll->scrollsVertically()) {
        // Measured in the content's own coordinates, so the present scroll position plays no part.
        // The offset leaves 40 units above the control: a top of 200 scrolls by 160, a top of 30
        // stays at 0.
        const double top = view->content()->mapFromItem(row->control, row->control->boundingRect().topLeft()).y();
        scroll->setContentOffset(QPointF(0, -std::max(0.0, top - 40)));
    }
    return row;
}

bool SettingsPageTest::tapControl(const QString &key)
{
    menus::OptionRow *row = shownRow(key);
    if (!row)
        return false;
    tap(centreOf(row->control));
    advance(1);
    return true;
}

bool SettingsPageTest::tapStepper(const QString &key, int direction)
{
    menus::OptionRow *row = shownRow(key);
    if (!row)
        return false;
    const QRectF r = row->control->mapRectToScene(row->control->boundingRect());
    // Aims at the middle of a half: on a control from 100 to 200, direction 1 taps at 175 and -1
    // at 125. A direction of 0 counts as minus.
    tap(QPointF(direction > 0 ? r.right() - r.width() / 4 : r.left() + r.width() / 4, r.center().y()));
    advance(1);
    return true;
}

bool SettingsPageTest::slideTo(const QString &key, double fraction)
{
    menus::OptionRow *row = shownRow(key);
    auto *slider = row ? dynamic_cast<plat::kit::Slider *>(row->control) : nullptr;
    if (!slider)
        return false;
    const QRectF r = slider->mapRectToScene(slider->boundingRect());
    // Stays one unit inside both ends so that the tap still hits the slider: with left 50 and
    // width 102, fraction 0 taps at 51, 0.5 at 101 and 1 at 151.
    tap(QPointF(r.left() + 1 + fraction * (r.width() - 2), r.center().y()));
    advance(1);
    return true;
}

bool SettingsPageTest::tapSegment(const QString &key, int number)
{
    menus::OptionRow *row = shownRow(key);
    auto *control = row ? dynamic_cast<plat::kit::SegmentedControl *>(row->control) : nullptr;
    // A control without segments fails here for every number, which keeps the division below from
    // meeting zero.
    if (!control || number < 1 || number > control->segments().size())
        return false;
    // Takes the segments as equally wide: 4 in a width of 200 are 50 each, and number 3 is tapped
    // at 2.5 * 50 = 125.
    const double w = control->width() / control->segments().size();
    tap(control->mapToScene(QPointF((number - 0.5) * w, control->height() / 2)));
    advance(1);
    return true;
}

namespace {

// Past the flash of a key and the fade of the overlay.
constexpr qint64 kPastFlashMs = 300;

} // namespace

QString SettingsPageTest::valueText(const QString &key)
{
    // Reads the row without scrolling to it, so the page stays as it was. The marker text makes a
    // failed comparison show that the row or its label was absent.
    menus::OptionView *view = pageView();
    menus::OptionRow *row = view ? view->rowFor(key) : nullptr;
    return row && row->labelObject ? row->labelObject->text() : QStringLiteral("<no value text>");
}

TextEntryOverlay *SettingsPageTest::textEntry()
{
    return dynamic_cast<TextEntryOverlay *>(plat::director().scene(scenes::kTextEntryOverlay));
}

bool SettingsPageTest::typeKeys(const QStringList &labels)
{
    TextEntryOverlay *entry = textEntry();
    if (!entry || !entry->keyboard())
        return false;
    // Labels before a missing one have been typed by the time this returns false.
    for (const QString &label : labels) {
        onscreenKeyboard::Key *k = entry->keyboard()->keyLabelled(label);
        if (!k)
            return false;
        tap(centreOf(k->face));
        advance(kPastFlashMs);
        // Carries out pending deleteLater calls, so the next lookup does not meet objects that are
        // due to go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

bool SettingsPageTest::pressEntryButton(const QString &id)
{
    TextEntryOverlay *entry = textEntry();
    plat::kit::Button *button = entry ? entry->button(id) : nullptr;
    if (!button)
        return false;
    tap(centreOf(button));
    advance(kPastFlashMs);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

bool SettingsPageTest::typeEntry(const QString &key, const QStringList &keys)
{
    if (!tapControl(key))
        return false;
    // The overlay must have faded in before its buttons are touched. The chain below stops at its
    // first failure, so with a key missing the entry stays open and unsaved.
    advance(kPastFlashMs);
    // The entry starts with the value held.
    return textEntry() && textEntry()->keyboard() && pressEntryButton(QStringLiteral("clear")) && typeKeys(keys) &&
           pressEntryButton(QStringLiteral("save"));
}

void SettingsPageTest::expectLegible(const QString &name)
{
    menus::OptionView *view = pageView();
    // Ends this function only; the calling test goes on.
    ASSERT_NE(view, nullptr);
    if (plat::kit::ScrollView *scroll = view->scrollView())
        scroll->setContentOffset(QPointF(0, 0));
    saveScreen(renderStage(GetParam().window), shot(name));

    // So tall that only the left and right edges matter: rows further down a scrolled page still
    // pass.
    const QRectF menu(G.menuLeft, -1e6, G.menuWidth, 2e6);
    std::vector<QRectF> boxes;
    for (const QPointer<menus::OptionRow> &row : view->rows()) {
        QRectF box = row->mapRectToScene(row->childrenBoundingRect());
        if (row->caption && !row->caption->text().isEmpty())
            box |= row->caption->mapRectToScene(row->caption->boundingRect());
        EXPECT_TRUE(menu.contains(box)) << "row " << row->itemIndex << " (" << row->field.toStdString() << ")";
        // Half a unit off each side lets neighbours touch, or overlap by up to one unit, without
        // failing; the menu check above uses the full box.
        boxes.push_back(box.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    // The numbers in the message are positions in rows(), not the itemIndex printed above.
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(boxes[i].intersects(boxes[j])) << "rows " << i << " and " << j;
}

QJsonObject SettingsPageTest::savedSettings()
{
    // A file that is missing or cannot be loaded gives an empty object.
    return plat::loadTable(QStringLiteral("KVconfig.json")).value_or(QJsonValue()).toObject();
}

} // namespace plvtest
