/*
 * Tests the builders that turn lists of option items into settings pages and lists of menu entries
 * into button columns. Most tests build a page on the stage, find a row by the index of its item,
 * touch the control by its place in the scene, and then compare G.config with the value text
 * beside the control. Controls change G.config in memory; the settings file is written when a page
 * scene is left. The last tests therefore register a real scene, check its layout at two window
 * sizes and leave it to see the save.
 */
#include "globals.h"
#include "modules/flib.h"
#include "modules/language.h"
#include "modules/menuConfigs.h"
#include "platform/files.h"
#include "platform/kit/button.h"
#include "platform/kit/controls.h"
#include "platform/kit/scrollview.h"
#include "platform/stage.h"
#include "scenes/controlPanel/optionPage.h"
#include "scenes/sceneManager.h"
#include "scenes/sceneRegistry.h"
#include "scenetouch.h"
#include "support/fixture.h"

#include <QGraphicsScene>
#include <QJsonArray>

#include <cmath>

using namespace plvtest;
using menus::OptionItem;
using menus::OptionRow;
using menus::OptionView;
using plat::kit::OnOffSwitch;
using Phase = plat::TouchEvent::Phase;

namespace {

// `edge` becomes part of the test name and of the picture's file name, so it may hold only
// letters, digits and underscores, as GoogleTest asks of parameter names.
struct ScreenSize {
    const char *edge;
    QSize window;
};

// One wide and one nearly square window, so that the layout is tried at two different proportions.
const ScreenSize kSizes[] = {{"hd1920x1080", {1920, 1080}}, {"sxga1280x1024", {1280, 1024}}};

// A settings page as the control panel's pages are: a background, the
// heading and the option view built from a list.
class OptionPage {
public:
    // Everything hangs below one root group on the screen layer, and deleting the root deletes its
    // children too. `view` and the rows taken from it are therefore valid only as long as the page
    // object lives.
    explicit OptionPage(std::vector<OptionItem> items, bool scrollable = true)
    {
        m_root = new plat::Group(plat::stage().screenLayer());
        sceneMan::newBackground()->setParentItem(m_root);
        sceneMan::newPageHeading(QStringLiteral("Every Control"))->setParentItem(m_root);
        view = menus::createOptionMenu(std::move(items), scrollable);
        view->setParentItem(m_root);
    }
    ~OptionPage() { delete m_root; }
    OptionView *view = nullptr;

private:
    plat::Group *m_root;
};

class BuilderTest : public PlatformTest {
protected:
    // Content units are those of a 480 by 320 screen while the window is 1920 by 1080, so tests
    // take positions from the controls themselves and do not write down window pixels.
    BuilderTest() : PlatformTest(Needs().content(480, 320).window({1920, 1080}).quietConsole().toolbar()) {}

