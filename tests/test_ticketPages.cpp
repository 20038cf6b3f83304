/*
 * Drives seven ticket option pages by simulated taps and checks what the taps do to the settings
 * in memory, the settings file, the labels on the stage and the tickets drawn from orders. A table
 * describes what each page should hold, and two parameterised suites run over it by index; the
 * remaining tests pick a page by its place in that table. The fixture starts the orders screen,
 * walks to a page through the panels, finds a row by its settings key, scrolls it into view and
 * taps it. Most checks contrast G.config, which changes at the tap, with the saved file, which is
 * expected to change when a page is left.
 */
#include "app/progdatasync.h"
#include "app/reinit.h"
#include "app/startup.h"
#include "globals.h"
#include "modules/language.h"
#include "modules/menuConfigs.h"
#include "modules/orderLib/orderLib.h"
#include "modules/orderLib/ticket.h"
#include "modules/toolbar/toolbar.h"
#include "platform/files.h"
#include "platform/kit/controls.h"
#include "platform/kit/scrollview.h"
#include "platform/scene.h"
#include "platform/stage.h"
#include "scenes/controlPanel/optionPage.h"
#include "scenes/sceneRegistry.h"
#include "scenetouch.h"
#include "support/fixture.h"
#include "support/ordersScreen.h"
#include "support/panel.h"

#include <QFile>
#include <QJsonDocument>

using namespace plvtest;
using menus::OptionRow;
using menus::OptionView;
using plat::kit::OnOffSwitch;
using plat::kit::Slider;
using plat::kit::Stepper;

namespace {

// What one page is expected to hold. The three key lists are compared whole with the rows found on
// the page, so an extra, absent, repeated or reordered key fails the test.
struct Page {
    const char *button; // on the ticket panel
    QString scene;
    QString heading;
    QStringList switches; // the keys of its switches, top to bottom
    QStringList sliders;
    QStringList steppers;
};

// Groups in which at most one switch may be on. They serve twice: as part of the expected switch
// lists below, and to work out which switch remains on after a whole page has been tapped. The
// order must match the page from top to bottom, because the last key is expected to be the one
// left on.
const QStringList kFooterColour = {"footerColourFromMachineID", "footerColourFromLocation", "footerColourFromWebsale"};
const QStringList kItemColour = {"itemColourFromKPCat", "itemColourFromKPGroup", "itemColourFromKPDept"};
const QStringList kSort = {"sortByCat", "sortByDept", "sortByGroup", "sortBySeat"};

// The order and number of entries matter outside this function. Tests take pages 0, 1, 4 and 6 by
// index, and both suites run over Range(0, 7), so a page put in the middle shifts those indexes
// and an added one needs a longer range.
const std::vector<Page> &pages()
{
    static const std::vector<Page> all = {
        {"Fonts/Text",
         scenes::kTicketTextOptions,
         "Fonts/Text",
         {"autoSizeItemText", "useAltItemText", "printPrice", "showOrderInfoLines", "showOrderNotesLines"},
         {"headerTextSize", "timerTextSize", "footerTextSize", "itemTextSize"},
         {}},
        {"Headers",
         scenes::kTicketHeaderOptions,
         "Headers",
         {"suppressTitlePrefix", "hideTicketNumber"},
         {},
         {"ticketTitleTypeNo", "fallBackTicketTitleTypeNo"}},
        {"Footers",
         scenes::kTicketFooterOptions,
         "Footers",
         kFooterColour + QStringList{"printClerk", "printMachineID", "printConsecNum", "printOrigTime"},
         {},
         {}},
        {"Item Colours", scenes::kTicketColourOptions, "Item Colours", kItemColour, {}, {}},
        {"Item Sort",
         scenes::kTicketSortOptions,
         "Item Sort",
         kSort + QStringList{"sortGroupHeader", "setMenuItemPrefix"},
         {},
         {}},
        {"Customer Info",
         scenes::kCustomerInfoOptions,
         "Customer Info",
         {"customerInfoSettingsName", "customerInfoSettingsAddress", "customerInfoSettingsPhone",
          "customerInfoSettingsNotes", "printCustomerInfoSettingsName", "printCustomerInfoSettingsAddress",
          "printCustomerInfoSettingsPhone", "printCustomerInfoSettingsNotes"},
         {},
         {}},
        {"Suppress By Status Key", scenes::kSuppressStatuskeys, "Suppress By Status Key", {"suppressKV12", "suppressKV14"},
         {}, {}},
    };
    return all;
}

// The ticket pages as staff reach them: the orders screen, SETUP, Tickets,
// then the page's button; on the portrait content that the program letter-
// boxes into a wide window.
class TicketPageTest : public PlatformTest {
protected:
    // The lambda keeps a pointer to this fixture and appends to console, a member that is
    // constructed after the base class. It must therefore not be called while the PlatformTest
    // constructor is still running.
    explicit TicketPageTest(QSize window = {1920, 1080}, QSizeF content = {320, 480})
        : PlatformTest(Needs()
                           .content(content.width(), content.height())
                           .window(window)
                           .console([this](const QString &line) { console << line; })
                           .toolbar())
    {
    }
    void SetUp() override
    {
        PlatformTest::SetUp();
        // The index is the number staff see and the number in the settings key: entry 12 gives the
        // caption "EAT IN (12)" and the key suppressKV12. Both entries are in place before a page
        // is opened, as the status key page takes its rows from them.
        G.statuskeys[12] = StatusKey{QStringLiteral("EAT IN"), QStringLiteral("163")};
        G.statuskeys[14] = StatusKey{QStringLiteral("DELIVERY"), QStringLiteral("164")};
        G.config.fillIn(QStringLiteral("suppressKV12"));
        G.config.fillIn(QStringLiteral("suppressKV14"));
        startOrdersScreen();
        advance(1);
        G.isStartup = false;
    }