    // Searches by the item's index in the list and not by position in rows(), because an item of
    // an unknown kind has no row: in a list of three with such an item in the middle, the last has
    // index 2 but is the second row. Returns nullptr if there is none, and most callers use the
    // result unchecked.
    static OptionRow *row(OptionView *view, int index)
    {
        for (const QPointer<OptionRow> &r : view->rows())
            if (r && r->itemIndex == index)
                return r.data();
        return nullptr;
    }
    // The row's first object in content units of the stage.
    static QRectF sceneRectOf(const QGraphicsItem *item)
    {
        return item->mapRectToScene(item->boundingRect());
    }
    // Scrolls the view so that the item stands near the top of it, as a
    // person would before touching it.
    static void bringIntoView(OptionView *view, const QGraphicsItem *item)
    {
        // The offset is negative and leaves 40 above the item: a top at 200 in the content gives
        // -160. Scene rectangles taken before this call are stale afterwards and must be worked
        // out again.
        const double top = view->content()->mapFromItem(item, item->boundingRect().topLeft()).y();
        view->scrollView()->setContentOffset(QPointF(0, -(top - 40)));
    }
    // Measured in the content's own coordinates, so the result does not depend on how far the view
    // is scrolled.
    static double centreYInContent(OptionView *view, const QGraphicsItem *item)
    {
        return view->content()->mapFromScene(sceneRectOf(item).center()).y();
    }
    static QJsonObject savedSettings()
    {
        const auto v = plat::loadTable(QStringLiteral("KVconfig.json"));
        return v ? v->toObject() : QJsonObject();
    }
};

// A list with one row of every kind, bound to real settings.
struct EveryKind {
    std::vector<QString> pressed; // button presses seen, by phase name
    // Tests name rows by their place in this list (2 stepper, 3 switch, 4 slider, 6 segments, 7
    // button), so a new item belongs at the end. The button's handler keeps a pointer to this
    // object, which must therefore outlive every page built from the items.
    std::vector<OptionItem> items()
    {
        return {
            OptionItem::heading(QStringLiteral("Order Grid")),
            OptionItem::description(QStringLiteral("Each control below writes its setting the moment it is changed.")),
            OptionItem::stepper(QStringLiteral("Number of Columns"), QStringLiteral("columns")).bounds(1, 10),
            OptionItem::onOff(QStringLiteral("Moved Orders snap to grid?"), QStringLiteral("snapToGrid"))
                .valueTexts(QStringLiteral("Snap"), QStringLiteral("Free")),
            OptionItem::slider(QStringLiteral("Clock Text Size"), QStringLiteral("clockSize")),
            OptionItem::separator(),
            OptionItem::segmented(QStringLiteral("Dock Toolbar"), QStringLiteral("toolbarDockLandscapeNo"),
                                  {QStringLiteral("TOP"), QStringLiteral("BOTTOM"), QStringLiteral("LEFT"),
                                   QStringLiteral("RIGHT")}),
            OptionItem::button(QStringLiteral("Show Changes"),
                               [this](const menus::ButtonPress &p) {
                                   // The handler is told of the other touch phases as well.
                                   // Recording only the end gives one entry for a tap, such as
                                   // "Show Changes/quickSet".
                                   if (p.phase == Phase::Ended)
                                       pressed.push_back(p.id + QLatin1Char('/') + p.field);
                                   return true;
                               },
                               QStringLiteral("quickSet")),
            OptionItem::textInput(QStringLiteral("KP Device Number"), QStringLiteral("printerDevice")),
        };
    }
};

} // namespace

// -- each control writes its key at once, within its bounds --

TEST_F(BuilderTest, everyKindOfControlWritesItsKeyAtOnceWithinItsBounds)
{
    // Starts one below the upper bound of 10, so the first tap reaches the bound and the second
    // tries to pass it.
    G.config.set(QStringLiteral("columns"), 9);
    G.config.set(QStringLiteral("clockSize"), 24);
    EveryKind kinds;
    OptionPage page(kinds.items());
    OptionView *view = page.view;
    const QString file = plat::pathFor(QStringLiteral("KVconfig.json"));
    // The file must be absent at the start, or its absence at the end would not show that the
    // controls leave saving to the page.
    ASSERT_FALSE(plat::fileExists(file));

    auto *stepper = dynamic_cast<plat::kit::Stepper *>(row(view, 2)->control);
    ASSERT_NE(stepper, nullptr);
    const QRectF s = sceneRectOf(stepper);
    // A stepper counts up on its right part and down on its left, so points 10 inside either edge
    // hit the wanted half.
    const QPointF plus(s.right() - 10, s.center().y());
    tap(plus);
    EXPECT_EQ(G.config.value(QStringLiteral("columns")), QJsonValue(10));
    EXPECT_EQ(row(view, 2)->labelObject->text(), QStringLiteral("10"));
    tap(plus); // at the bound: the value stays and the value text repeats it
    EXPECT_EQ(G.config.value(QStringLiteral("columns")), QJsonValue(10));
    EXPECT_EQ(row(view, 2)->labelObject->text(), QStringLiteral("10"));
    tap(QPointF(s.left() + 10, s.center().y()));
    EXPECT_EQ(G.config.value(QStringLiteral("columns")), QJsonValue(9));

    auto *toggle = dynamic_cast<OnOffSwitch *>(row(view, 3)->control);
    ASSERT_NE(toggle, nullptr);
    // The switch is expected on without being set here, so the test depends on the default of
    // snapToGrid being true.
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(row(view, 3)->labelObject->text(), QStringLiteral("Snap"));
    tap(centreOf(toggle));
    EXPECT_EQ(G.config.value(QStringLiteral("snapToGrid")), QJsonValue(false));
    EXPECT_EQ(row(view, 3)->labelObject->text(), QStringLiteral("Free"));
    EXPECT_EQ(view->displayObject(3), toggle);

    // The slider takes its range from the setting's bound keys (10 to 48).
    auto *slider = dynamic_cast<plat::kit::Slider *>(row(view, 4)->control);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->value(), plat::kit::Slider::positionFor(24, 10, 48));
    const QRectF sl = sceneRectOf(slider);
    // Both drags end 40 beyond the control, so they must stop at the bounds, 48 to the right and
    // 10 to the left. The item itself names no bounds.
    drag(QPointF(sl.center().x(), sl.center().y()), QPointF(sl.right() + 40, sl.center().y()));
    EXPECT_EQ(G.config.value(QStringLiteral("clockSize")), QJsonValue(48));
    EXPECT_EQ(row(view, 4)->labelObject->text(), QStringLiteral("48"));
    drag(QPointF(sl.center().x(), sl.center().y()), QPointF(sl.left() - 40, sl.center().y()));
    EXPECT_EQ(G.config.value(QStringLiteral("clockSize")), QJsonValue(10));

    auto *segments = dynamic_cast<plat::kit::SegmentedControl *>(row(view, 6)->control);
    ASSERT_NE(segments, nullptr);
    // The segments stand further down the list, so the view is scrolled first and the rectangle
    // for the tap is taken afterwards. Scrolling also brings the button in the next row within
    // reach.
    bringIntoView(view, segments);
    // Segments count from 1: the stored 4 is RIGHT, and a tap near the left edge selects TOP and
    // writes 1.
    EXPECT_EQ(segments->selectedSegment(), 4);
    const QRectF sg = sceneRectOf(segments);
    tap(QPointF(sg.left() + 40, sg.center().y()));
    EXPECT_EQ(G.config.value(QStringLiteral("toolbarDockLandscapeNo")), QJsonValue(1));

    auto *button = dynamic_cast<plat::kit::Button *>(row(view, 7)->control);
    ASSERT_NE(button, nullptr);
    tap(centreOf(button));
    EXPECT_EQ(kinds.pressed, std::vector<QString>{QStringLiteral("Show Changes/quickSet")});

    // Only the text entry saves; the page saves the rest when it is left.
    EXPECT_FALSE(plat::fileExists(file));
    EXPECT_TRUE(G.config.boolean(QStringLiteral("changed")));
}

// -- the layout of the rows --