    // Must start on a screen whose toolbar shows the setup button. The scene is checked after each
    // panel, so a wrong turn is reported where it happens. A failed ASSERT ends this function but
    // not the test that called it.
    void open(const Page &page)
    {
        tap(centreOf(toolBar::navBar()->setupButton));
        advance(1);
        ASSERT_TRUE(tapPanelButton(QStringLiteral("Tickets")));
        advance(1);
        ASSERT_EQ(plat::director().currentName(), scenes::kTicketVisualMenu);
        ASSERT_TRUE(tapPanelButton(QString::fromLatin1(page.button)));
        advance(1);
        ASSERT_EQ(plat::director().currentName(), page.scene);
    }
    void back()
    {
        ASSERT_TRUE(tapBackIcon());
        advance(1);
    }
    // Back to the ticket panel, the main page and the orders screen.
    void backToOrders()
    {
        // From an option page it takes three steps back: the ticket panel, the main page, the
        // orders screen. The limit of three keeps a back icon that does nothing from looping for
        // ever, and the check afterwards reports that case.
        for (int i = 0; i < 3 && plat::director().currentName() != scenes::kOrders; ++i)
            back();
        ASSERT_EQ(plat::director().currentName(), scenes::kOrders);
    }

    static OptionView *view(const QString &scene)
    {
        // A dynamic_cast of a null pointer yields null, so an unknown scene and a scene of another
        // type both come out as a null view.
        auto *page = dynamic_cast<OptionPageScene *>(plat::director().scene(scene));
        return page ? page->optionView() : nullptr;
    }
    static OptionRow *rowOf(const QString &scene, const QString &field)
    {
        OptionView *v = view(scene);
        return v ? v->rowFor(field) : nullptr;
    }
    // Scrolls the page so that the item stands near the top of its view, as
    // a person would before touching it.
    static void bringIntoView(const QString &scene, const QGraphicsItem *item)
    {
        // The view is used without a null check. That holds because control() calls this after it
        // has found a row, and a row can only come from an existing view.
        OptionView *v = view(scene);
        const double top = v->content()->mapFromItem(item, item->boundingRect().topLeft()).y();
        // The offset is negative as the page moves up. An item at 300 in the content gets the
        // offset -260 and so stands 40 below the top of the view; an item at 10 gets +30, which
        // asks for a position above the start.
        v->scrollView()->setContentOffset(QPointF(0, -(top - 40)));
    }
    // Looks up the row by its key and returns its control, or null if there is no such row or its
    // control is of another type. Finding a control also scrolls the page to it, so positions
    // taken before the call are out of date afterwards.
    template <class Control>
    Control *control(const QString &scene, const QString &field)
    {
        OptionRow *row = rowOf(scene, field);
        auto *c = row ? dynamic_cast<Control *>(row->control) : nullptr;
        if (c)
            bringIntoView(scene, c);
        return c;
    }
    // The result tells whether there was a switch to tap, not whether its value changed; callers
    // check the setting themselves.
    bool tapSwitch(const QString &scene, const QString &field)
    {
        auto *toggle = control<OnOffSwitch>(scene, field);
        if (!toggle)
            return false;
        tap(centreOf(toggle));
        advance(1);
        return true;
    }
    // A tap on the minus (-1) or plus (+1) half of a stepper.
    bool tapStepper(const QString &scene, const QString &field, int direction)
    {
        auto *stepper = control<Stepper>(scene, field);
        if (!stepper)
            return false;
        // Measured after control() has scrolled the page, since the tap needs the place where the
        // stepper stands now.
        const QRectF r = stepper->mapRectToScene(stepper->boundingRect());
        // The tap lands in the middle of the chosen half, a quarter of the width in from its edge.
        // For a stepper from 100 to 180 that is 120 for minus and 160 for plus.
        tap(QPointF(direction < 0 ? r.left() + r.width() / 4 : r.right() - r.width() / 4, r.center().y()));
        advance(1);
        return true;
    }
    // A tap at the slider's far left (0) or far right (100).
    bool tapSlider(const QString &scene, const QString &field, int end)
    {
        auto *slider = control<Slider>(scene, field);
        if (!slider)
            return false;
        const QRectF r = slider->mapRectToScene(slider->boundingRect());
        // One unit inside the edge, because a point on the edge itself might not count as a hit.
        // Any end other than 0 means the right side.
        tap(QPointF(end == 0 ? r.left() + 1 : r.right() - 1, r.center().y()));
        advance(1);
        return true;
    }