TEST_F(BuilderTest, rowsFollowOneAnotherThirtyApartWithHeadingsCentredWhereTheyBegin)
{
    {
        // The inner block removes the empty page before the next one is built, so the two are not
        // on the stage together. An empty list must still give a scroll view, with no rows and
        // nothing in it.
        OptionPage empty({});
        EXPECT_TRUE(empty.view->content()->childItems().isEmpty());
        EXPECT_TRUE(empty.view->rows().empty());
        EXPECT_EQ(plat::objectType(empty.view->scrollView()), QStringLiteral("scrollview"));
    }
    OptionItem nothing;
    // A kind the builder does not know, used to show that such an item takes up space without
    // getting a control.
    nothing.widgetType = QStringLiteral("dial");
    nothing.name = QStringLiteral("Not a control");
    nothing.title = false;
    OptionPage page({OptionItem::heading(QStringLiteral("First")), nothing, OptionItem::heading(QStringLiteral("Later"))});
    OptionView *view = page.view;
    ASSERT_EQ(view->rows().size(), 2u); // the unknown kind has no row
    // A first heading is pushed down by its own height.
    EXPECT_NEAR(centreYInContent(view, row(view, 0)->control), 10 + 24, 0.01);
    // The unknown kind gives an empty caption and only the 30 gap.
    const auto captions = view->content()->childItems();
    bool emptyCaption = false;
    for (QGraphicsItem *i : captions)
        if (auto *t = dynamic_cast<plat::TextItem *>(i); t && t->text().isEmpty())
            emptyCaption = std::abs(centreYInContent(view, t) - (34 + 30)) < 0.01;
    EXPECT_TRUE(emptyCaption);
    // A later heading sits centred on the y at which it began: 34 + 30 + 30.
    EXPECT_NEAR(centreYInContent(view, row(view, 2)->control), 94, 0.01);
    EXPECT_EQ(plat::objectType(row(view, 0)), QStringLiteral("heading"));
}

TEST_F(BuilderTest, aDescriptionUnderAnotherMovesUpWithoutEverCoveringIt)
{
    const QString shortText = QStringLiteral("One line.");
    // Repeated four times and held to a width of 140, the text wraps over many lines, so its
    // height far exceeds the plain gap between rows.
    const QString longText = QString(QStringLiteral("A description long enough to wrap over several lines. ")).repeated(4);
    OptionPage page({OptionItem::description(shortText), OptionItem::description(shortText),
                     OptionItem::description(longText).textWidth(140), OptionItem::description(longText).textWidth(140)});
    OptionView *view = page.view;
    std::vector<QRectF> boxes;
    for (int i = 0; i < 4; ++i)
        boxes.push_back(sceneRectOf(row(view, i)->control));
    // Short texts move up by 0.8 of the one above.
    const double h = boxes[0].height();
    // The sum comes to 30 + 0.2h. With h = 20 the centres are 34 apart, which leaves 14 between
    // the boxes. That free space is 30 - 0.8h, so for texts taller than 37.5 the same rule would
    // make them overlap; the loop below checks that the wrapped ones do not.
    EXPECT_NEAR(boxes[1].center().y() - boxes[0].center().y(), h + 30 + h - 0.8 * h - h, 0.01);
    for (int i = 1; i < 4; ++i)
        EXPECT_GE(boxes[size_t(i)].top(), boxes[size_t(i - 1)].bottom()) << "description " << i;
    EXPECT_EQ(row(view, 0)->caption->text(), QString());
}

// -- the controls' own rules --

TEST_F(BuilderTest, aSliderMapsItsPositionsOntoTheBoundsRoundedHalvesUp)
{
    // `start` is the position the slider must show for `value` when the page opens. Each pair
    // holds a position to tap and the setting it must produce.
    struct Case {
        const char *edge;
        double min, max, value;
        int start;
        std::vector<std::pair<int, double>> positions;
    };
    // A position p gives min + (max - min) * p / 100, rounded. From 1 to 100, position 49 gives
    // 49.51 and so 50, while 50 gives exactly 50.5 and goes up to 51. The other way, the value 3
    // lies at 2/99 of that range, position 2, and at 2/19 of 1 to 20, which is 10.5 and becomes
    // 11.
    const Case cases[] = {
        {"oneToHundred", 1, 100, 3, 2, {{0, 1}, {1, 2}, {49, 50}, {50, 51}, {100, 100}}},
        {"oneToTwenty", 1, 20, 3, 11, {{100, 20}, {0, 1}}},
    };
    for (const Case &c : cases) {
        // Set before the page is built, because the slider takes its first position and its value
        // text from the setting at that time.
        G.config.set(QStringLiteral("soundVolume"), c.value);
        OptionPage page({OptionItem::slider(QStringLiteral("Sound Volume"), QStringLiteral("soundVolume")).bounds(c.min, c.max)});
        auto *slider = dynamic_cast<plat::kit::Slider *>(row(page.view, 0)->control);
        ASSERT_NE(slider, nullptr) << c.edge;
        EXPECT_EQ(slider->value(), c.start) << c.edge;
        EXPECT_EQ(row(page.view, 0)->labelObject->text(), logging::logText(c.value)) << c.edge;
        const QRectF r = sceneRectOf(slider);
        // The thumb has a radius of 12, so its centre cannot reach the edges. On a slider 224
        // wide, position 50 lies at 12 + 200 * 50 / 100 = 112 from the left, and position 0 at 12.
        for (const auto &[position, expected] : c.positions) {
            // The thumb's centre runs over the track between the two radii.
            const double x = r.left() + 12 + (r.width() - 24) * position / 100.0;
            tap(QPointF(x, r.center().y()));
            EXPECT_EQ(slider->value(), position) << c.edge;
            EXPECT_EQ(G.config.value(QStringLiteral("soundVolume")), QJsonValue(expected)) << c.edge << " at " << position;
            EXPECT_EQ(row(page.view, 0)->labelObject->text(), logging::logText(expected)) << c.edge;
        }
    }
}

TEST_F(BuilderTest, switchesOfOneGroupLeaveAtMostOneOn)
{
    G.config.set(QStringLiteral("sortByCat"), false);
    G.config.set(QStringLiteral("sortByDept"), true);
    G.config.set(QStringLiteral("sortByGroup"), false);
    // All three items share the group name "sort", which is what ties the switches together; their
    // keys remain separate settings.
    auto grouped = [](const char *name, const char *field) {
        return OptionItem::onOff(QString::fromLatin1(name), QString::fromLatin1(field))
            .inGroup(QStringLiteral("sort"))
            .valueTexts(QStringLiteral("Yes"), QStringLiteral("No"));
    };
    OptionPage page({grouped("By Category", "sortByCat"), grouped("By Department", "sortByDept"),
                     grouped("By Group", "sortByGroup")});
    OptionView *view = page.view;
    OnOffSwitch *second = view->displayObject(1);
    OnOffSwitch *third = view->displayObject(2);
    ASSERT_TRUE(second && third);
    EXPECT_TRUE(second->isOn());

    // Turning one switch on must turn the other off in three places: the setting, the switch
    // itself and its value text.
    tap(centreOf(third));
    EXPECT_TRUE(G.config.boolean(QStringLiteral("sortByGroup")));
    EXPECT_FALSE(G.config.boolean(QStringLiteral("sortByDept")));
    EXPECT_FALSE(second->isOn());
    EXPECT_EQ(row(view, 1)->labelObject->text(), QStringLiteral("No"));
    EXPECT_EQ(row(view, 2)->labelObject->text(), QStringLiteral("Yes"));

    // A group does not insist on a choice. Switching off the one that is on leaves all three keys
    // false.
    tap(centreOf(third)); // off again: the others stay off
    for (const char *key : {"sortByCat", "sortByDept", "sortByGroup"})
        EXPECT_FALSE(G.config.boolean(QString::fromLatin1(key))) << key;
}