    // Reads the file anew on each call, so it shows what has been saved and not what G.config
    // holds. If the table can't be loaded the result is an empty object, whose values are
    // undefined and so equal no expected setting.
    static QJsonObject savedSettings()
    {
        const auto v = plat::loadTable(G.configFile);
        return v ? v->toObject() : QJsonObject();
    }
    bool logged(const QString &text) const
    {
        for (const QString &line : console)
            if (line.contains(text))
                return true;
        return false;
    }
    // A rebuild may have been started and finished, or still be under way. The console line gives
    // away the first, the progress flag the second.
    bool reInitRan() const { return logged(QStringLiteral("reInit Called From")) || initInProgress(); }

    // Lines gathered since the fixture was made. Nothing here empties the list, so logged() also
    // finds lines from before the page was opened.
    QStringList console;
};

// -- each page at the two monitor sizes --

struct ScreenSize {
    // Goes into test names as well as picture names, so it has to keep to letters, digits and
    // underscores.
    const char *edge;
    QSize window;
};
const ScreenSize kSizes[] = {{"hd1920x1080", {1920, 1080}}, {"sxga1280x1024", {1280, 1024}}};

class TicketPageScreen : public TicketPageTest,
                         public ::testing::WithParamInterface<std::tuple<ScreenSize, size_t>> {
protected:
    // GetParam() is static in GoogleTest, so it can be read here although the WithParamInterface
    // base is constructed after TicketPageTest.
    TicketPageScreen() : TicketPageTest(std::get<0>(GetParam()).window) {}
    const Page &page() const { return pages()[std::get<1>(GetParam())]; }
    QSize window() const { return std::get<0>(GetParam()).window; }
    QString shot(const char *what) const
    {
        // Runs of characters other than small letters become one hyphen: "Fonts/Text" gives
        // "fonts-text", and with "-end" at the larger size the full name is
        // "ticket-page-fonts-text-end-hd1920x1080".
        QString name = QString::fromLatin1(page().button).toLower();
        name.replace(QRegularExpression(QStringLiteral("[^a-z]+")), QStringLiteral("-"));
        return QStringLiteral("ticket-page-") + name + QLatin1String(what) + QLatin1Char('-')
               + QLatin1String(std::get<0>(GetParam()).edge);
    }
};

TEST_P(TicketPageScreen, isReachedByTouchAndIsLegibleWithNothingClippedOrOverlapping)
{
    open(page());
    EXPECT_FALSE(G.BLOCK_INPUT);
    EXPECT_TRUE(stageShowsText(page().heading)) << page().heading.toStdString();
    saveScreen(renderStage(window()), shot(""));
    OptionView *v = view(page().scene);
    ASSERT_NE(v, nullptr);
    // An offset far beyond the length of any page asks for its end without having to work out how
    // long it is. The second picture is taken there, and then the page goes back to its start.
    v->scrollView()->setContentOffset(QPointF(0, -1e6));
    saveScreen(renderStage(window()), shot("-end"));
    v->scrollView()->setContentOffset(QPointF(0, 0));

    // Every row lies within the menu area beside the toolbar, and no two
    // rows (caption and control) overlap.
    const QRectF menu(G.menuLeft, -1e6, G.menuWidth, 2e6);
    // Filled in row order, so the indexes in an overlap message are positions in v->rows().
    std::vector<QRectF> boxes;
    for (const QPointer<OptionRow> &row : v->rows()) {
        QRectF box = row->mapRectToScene(row->childrenBoundingRect());
        if (row->caption && !row->caption->text().isEmpty())
            box |= row->caption->mapRectToScene(row->caption->boundingRect());
        // The menu rectangle reaches a million units up and down, so in effect this tests the left
        // and right edges. Rows that are scrolled out of sight must pass too.
        EXPECT_TRUE(menu.contains(box)) << plat::objectType(row).toStdString() << " row " << row->itemIndex << " "
                                        << (row->caption ? row->caption->text().toStdString() : std::string());
        // Taking half a unit off each side forgives rounding between neighbours. A row ending at
        // 100.8 and the next beginning at 100 become 100.3 and 100.5 and pass; an overlap of more
        // than one unit is reported.
        boxes.push_back(box.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(boxes[i].intersects(boxes[j])) << "rows " << i << " and " << j;

    // Every control is bound to the page's keys, in the page's order.
    QStringList switches, sliders, steppers;
    // Rows with some other control, or none, such as a description, fall through the three casts
    // and are left out of the comparison.
    for (const QPointer<OptionRow> &row : v->rows()) {
        if (dynamic_cast<OnOffSwitch *>(row->control))
            switches << row->field;
        else if (dynamic_cast<Slider *>(row->control))
            sliders << row->field;
        else if (dynamic_cast<Stepper *>(row->control))
            steppers << row->field;
    }
    EXPECT_EQ(switches, page().switches);
    EXPECT_EQ(sliders, page().sliders);
    EXPECT_EQ(steppers, page().steppers);
    EXPECT_TRUE(toolBar::navBar()->setupButton->isVisible());
    EXPECT_FALSE(toolBar::navBar()->orderButton->isVisible());
}

// Two sizes times seven pages make fourteen tests.
INSTANTIATE_TEST_SUITE_P(PagesAndSizes, TicketPageScreen,
                         ::testing::Combine(::testing::ValuesIn(kSizes), ::testing::Range<size_t>(0, 7)),
                         [](const auto &row) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must be unique. "Fonts/Text" at the first size
                             // becomes "FontsText_hd1920x1080".
                             QString name = QString::fromLatin1(pages()[std::get<1>(row.param)].button);
                             name.remove(QRegularExpression(QStringLiteral("[^A-Za-z]")));
                             return name.toStdString() + "_" + std::get<0>(row.param).edge;
                         });

// -- the controls write their keys at once; leaving saves and rebuilds nothing --

class TicketPageControls : public TicketPageTest, public ::testing::WithParamInterface<size_t> {
protected:
    const Page &page() const { return pages()[GetParam()]; }
};

// Taps through a whole page while noting in expected the value each key should end with. The file
// must stay as it was until the page is left, and then hold those values.
TEST_P(TicketPageControls, everyControlWritesItsKeyAtOnceWithinItsBoundsAndLeavingSavesWithoutARebuild)
{
    const Page &p = page();
    open(p);
    // The ticket panel saved the settings as it was left.
    const QJsonObject savedBefore = savedSettings();
    QJsonObject expected;
    // Switches, top to bottom: each tap flips its key at once.
    for (const QString &key : p.switches) {
        // Read before the tap, so the test doesn't depend on whether a switch starts on or off.
        const bool before = G.config.boolean(key);
        ASSERT_TRUE(tapSwitch(p.scene, key)) << key.toStdString();
        // Comparing with a QJsonValue checks the type too: a number 1 stored in place of true
        // would fail.
        EXPECT_EQ(G.config.value(key), QJsonValue(!before)) << key.toStdString();
        expected[key] = !before;
    }
    // Corrects the entries made above. Tapping the four sort switches noted true for each, but a
    // later tap turned the earlier one off, so the first three become false and sortBySeat stays
    // true. A page has a group if it has the group's first key. This relies on the group starting
    // with all its switches off.
    for (const QStringList *group : {&kFooterColour, &kItemColour, &kSort}) {
        if (!p.switches.contains(group->front()))
            continue;
        // Tapped top to bottom from all off, each turned the one before it off.
        for (int i = 0; i < group->size(); ++i) {
            const bool last = i == group->size() - 1;
            EXPECT_EQ(G.config.boolean(group->at(i)), last) << group->at(i).toStdString();
            expected[group->at(i)] = last;
        }
    }
    // Sliders: both ends, within the bounds kept in the settings.
    for (const QString &key : p.sliders) {
        // The bounds are settings of their own, named after the slider's key: headerTextSizeMin
        // and headerTextSizeMax for headerTextSize.
        const double lowest = G.config.number(key + QStringLiteral("Min"));
        const double highest = G.config.number(key + QStringLiteral("Max"));
        // The high end comes first, so that the tap on the low end has a change to make and leaves
        // the lowest value to be found in the file.
        ASSERT_TRUE(tapSlider(p.scene, key, 100)) << key.toStdString();
        EXPECT_EQ(G.config.number(key), highest) << key.toStdString();
        ASSERT_TRUE(tapSlider(p.scene, key, 0));
        EXPECT_EQ(G.config.number(key), lowest) << key.toStdString();
        EXPECT_EQ(rowOf(p.scene, key)->labelObject->text(), QString::number(lowest));
        expected[key] = lowest;
    }
    // Steppers: down from the built-in value to the first title type and a
    // press beyond it, which writes nothing.
    for (const QString &key : p.steppers) {
        // As many taps as the starting number is one more than needed to reach 1. From 2, the
        // first tap gives 1 and the second must leave it there; from 1, the single tap is already
        // the one beyond the end.
        const int start = G.config.integer(key);
        for (int i = 0; i < start; ++i)
            ASSERT_TRUE(tapStepper(p.scene, key, -1));
        EXPECT_EQ(G.config.value(key), QJsonValue(1)) << key.toStdString();
        expected[key] = 1;
    }
    EXPECT_EQ(savedSettings(), savedBefore) << "nothing is saved before the page is left";

    back();
    EXPECT_EQ(plat::director().currentName(), scenes::kTicketVisualMenu);
    EXPECT_EQ(G.state.lastScene, p.scene);
    const QJsonObject saved = savedSettings();
    // Compares just the keys that were tapped; other settings in the file don't affect the result.
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(saved.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_FALSE(reInitRan()) << "a ticket page rebuilds no screen";
}

INSTANTIATE_TEST_SUITE_P(Pages, TicketPageControls, ::testing::Range<size_t>(0, 7), [](const auto &row) {
    QString name = QString::fromLatin1(pages()[row.param].button);
    name.remove(QRegularExpression(QStringLiteral("[^A-Za-z]")));
    return name.toStdString();
});

// -- the pages' own rules --

TEST_F(TicketPageTest, aGroupedSwitchTurnsTheOthersOfItsGroupOffAndNoOtherSwitch)
{
    const Page &sort = pages()[4];
    // Set before the page is opened, so its switches are built showing one grouped and one
    // ungrouped key as on.
    G.config.set(QStringLiteral("sortByCat"), true);
    G.config.set(QStringLiteral("sortGroupHeader"), true);
    open(sort);
    auto *byCat = control<OnOffSwitch>(sort.scene, QStringLiteral("sortByCat"));
    ASSERT_TRUE(byCat && byCat->isOn());
    ASSERT_TRUE(tapSwitch(sort.scene, QStringLiteral("sortBySeat")));
    // The settings are written at the tap, but the other switch needs time to slide over before
    // isOn() is asked.
    advance(500);
    EXPECT_TRUE(G.config.boolean(QStringLiteral("sortBySeat")));
    EXPECT_EQ(G.config.value(QStringLiteral("sortByCat")), QJsonValue(false));
    EXPECT_FALSE(byCat->isOn()) << "its switch moved to off";
    EXPECT_TRUE(G.config.boolean(QStringLiteral("sortGroupHeader"))) << "an ungrouped switch is left alone";

    // Turned off, a grouped switch leaves the rest as they are: all off.
    ASSERT_TRUE(tapSwitch(sort.scene, QStringLiteral("sortBySeat")));
    for (const QString &key : kSort)
        EXPECT_FALSE(G.config.boolean(key)) << key.toStdString();
}

TEST_F(TicketPageTest, theTitleSteppersShowTheTitleTypesLabelsAndStopAtTheEnds)
{
    const Page &headers = pages()[1];
    open(headers);
    const QString key = QStringLiteral("ticketTitleTypeNo");
    OptionRow *row = rowOf(headers.scene, key);
    ASSERT_TRUE(row && row->labelObject);
    // Language text 96 is the label of title type 1 and 97 that of type 2. The two steppers start
    // on those types.
    EXPECT_EQ(row->labelObject->text(), language::text(96));
    EXPECT_EQ(rowOf(headers.scene, QStringLiteral("fallBackTicketTitleTypeNo"))->labelObject->text(),
              language::text(97));

    ASSERT_TRUE(tapStepper(headers.scene, key, +1));
    EXPECT_EQ(G.config.value(key), QJsonValue(2));
    EXPECT_EQ(row->labelObject->text(), QStringLiteral("Order Number"));
    EXPECT_TRUE(stageShowsText(QStringLiteral("Order Number")));
    EXPECT_EQ(savedSettings().value(key), QJsonValue(1)) << "saved only when the page is left";

    // From type 2, eleven taps reach 13, the last type; the twelfth is already beyond the end and
    // must change nothing.
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(tapStepper(headers.scene, key, +1));
    EXPECT_EQ(G.config.value(key), QJsonValue(13));
    // Emptying the label shows that a press at the end writes the text again, which an unchanged
    // label could not prove.
    row->labelObject->setText(QString());
    ASSERT_TRUE(tapStepper(headers.scene, key, +1));
    EXPECT_EQ(G.config.value(key), QJsonValue(13)) << "no wrap-around";
    EXPECT_EQ(row->labelObject->text(), QStringLiteral("Web Sale ORDERINFOLINE 5")) << "shown again at the end";
}

TEST_F(TicketPageTest, theTitleLabelsAreTheTextsOfTheLanguageFile)
{
    // Written before the page is opened, because the labels are taken from the language texts when
    // the page is built.
    QFile file(plat::pathFor(QStringLiteral("PLVLanguage.def")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("96=Wie die Kasse\n97=Bestellnummer\n");
    file.close();
    open(pages()[1]);
    EXPECT_TRUE(stageShowsText(QStringLiteral("Wie die Kasse")));
    // Visible before any step is made, since the fallback stepper starts on type 2. The step below
    // then brings the same text to the title stepper.
    EXPECT_TRUE(stageShowsText(QStringLiteral("Bestellnummer")));
    ASSERT_TRUE(tapStepper(scenes::kTicketHeaderOptions, QStringLiteral("ticketTitleTypeNo"), +1));
    EXPECT_EQ(rowOf(scenes::kTicketHeaderOptions, QStringLiteral("ticketTitleTypeNo"))->labelObject->text(),
              QStringLiteral("Bestellnummer"));
}

TEST_F(TicketPageTest, aTitleNumberOutsideTheListIsShownAndUsedAsTheBuiltInType)
{
    // One number lies above the list and one below it, so both limits are covered.
    QFile file(plat::pathFor(G.configFile));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonObject{{"ticketTitleTypeNo", 42}, {"fallBackTicketTitleTypeNo", 0}}).toJson());
    file.close();
    // The Fonts/Text page reads the file as it is built.
    open(pages()[0]);
    ASSERT_EQ(G.config.value(QStringLiteral("ticketTitleTypeNo")), QJsonValue(42));
    back();
    ASSERT_TRUE(tapPanelButton(QStringLiteral("Headers")));
    advance(1);
    const QString scene = scenes::kTicketHeaderOptions;
    auto *title = control<Stepper>(scene, QStringLiteral("ticketTitleTypeNo"));
    auto *fallback = control<Stepper>(scene, QStringLiteral("fallBackTicketTitleTypeNo"));
    ASSERT_TRUE(title && fallback);
    // Each setting falls back to its own built-in type: 42 is shown as 1 for the title, 0 as 2 for
    // the fallback.
    EXPECT_EQ(title->value(), 1);
    EXPECT_EQ(rowOf(scene, QStringLiteral("ticketTitleTypeNo"))->labelObject->text(), QStringLiteral("Respects Till Flags"));
    EXPECT_EQ(fallback->value(), 2);
    EXPECT_EQ(rowOf(scene, QStringLiteral("fallBackTicketTitleTypeNo"))->labelObject->text(),
              QStringLiteral("Order Number"));
    EXPECT_TRUE(logged(QStringLiteral("WARNING: setting ticketTitleTypeNo holds 42")));
    // A step goes on from the type shown.
    ASSERT_TRUE(tapStepper(scene, QStringLiteral("ticketTitleTypeNo"), +1));
    // The step counts from the type shown, 1, and so gives 2; counting from the stored 42 would
    // have given 43 or been refused.
    EXPECT_EQ(G.config.value(QStringLiteral("ticketTitleTypeNo")), QJsonValue(2));
}

TEST_F(TicketPageTest, theFontsPageReadsTheSettingsFileBeforeItsSlidersTakeTheirValues)
{
    // Memory and file disagree on purpose. A label of 15 rather than 8 proves that the file was
    // read before the slider was set up.
    G.config.set(QStringLiteral("headerTextSize"), 8);
    QFile file(plat::pathFor(G.configFile));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonObject{{"headerTextSize", 15}, {"itemTextSizeMax", 10}}).toJson());
    file.close();
    open(pages()[0]);
    EXPECT_EQ(rowOf(scenes::kTicketTextOptions, QStringLiteral("headerTextSize"))->labelObject->text(),
              QStringLiteral("15"));
    auto *header = control<Slider>(scenes::kTicketTextOptions, QStringLiteral("headerTextSize"));
    ASSERT_NE(header, nullptr);
    // The slider holds a position on its track rather than the text size, so the expected value is
    // converted with the same bounds, 6 and 20.
    EXPECT_EQ(header->value(), Slider::positionFor(15, 6, 20));
    // A tap at the far right writes the upper bound, so a result of 10 shows that itemTextSizeMax
    // came from the file.
    ASSERT_TRUE(tapSlider(scenes::kTicketTextOptions, QStringLiteral("itemTextSize"), 100));
    EXPECT_EQ(G.config.number(QStringLiteral("itemTextSize")), 10) << "the bound in the file";
}

TEST_F(TicketPageTest, theStatusKeyPageHasOneSwitchPerCachedKeyAndFollowsALaterSync)
{
    const Page &keys = pages()[6];
    open(keys);
    for (const char *caption : {"EAT IN (12)", "DELIVERY (14)"})
        EXPECT_TRUE(stageShowsText(QString::fromLatin1(caption))) << caption;
    for (const char *key : {"suppressKV12", "suppressKV14"}) {
        auto *toggle = control<OnOffSwitch>(keys.scene, QString::fromLatin1(key));
        ASSERT_NE(toggle, nullptr) << key;
        EXPECT_FALSE(toggle->isOn()) << key;
    }
    // Turned on here so that the sync below has a user's choice it could wrongly undo.
    ASSERT_TRUE(tapSwitch(keys.scene, QStringLiteral("suppressKV14")));
    back();

    // A sync brings a third key; the page, kept built, shows it next time,
    // with the earlier switch as the user left it.
    QFile file(plat::pathFor(QStringLiteral("statuskeys.xml"), plat::Dir::Caches));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The RECORD number becomes the key's number: 3 with the name COLLECT is expected as the
    // caption "COLLECT (3)" and the setting suppressKV3.
    file.write("<PROGRAMDATA><DATA><RECORD>3</RECORD><KEYTYPE>164</KEYTYPE><NAME>COLLECT</NAME></DATA></PROGRAMDATA>");
    file.close();
    readStatusKeys();
    // back() has left the test on the ticket panel, so the page's button is enough; open() would
    // need the toolbar's setup button first.
    ASSERT_TRUE(tapPanelButton(QString::fromLatin1(keys.button)));
    advance(1);
    EXPECT_TRUE(stageShowsText(QStringLiteral("COLLECT (3)")));
    // Looked up again by key instead of keeping the earlier pointer, as the page's rows may be
    // replaced when a status key is added.
    auto *delivery = control<OnOffSwitch>(keys.scene, QStringLiteral("suppressKV14"));
    ASSERT_NE(delivery, nullptr);
    EXPECT_TRUE(delivery->isOn());
    EXPECT_NE(control<OnOffSwitch>(keys.scene, QStringLiteral("suppressKV3")), nullptr);
}

TEST_F(TicketPageTest, withNoStatusKeysTheStatusKeyPageShowsOnlyItsDescription)
{
    // SetUp put two keys in, so they must go before the page is first opened.
    G.statuskeys.clear();
    open(pages()[6]);
    OptionView *v = view(scenes::kSuppressStatuskeys);
    ASSERT_NE(v, nullptr);
    // An ASSERT, because front() below needs at least one row.
    ASSERT_EQ(v->rows().size(), 1u);
    EXPECT_EQ(plat::objectType(v->rows().front()), QStringLiteral("description"));
    EXPECT_TRUE(stageShowsText(language::text(333)));
    EXPECT_TRUE(logged(QStringLiteral("WARNING: No statuskey entries")));
}

// -- the tickets show the change --

TEST_F(TicketPageTest, aChangedTitleShowsOnNewTicketsAtOnceAndOnEveryTicketAfterARebuild)
{
    // This ticket is drawn before the title type is changed. Its title is kept to show later that
    // changing the setting leaves it alone.
    oLib::processXML(orderFile(QStringLiteral("simple.xml")));
    ASSERT_EQ(orderTickets().size(), 1u);
    const QString before = orderTickets().front()->orderNotxt->text();

    open(pages()[1]);
    // Three steps from type 1 lead to type 4, the one that titles a ticket with its table number.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(tapStepper(scenes::kTicketHeaderOptions, QStringLiteral("ticketTitleTypeNo"), +1));
    ASSERT_TRUE(tapSwitch(scenes::kTicketHeaderOptions, QStringLiteral("hideTicketNumber")));
    backToOrders();
    EXPECT_FALSE(reInitRan());
    EXPECT_EQ(savedSettings().value(QStringLiteral("ticketTitleTypeNo")), QJsonValue(4));

    // An order that arrives now is drawn with the table number as its title
    // and no ticket reference.
    oLib::processXML(orderFile(QStringLiteral("eat-in.xml")));
    oLib::OrderTicket *eatIn = ticketWithCheck(QStringLiteral("1061"));
    ASSERT_NE(eatIn, nullptr);
    EXPECT_EQ(eatIn->orderNotxt->text(), QStringLiteral("Table No: 14"));
    ASSERT_TRUE(eatIn->ticketNumber);
    // The reference is still there as an object but fully transparent, so the test asks for its
    // opacity and not for a null pointer.
    EXPECT_EQ(eatIn->ticketNumber->opacity(), 0);
    EXPECT_EQ(orderTickets().front()->orderNotxt->text(), before) << "a ticket already drawn keeps its title";

    // The next rebuild of the screens draws every ticket with it.
    reInit({.callingFrom = QStringLiteral("test"), .scene = scenes::kOrders, .deleteOrders = false});
    // The rebuild goes on over several time steps. The loop moves time on by 10 ms and gives up
    // after 10 seconds, so a rebuild that hangs fails at the check below instead of blocking the
    // run.
    for (int ms = 0; ms < 10000 && initInProgress(); ms += 10)
        advance(10);
    ASSERT_FALSE(initInProgress());
    ASSERT_EQ(orderTickets().size(), 2u);
    // Now the first ticket has the new title too. It is redrawn from its stored order, which
    // deleteOrders = false kept.
    for (oLib::OrderTicket *t : orderTickets())
        EXPECT_TRUE(t->orderNotxt->text().startsWith(QStringLiteral("Table No: "))) << t->orderNotxt->text().toStdString();
    saveScreen(renderStage({1920, 1080}), QStringLiteral("ticket-page-headers-tickets-after"));
}

TEST_F(TicketPageTest, anOrderOfASuppressedStatusKeyIsStoredButGetsNoTicket)
{
    open(pages()[6]);
    // Switched on before the orders arrive, as the test is about how a new order is handled and
    // not about removing tickets already shown.
    ASSERT_TRUE(tapSwitch(scenes::kSuppressStatuskeys, QStringLiteral("suppressKV12")));
    backToOrders();
    oLib::processXML(orderFile(QStringLiteral("eat-in.xml")));
    // A second order with no suppressed key shows that tickets are still being made, so the
    // absence of the first one is due to the switch.
    oLib::processXML(orderFile(QStringLiteral("simple.xml")));
    EXPECT_EQ(G.orderData.size(), 2);
    ASSERT_EQ(orderTickets().size(), 1u);
    EXPECT_EQ(ticketWithCheck(QStringLiteral("1061")), nullptr);
}

} // namespace