TEST_F(BuilderTest, aHandlerTakesThePlaceOfTheBuildersOwnReaction)
{
    G.config.set(QStringLiteral("sortByCat"), true);
    G.config.set(QStringLiteral("sortByDept"), false);
    std::vector<bool> heard;
    OptionItem own = OptionItem::onOff(QStringLiteral("By Department"), QStringLiteral("sortByDept"))
                         .inGroup(QStringLiteral("sort"))
                         .onSwitch([&heard](const menus::SwitchRelease &r) {
                             heard.push_back(r.isOn);
                             return true;
                         });
    // An empty handler is passed where EveryKind leaves the argument out. There a tap writes the
    // key; here the tap must change nothing.
    OptionItem bareSegments = OptionItem::segmented(QStringLiteral("Dock"), QStringLiteral("toolbarDockLandscapeNo"),
                                                    {QStringLiteral("A"), QStringLiteral("B")}, {});
    OptionItem bareButton = OptionItem::button(QStringLiteral("Nothing"), {}, QStringLiteral("quickSet"));
    OptionPage page({OptionItem::onOff(QStringLiteral("By Category"), QStringLiteral("sortByCat")).inGroup(QStringLiteral("sort")),
                     own, bareSegments, bareButton});
    OptionView *view = page.view;
    tap(centreOf(view->displayObject(1)));
    EXPECT_EQ(heard, std::vector<bool>{true});
    // The builder neither wrote the key nor turned the group's other switch off.
    EXPECT_FALSE(G.config.boolean(QStringLiteral("sortByDept")));
    EXPECT_TRUE(G.config.boolean(QStringLiteral("sortByCat")));
    EXPECT_TRUE(view->displayObject(0)->isOn());

    // The whole settings object is kept, so a write to any key by either of the two bare controls
    // would show in the comparison.
    const QJsonObject before = G.config.json();
    bringIntoView(view, row(view, 3)->control);
    const QRectF sg = sceneRectOf(row(view, 2)->control);
    tap(QPointF(sg.left() + 40, sg.center().y()));
    tap(centreOf(row(view, 3)->control));
    EXPECT_EQ(G.config.json(), before);
}

TEST_F(BuilderTest, aStepperWithALabelListShowsTheLabelOfItsValue)
{
    // Sound numbers start at 1 and the list at 0, so the value 2 shows the label of soundFiles[1],
    // and after one step 3 shows that of soundFiles[2].
    G.config.set(QStringLiteral("selectedSound"), 2);
    std::vector<int> steps;
    OptionPage page({OptionItem::stepper(QStringLiteral("New Order Sound"), QStringLiteral("selectedSound"))
                         .bounds(1, 8)
                         .labels([](int v) { return menus::labelOf(G.soundFiles, v); })
                         .onStep([&steps](const menus::StepperPress &p) {
                             // A step handler replaces the builder's own write, so it has to store
                             // the value itself, which it does here for increments. The value text
                             // is not its task: it changes although the handler leaves it alone.
                             steps.push_back(p.stepper->value());
                             if (p.phase == plat::kit::StepperPhase::Increment)
                                 G.config.set(QStringLiteral("selectedSound"), p.stepper->value());
                             return true;
                         })});
    OptionRow *r = row(page.view, 0);
    EXPECT_EQ(r->labelObject->text(), G.soundFiles[1].label);
    const QRectF s = sceneRectOf(r->control);
    tap(QPointF(s.right() - 10, s.center().y()));
    EXPECT_EQ(steps, std::vector<int>{3});
    EXPECT_EQ(G.config.value(QStringLiteral("selectedSound")), QJsonValue(3));
    EXPECT_EQ(r->labelObject->text(), G.soundFiles[2].label);
}

TEST_F(BuilderTest, aStepperTakesTheSettingsBoundKeysWhenItsItemGivesNone)
{
    // One below the maximum of 20, so the first of the two taps reaches it and the second must
    // leave the setting there.
    G.config.set(QStringLiteral("demoTicketInterval"), 19);
    G.config.set(QStringLiteral("numberDemoTickets"), 100);
    // Neither item calls bounds(), so the ranges checked below have to come from the settings that
    // belong to each key.
    OptionPage page({OptionItem::stepper(QStringLiteral("Interval"), QStringLiteral("demoTicketInterval")),
                     OptionItem::stepper(QStringLiteral("Tickets"), QStringLiteral("numberDemoTickets"))});
    auto *interval = dynamic_cast<plat::kit::Stepper *>(row(page.view, 0)->control);
    auto *tickets = dynamic_cast<plat::kit::Stepper *>(row(page.view, 1)->control);
    ASSERT_TRUE(interval && tickets);
    EXPECT_EQ(interval->maximum(), 20);
    EXPECT_EQ(interval->minimum(), 1);
    EXPECT_EQ(tickets->maximum(), 100);
    const QRectF s = sceneRectOf(interval);
    tap(QPointF(s.right() - 10, s.center().y()));
    tap(QPointF(s.right() - 10, s.center().y()));
    EXPECT_EQ(G.config.value(QStringLiteral("demoTicketInterval")), QJsonValue(20));
}

// -- a column of large buttons --

TEST_F(BuilderTest, aButtonColumnHandsEachPressItsIdAndScreen)
{
    std::vector<QString> pressed;
    auto handler = [&pressed](const menus::ButtonPress &p) {
        if (p.phase == Phase::Ended)
            pressed.push_back(p.id + QLatin1Char('>') + p.scene);
        return true;
    };
    // The second entry leaves out its label, its id and its scene. The name then serves as label
    // and as id, and the scene arrives empty, which is why its press reads "Handheld>".
    std::vector<menus::MenuEntry> entries = {
        {QStringLiteral("Large Monitor"), QStringLiteral("Large"), QStringLiteral("1"), handler, QStringLiteral("scenes.cpLayoutMenu")},
        {QStringLiteral("Handheld"), std::nullopt, std::nullopt, handler, std::nullopt},
    };
    auto *column = menus::createMenu(entries, false);
    column->setParentItem(plat::stage().screenLayer());
    ASSERT_EQ(column->buttons().size(), 2u);
    plat::kit::Button *first = column->buttons()[0];
    plat::kit::Button *second = column->buttons()[1];
    EXPECT_EQ(first->label(), QStringLiteral("Large"));
    EXPECT_EQ(second->label(), QStringLiteral("Handheld"));
    EXPECT_DOUBLE_EQ(second->y() - first->y(), 22.5);
    EXPECT_DOUBLE_EQ(first->width(), G.screenWidth / 2);
    // The column is centred on a width 20 less than the menu's: with a menu width of 400 the
    // buttons' middle would lie at 190.
    EXPECT_NEAR(first->x() + first->width() / 2, (G.menuWidth - 20) / 2, 0.01);
    tap(centreOf(first));
    tap(centreOf(second));
    EXPECT_EQ(pressed, (std::vector<QString>{QStringLiteral("1>scenes.cpLayoutMenu"), QStringLiteral("Handheld>")}));
    // The column was put directly on the screen layer, with no page to remove it, so the test
    // deletes it before going on.
    delete column;

    LogCapture log;
    // An empty list is reported in the log but still yields an object without buttons, not
    // nullptr, so the caller has to delete it as usual.
    auto *none = menus::createMenu({}, true);
    EXPECT_TRUE(log.log().contains(QStringLiteral("Warning: createMenu called with invalid menu parameters!")));
    EXPECT_TRUE(none->buttons().empty());
    delete none;
}

// -- what a person sees --

// The page as the control panel's pages are written: a list of rows handed
// to the option page.
std::vector<OptionItem> everyKind()
{
    // Static because the button's handler points back to this object. A local one would be gone on
    // return, leaving the page with a dangling pointer.
    static EveryKind kinds;
    return kinds.items();
}

class EveryKindPage : public OptionPageScene {
public:
    // Hands the page the function and not a finished list.
    EveryKindPage() : OptionPageScene({46, &everyKind}) {}
};

const QString kEveryKindPage = QStringLiteral("scenes.everyKind");

class BuilderScreen : public PlatformTest, public ::testing::WithParamInterface<ScreenSize> {
protected:
    BuilderScreen()
        : PlatformTest(Needs().content(480, 320).window(GetParam().window).quietConsole().standIns({scenes::kNewSetup}).toolbar())
    {
    }
    // The stage must be ready before a scene can be registered and shown, so the base set-up runs
    // first. Each test then begins with the page already on screen.
    void SetUp() override
    {
        PlatformTest::SetUp();
        plat::director().registerScene(kEveryKindPage, [] { return std::make_unique<EveryKindPage>(); });
        goTo(kEveryKindPage);
    }
    // Asks the director afresh each time and returns nullptr if the page does not exist, so a test
    // should assert on it before using the view.
    static OptionView *view()
    {
        auto *page = dynamic_cast<OptionPageScene *>(plat::director().scene(kEveryKindPage));
        return page ? page->optionView() : nullptr;
    }
};

TEST_P(BuilderScreen, aPageWithEveryKindOfControlIsLegibleAndNothingOverlaps)
{
    ASSERT_NE(view(), nullptr);
    EXPECT_FALSE(G.BLOCK_INPUT);
    const QImage img = renderStage(GetParam().window);
    saveScreen(img, QStringLiteral("option-page-") + QLatin1String(GetParam().edge));

    for (const char *text : {"Number of Columns", "Moved Orders snap to grid?", "Clock Text Size", "Dock Toolbar",
                             "Order Grid", "Snap", "24"})
        EXPECT_TRUE(stageShowsText(QString::fromLatin1(text))) << text;

    // Scrolled to its end, the page shows its last rows.
    plat::kit::ScrollView *scroll = view()->scrollView();
    // The offset lies far beyond the content and relies on the view to stop at its end, so the
    // test need not know how tall the page is.
    scroll->setContentOffset(QPointF(0, -1e6));
    saveScreen(renderStage(GetParam().window), QStringLiteral("option-page-end-") + QLatin1String(GetParam().edge));
    for (const char *text : {"Show Changes", "KP Device Number", "EDIT", "RIGHT"})
        EXPECT_TRUE(stageShowsText(QString::fromLatin1(text))) << text;
    scroll->setContentOffset(QPointF(0, 0));

    // Every row lies within the width of the menu area beside the toolbar,
    // and no two rows (caption and control) overlap.
    const QRectF menu(G.menuLeft, -1e6, G.menuWidth, 2e6);
    std::vector<QRectF> boxes;
    for (const QPointer<OptionRow> &row : view()->rows()) {
        // The caption is added by hand because the row's children do not account for it. An empty
        // caption is left out, as it shows nothing but would still stretch the box.
        QRectF box = row->mapRectToScene(row->childrenBoundingRect());
        if (row->caption && !row->caption->text().isEmpty())
            box |= row->caption->mapRectToScene(row->caption->boundingRect());
        // The menu rectangle is 2e6 high, so in effect only the left and right limits are tested;
        // rows scrolled above or below the window do not fail.
        EXPECT_TRUE(menu.contains(box)) << plat::objectType(row).toStdString() << " row " << row->itemIndex;
        // Shrunk by half a unit on each side, so rows that merely touch do not count as
        // overlapping.
        boxes.push_back(box.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(boxes[i].intersects(boxes[j])) << "rows " << i << " and " << j;
}

TEST_P(BuilderScreen, thePageSavesWhatItsControlsWroteWhenItIsLeft)
{
    ASSERT_NE(view(), nullptr);
    OnOffSwitch *snap = view()->displayObject(3);
    ASSERT_NE(snap, nullptr);
    tap(centreOf(snap));
    // The tap has changed the setting in memory alone. The file must be missing up to this point
    // for the next step to prove that leaving the page writes it.
    EXPECT_FALSE(plat::fileExists(plat::pathFor(QStringLiteral("KVconfig.json"))));
    goTo(scenes::kNewSetup);
    const auto saved = plat::loadTable(QStringLiteral("KVconfig.json"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->toObject().value(QStringLiteral("snapToGrid")), QJsonValue(false));
    // Leaving also records the page's scene name as the last scene.
    EXPECT_EQ(G.state.lastScene, kEveryKindPage);
}

// The name function turns each size into a readable suffix, so a failing run shows which window it
// used.
INSTANTIATE_TEST_SUITE_P(Sizes, BuilderScreen, ::testing::ValuesIn(kSizes),
                         [](const auto &size) { return std::string(size.param.edge); });
