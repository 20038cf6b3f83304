/*
 * Checks the toolbar at two levels: plain functions for the mode rules, the tap count and the
 * geometry, run mostly from tables of cases, and a real bar built on the test stage and driven by
 * touches. The built-bar tests share a fixture whose screens merely log their shows, so a press
 * can be followed through mode state, screen change and debug log. The usual order is goTo,
 * createToolbar, showButtonsFor, touch, then advance where an action is delayed. Selected modes,
 * colours and settings are read from toolBar's state and the global G, not from the bar alone.
 */
#include "globals.h"
#include "modules/flib.h"
#include "modules/logging.h"
#include "modules/toolbar/state.h"
#include "modules/toolbar/toolbar.h"
#include "platform/files.h"
#include "platform/scene.h"
#include "platform/stage.h"
#include "scenes/sceneManager.h"
#include "support/fixture.h"
#include "support/touch.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

using namespace plvtest;
using toolBar::ButtonSet;
using toolBar::ColourBarChange;
using toolBar::Modes;
using toolBar::Press;

namespace {

const QString kOrders = QStringLiteral("scenes.orders");
const QString kArchive = QStringLiteral("scenes.archive");

// A screen that only records how it was shown and reports its show, so the
// toolbar can be driven on any screen name without the screens' own work.
struct ShowLog {
    // Entry i of shows and entry i of params belong to the same show, since both lists grow
    // together. Tests empty the log with log = {} after goTo, so that the show caused by goTo
    // itself is not counted.
    QStringList shows;
    QList<QVariantMap> params;
};
// Holds a bare pointer to the fixture's log and does not own it. Resetting the log by assignment
// keeps its address, so a screen that already exists goes on writing to the right place.
class ProbeScene : public plat::Scene {
public:
    explicit ProbeScene(ShowLog *log) : m_log(log) {}
    void show(Phase phase, const QVariantMap &params) override
    {
        // One entry per completed show: the other phases would add entries of their own and break
        // the tests that compare the whole list of shows.
        if (phase != Phase::Did)
            return;
        m_log->shows << name();
        m_log->params << params;
        // Reported after the log is written, so whatever reacts to DIDSHOW already finds this show
        // recorded. The real screens' work is absent, which is why the tests call showButtonsFor
        // themselves.
        sceneMan::callBack(name(), QStringLiteral("DIDSHOW"));
    }

private:
    ShowLog *m_log;
};

class ToolbarTest : public PlatformTest {
protected:
    ToolbarTest() : PlatformTest(Needs().quietConsole().geometry()) {}
    // The screen names are the real ones, because the toolbar's rules compare the current name.
    // The factory lambda captures the fixture and hands each new ProbeScene the address of the one
    // shared log.
    void SetUp() override
    {
        PlatformTest::SetUp();
        for (const char *n : {"scenes.orders", "scenes.archive", "scenes.newSetup", "scenes.orderSummary",
                              "scenes.colorThemes", "scenes.cpClock"})
            plat::director().registerScene(QString::fromLatin1(n), [this] { return std::make_unique<ProbeScene>(&log); });
    }

    toolBar::NavBar *bar() const { return toolBar::navBar(); }
    // Touches the middle of the item in scene coordinates, so the touch goes to whatever stands
    // there and not necessarily to the item passed in. The item must not be null, which rules out
    // pegButton when pegging is off.
    static void tapItem(const QGraphicsItem *item) { tap(item->sceneBoundingRect().center()); }
    // Counts log entries that contain the text, case-sensitively and once per entry. A shorter
    // text therefore matches more: " Button was pressed" covers the lines of several buttons,
    // "FINISH Button was pressed" just one.
    int logCount(const QString &text) const
    {
        return int(std::count_if(G.PTDEBUGLOG.begin(), G.PTDEBUGLOG.end(),
                                 [&](const QString &e) { return e.contains(text); }));
    }
    // Two matching log entries count as one dispatch, hence the halving. An odd count is rounded
    // down, so a change to the number of lines logged per dispatch would quietly shift the results
    // here.
    int dispatches() const { return logCount(QStringLiteral("[TOOLBAR] actionOrderTicket")) / 2; }

    ShowLog log;
};

// -- the rules of the modes --

struct PressCase {
    // Names the case in the test output, so it has to be unique within the table and made of
    // letters, digits or underscores, as GoogleTest demands of parameter names.
    const char *edge;
    Modes before;
    Press press;
    const char *screen;
    bool pegging;
    Modes after;
    bool dispatch;
    ColourBarChange bar;
};

// Four bare bools in the order edit, finish, peg, recall, which is also the member order the
// aggregate initialisation relies on. Reordering the members of Modes would silently change the
// meaning of every row.
Modes modes(bool edit, bool finish, bool peg, bool recall)
{
    return Modes{edit, finish, peg, recall};
}
const Modes kNone = modes(false, false, false, false);

// Neighbouring rows often differ in one input, to pin down what that input decides. Peg on the
// orders screen turns {finish} into {peg} and dispatches; on the archive it changes no mode but
// still hides the colour bar; with pegging off it returns the modes untouched and the bar is kept
// as well.
std::vector<PressCase> pressCases()
{
    using B = ColourBarChange;
    // Recall shows how the screen decides: from {finish} on the orders screen it gives {finish,
    // recall} without a dispatch, from {edit} on the archive it gives {recall} with one. A Finish
    // from the timer differs from a pressed Finish in that it never toggles off: {finish} stays
    // {finish} and is dispatched, even on a settings page.
    return {
        {"finishPressReleasesPegAndEdit", modes(true, false, false, false), Press::Finish, "scenes.orders", true,
         modes(false, true, false, false), true, B::Hide},
        {"finishPressedAgainReleasesWithoutActing", modes(false, true, false, false), Press::Finish, "scenes.orders",
         true, kNone, false, B::Hide},
        {"timerFinishWhileFinishIsPressedKeepsItAndActs", modes(false, true, false, false), Press::FinishFromTimer,
         "scenes.newSetup", true, modes(false, true, false, false), true, B::Hide},
        {"finishLeavesRecallAlone", modes(false, false, false, true), Press::Finish, "scenes.archive", true,
         modes(false, true, false, true), true, B::Hide},
        {"pegOnTheOrdersScreenReleasesFinishAndEdit", modes(false, true, false, false), Press::Peg, "scenes.orders",
         true, modes(false, false, true, false), true, B::Hide},
        {"pegOffTheOrdersScreenOnlyHidesTheBar", kNone, Press::Peg, "scenes.archive", true, kNone, false, B::Hide},
        {"pegWithPeggingOffDoesNothingAtAll", modes(true, false, false, false), Press::Peg, "scenes.orders", false,
         modes(true, false, false, false), false, B::Keep},
        {"recallOffTheArchiveOnlyFlips", modes(false, true, false, false), Press::Recall, "scenes.orders", true,
         modes(false, true, false, true), false, B::Hide},
        {"recallOnTheArchiveReleasesTheOthersAndActs", modes(true, false, false, false), Press::Recall,
         "scenes.archive", true, modes(false, false, false, true), true, B::Hide},
        {"recallPressedAgainOnTheArchiveReleases", modes(false, false, false, true), Press::Recall, "scenes.archive",
         true, kNone, false, B::Hide},
        {"editTapOnTheOrdersScreenSwitchesEditOn", modes(false, false, true, false), Press::EditTap, "scenes.orders",
         true, modes(true, false, false, false), true, B::Hide},
        {"editTapSwitchesEditOffAndStillActs", modes(true, false, false, false), Press::EditTap, "scenes.orders", true,
         kNone, true, B::Hide},
        {"editTapOnASettingsPageDoesNothing", kNone, Press::EditTap, "scenes.newSetup", true, kNone, false, B::Keep},
        {"editDoubleTapWhileReleasedPressesAndShowsTheBar", modes(false, true, false, false), Press::EditDoubleTap,
         "scenes.orders", true, modes(true, false, false, false), true, B::Show},
        {"editDoubleTapWhilePressedReleasesWithoutActing", modes(true, false, false, false), Press::EditDoubleTap,
         "scenes.orders", true, kNone, false, B::Hide},
        {"navigationReleasesAllButRecall", modes(true, false, false, true), Press::Navigate, "scenes.orders", true,
         modes(false, false, false, true), false, B::Keep},
    };
}

class PressRules : public ::testing::TestWithParam<PressCase> {};

TEST_P(PressRules, modesAfterThePress)
{
    const PressCase &c = GetParam();
    // Everything the decision depends on is passed in, so these rows need neither a bar nor a
    // current screen. The outcome is a description: new modes, whether to dispatch, and what
    // becomes of the colour bar.
    const toolBar::PressOutcome out =
        toolBar::pressMode(c.before, c.press, QString::fromLatin1(c.screen), c.pegging);
    // The modes are compared one by one so that a failure names the mode that went wrong.
    EXPECT_EQ(out.modes.edit, c.after.edit);
    EXPECT_EQ(out.modes.finish, c.after.finish);
    EXPECT_EQ(out.modes.peg, c.after.peg);
    EXPECT_EQ(out.modes.recall, c.after.recall);
    EXPECT_EQ(out.dispatch, c.dispatch);
    // Compared as numbers so that a failure prints readable values for the enum.
    EXPECT_EQ(int(out.colourBar), int(c.bar));
}

std::string pressName(const ::testing::TestParamInfo<PressCase> &row)
{
    return row.param.edge;
}
INSTANTIATE_TEST_SUITE_P(Toolbar, PressRules, ::testing::ValuesIn(pressCases()), pressName);

TEST(ToolbarTaps, editGestureCountsOneTwoThenWraps)
{
    // The count is what the EDIT gesture is judged by when its delay ends: 1 is a single tap, 2 a
    // double tap, and a third tap brings it back to 0, which means no action. The editGestures
    // test follows the same counts through real touches.
    EXPECT_EQ(toolBar::nextEditTapCount(0), 1);
    EXPECT_EQ(toolBar::nextEditTapCount(1), 2);
    EXPECT_EQ(toolBar::nextEditTapCount(2), 0);
}

// -- the layout of the bar --

struct GeometryCase {
    // The inputs are the side, the area, the wished size and whether PEG exists; slot, grid and
    // colourFrame are the expected results in the same coordinates as the area.
    const char *edge;
    const char *side;
    double width, height;
    double toolbarSize;
    bool pegging;
    double slot;
    QRectF grid;
    QRectF colourFrame;
};

// With PEG there are seven slots, without it six. 7 * 40 = 280 fits into 320, so 40 stays; 7 * 46
// = 322 does not, and 45 gives 315. With six slots 53 is lowered to 52 although 6 * 53 = 318 is
// below 320, so the room for the slots is a little less than the full edge.
std::vector<GeometryCase> geometryCases()
{
    // Taken off the grid's height in every row, including those where pegging is off: 320 - 48 =
    // 272 there too. The grid also loses the slot size on the side where the bar stands, so on the
    // left it begins at x = 52 and is 480 - 52 = 428 wide.
    const double p = 48; // the peg strip
    return {
        {"rightEdgeFitsSevenAtForty", "RIGHT", 480, 320, 40, true, 40, QRectF(0, 0, 440, 320 - p),
         QRectF(480 - 40 - 26, 0, 26, 86)},
        {"rightEdgeTooShortForSevenAtFortySix", "RIGHT", 480, 320, 46, true, 45, QRectF(0, 0, 435, 320 - p),
         QRectF(480 - 45 - 26, 0, 26, 86)},
        {"leftEdgeWithoutPegTooShortForSixAtFiftyThree", "LEFT", 480, 320, 53, false, 52,
         QRectF(52, 0, 428, 320 - p), QRectF(52, 0, 26, 86)},
        {"leftEdgeWithoutPegFitsSixAtFiftyTwo", "LEFT", 480, 320, 52, false, 52, QRectF(52, 0, 428, 320 - p),
         QRectF(52, 0, 26, 86)},
        {"topTakesItsBandAboveTheGrid", "TOP", 320, 480, 40, true, 40, QRectF(0, 40, 320, 480 - 40 - p),
         QRectF(0, 40, 86, 26)},
        {"bottomLeavesTheColourBarAboveIt", "BOTTOM", 320, 480, 40, true, 40, QRectF(0, 0, 320, 480 - 40 - p),
         QRectF(0, 480 - 40 - 26, 86, 26)},
    };
}

class BarLayout : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(BarLayout, slotSizeGridAndColourBar)
{
    const GeometryCase &c = GetParam();
    // The last argument measures the width of a text at a font size. Returning 0 makes every label
    // fit, so the fonts have no part in these rows.
    const toolBar::BarGeometry g =
        toolBar::barGeometry({0, 0, c.width, c.height}, QString::fromLatin1(c.side), c.toolbarSize, c.pegging, 48, 4,
                             [](const QString &, double) { return 0.0; });
    EXPECT_EQ(g.slotSize, c.slot);
    EXPECT_EQ(g.orderGrid, c.grid);
    // The colour bar is 86 long and 26 thick and lies against the inner edge of the toolbar. On
    // the right that puts it at x = 480 - 40 - 26 = 414; on the top it lies flat at y = 40,
    // directly under the buttons.
    EXPECT_EQ(g.colourFrame, c.colourFrame);
    EXPECT_EQ(g.slotCount, c.pegging ? 7 : 6);
}

std::string geometryName(const ::testing::TestParamInfo<GeometryCase> &row)
{
    return row.param.edge;
}
INSTANTIATE_TEST_SUITE_P(Toolbar, BarLayout, ::testing::ValuesIn(geometryCases()), geometryName);

TEST(ToolbarFonts, labelSizeStartsAtASixthAndShrinksUntilEveryLabelFits)
{
    auto nothingIsWide = [](const QString &, double) { return 0.0; };
    EXPECT_EQ(toolBar::barGeometry({0, 0, 480, 320}, "RIGHT", 40, true, 0, 4, nothingIsWide).fontSize, 7);
    EXPECT_EQ(toolBar::barGeometry({0, 0, 480, 320}, "RIGHT", 26, true, 0, 4, nothingIsWide).fontSize, 4);
    // Six units a letter: "ARCHIVED" is 48 wide at size 6, too wide for 39;
    // at size 4 it is 32.
    auto wide = [](const QString &text, double size) { return text.size() * size; };
    // The size falls in steps of one. The eight letters of "ARCHIVED" need 56 at size 7, 48 at 6
    // and 40 at 5, all above 39, so 4 is the first size that fits.
    EXPECT_EQ(toolBar::barGeometry({0, 0, 480, 320}, "RIGHT", 40, true, 0, 4, wide).fontSize, 4);
    // No size can satisfy this measure, so without a lower limit the shrinking would go on to zero
    // and below.
    auto huge = [](const QString &, double) { return 1000.0; };
    EXPECT_EQ(toolBar::barGeometry({0, 0, 480, 320}, "RIGHT", 40, true, 0, 4, huge).fontSize, 1)
        << "the fitting stops at size 1";
}

// -- the built bar --

TEST_F(ToolbarTest, buildingLowersAToolbarSizeThatDoesNotFitAndSavesIt)
{
    G.screenWidth = 480;
    G.screenHeight = 320;
    G.config.set("toolbarSize", 46);
    toolBar::createToolbar();
    ASSERT_TRUE(bar());
    EXPECT_EQ(bar()->slotSize, 45);
    EXPECT_EQ(G.config.number("toolbarSize"), 45);
    // The settings are written in the background; reading the file before the writes are done
    // could find the old content.
    plat::waitForFileWrites();
    QFile saved(plat::pathFor(G.configFile));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(saved.readAll()).object().value("toolbarSize").toDouble(), 45);
    EXPECT_EQ(G.orderGridWidth, 480 - 45);
    // The face of a button is one unit narrower than its slot, 45 - 1 = 44.
    EXPECT_EQ(bar()->editButton->bg->rect().width(), 44);
}

TEST_F(ToolbarTest, buildingSetsTheOrderGridAreaAndCountTextsAndStartsWithTheOrdersSetReleased)
{
    // Pressed before any bar is built here, because the modes live outside the bar; createToolbar
    // has to reset them itself.
    toolBar::togglePressed(toolBar::Mode::Recall, true);
    toolBar::createToolbar();
    const double peg = G.config.member("pegBoard", "height").toDouble();
    EXPECT_EQ(G.orderGridX, G.screenLeft);
    EXPECT_EQ(G.orderGridWidth, G.screenWidth - 40);
    EXPECT_EQ(G.orderGridHeight, G.screenHeight - peg);
    ASSERT_TRUE(G.countTiles.liveStatTxt && G.countTiles.pegStatTxt && G.countTiles.redStatText);
    EXPECT_EQ(G.countTiles.liveStatTxt->text(), "0");
    EXPECT_FALSE(toolBar::isPressed(toolBar::Mode::Recall)) << "a new bar starts released";
    // The casts give the list one element type, as the buttons are of different classes and an
    // initialiser list cannot deduce a common base.
    for (QGraphicsItem *b : {(QGraphicsItem *)bar()->editButton, (QGraphicsItem *)bar()->finishButton,
                             (QGraphicsItem *)bar()->archiveButton, (QGraphicsItem *)bar()->setupButton})
        EXPECT_TRUE(b->isVisible());
    // No overlay button stands over the button it covers.
    for (QGraphicsItem *b : {(QGraphicsItem *)bar()->recallButton, (QGraphicsItem *)bar()->orderButton,
                             (QGraphicsItem *)bar()->altOrderButton, (QGraphicsItem *)bar()->archiveStatsButton})
        EXPECT_FALSE(b->isVisible());
    EXPECT_FALSE(bar()->highlightBar->isVisible());

    // The first bar is removed before the second is built with pegging off. The PEG button is then
    // null, not hidden, and the global pointer to its count text must be null too and not point to
    // the text of the bar just removed.
    toolBar::removeToolbar();
    G.config.set("peggingEnabled", false);
    toolBar::createToolbar();
    EXPECT_FALSE(bar()->pegButton);
    EXPECT_FALSE(G.countTiles.pegStatTxt);
    EXPECT_FALSE(toolBar::isPressed(toolBar::Mode::Peg));
}

// The strings are keys for byName, not necessarily the texts on the buttons.
struct VisibilityCase {
    const char *edge;
    ButtonSet set;
    QStringList shown;
    QStringList hidden;
};

// A button missing from both lists is simply not checked by that row: the controlPanel row, for
// example, says nothing about FINISH.
std::vector<VisibilityCase> visibilityCases()
{
    return {
        {"ordersScreen", ButtonSet::Orders, {"FINISH", "SETUP", "PEG", "EDIT", "ARCHIVED"},
         {"RECALL", "ORDERS", "ALT ORDERS", "ARCHIVE TILE"}},
        {"archiveScreen", ButtonSet::Archive, {"RECALL", "ORDERS", "ALT ORDERS", "ARCHIVE TILE"},
         {"FINISH", "EDIT", "PEG", "SETUP", "ARCHIVED"}},
        {"controlPanel", ButtonSet::ControlPanel, {"ORDERS"}, {"SETUP", "ARCHIVE TILE"}},
        {"layoutPages", ButtonSet::LayoutPages, {"SETUP"}, {"ORDERS", "ARCHIVE TILE"}},
        {"otherSettingsPages", ButtonSet::SettingsPages, {"SETUP"}, {"ORDERS"}},
        {"themePage", ButtonSet::ThemePage, {"SETUP", "ARCHIVED", "FINISH"}, {"ORDERS", "ALT ORDERS", "RECALL"}},
    };
}

// The parameter comes from WithParamInterface, since TestWithParam would bring a second
// ::testing::Test base beside the one ToolbarTest already has.
class ButtonsPerScreen : public ToolbarTest, public ::testing::WithParamInterface<VisibilityCase> {};

// An unknown name makes at() throw, so a misspelt table entry fails its test loudly. The pointer
// may be null for PEG when the bar was built without pegging.
QGraphicsItem *byName(toolBar::NavBar *b, const QString &name)
{
    const std::map<QString, QGraphicsItem *> items{
        {"EDIT", b->editButton},         {"FINISH", b->finishButton},   {"PEG", b->pegButton},
        {"ARCHIVED", b->archiveButton},  {"REFRESH", b->refreshOrderButton},
        {"SETUP", b->setupButton},       {"RECALL", b->recallButton},   {"ORDERS", b->orderButton},
        {"ALT ORDERS", b->altOrderButton}, {"ARCHIVE TILE", b->archiveStatsButton},
        {"LIVE TILE", b->liveStatsButton},
    };
    return items.at(name);
}

TEST_P(ButtonsPerScreen, shownAndHidden)
{
    const VisibilityCase &c = GetParam();
    toolBar::createToolbar();
    // Start from the opposite of what the set asks, so every change shows.
    for (const QString &n : c.shown)
        byName(bar(), n)->setVisible(false);
    for (const QString &n : c.hidden)
        byName(bar(), n)->setVisible(true);
    toolBar::showButtonsFor(c.set);
    for (const QString &n : c.shown)
        EXPECT_TRUE(byName(bar(), n)->isVisible()) << n.toStdString();
    for (const QString &n : c.hidden)
        EXPECT_FALSE(byName(bar(), n)->isVisible()) << n.toStdString();
    // These two were not touched by hand and must stay visible whichever set is asked for.
    EXPECT_TRUE(byName(bar(), "REFRESH")->isVisible());
    EXPECT_TRUE(byName(bar(), "LIVE TILE")->isVisible());
}

std::string visibilityName(const ::testing::TestParamInfo<VisibilityCase> &row)
{
    return row.param.edge;
}
INSTANTIATE_TEST_SUITE_P(Toolbar, ButtonsPerScreen, ::testing::ValuesIn(visibilityCases()), visibilityName);

// Unlike the table test, no visibility is set by hand first. FINISH and ARCHIVED are thus seen as
// createToolbar and the control panel set leave them together, which is how a rebuild under the
// control panel meets them.
TEST_F(ToolbarTest, aBarRebuiltUnderTheControlPanelShowsFinishAndArchivedNotTheOverlays)
{
    goTo("scenes.newSetup");
    toolBar::createToolbar();
    toolBar::showButtonsFor(toolBar::ButtonSet::ControlPanel);
    EXPECT_TRUE(bar()->finishButton->isVisible());
    EXPECT_TRUE(bar()->archiveButton->isVisible());
    EXPECT_TRUE(bar()->orderButton->isVisible());
    EXPECT_FALSE(bar()->recallButton->isVisible());
    EXPECT_FALSE(bar()->altOrderButton->isVisible());
    EXPECT_FALSE(bar()->setupButton->isVisible());
}

// showButtonsFor is deliberately not called: createToolbar has to find the matching set from the
// current screen on its own.
TEST_F(ToolbarTest, aBarBuiltOnTheThemePageShowsTheThemePageSet)
{
    goTo("scenes.colorThemes");
    toolBar::createToolbar();
    EXPECT_TRUE(bar()->finishButton->isVisible());
    EXPECT_TRUE(bar()->archiveButton->isVisible());
    EXPECT_FALSE(bar()->recallButton->isVisible());
    EXPECT_FALSE(bar()->orderButton->isVisible());
    EXPECT_FALSE(bar()->altOrderButton->isVisible());
}

// -- touches --

TEST_F(ToolbarTest, modeButtonsExcludeEachOtherAndShowTheirModeOnTheFace)
{
    goTo(kOrders);
    toolBar::createToolbar();
    toolBar::showButtonsFor(ButtonSet::Orders);
    // FINISH and PEG act on the touch itself, so the mode can be checked with no advance in
    // between.
    tapItem(bar()->finishButton);
    EXPECT_TRUE(toolBar::isPressed(toolBar::Mode::Finish));
    // Half opacity is how a pressed mode looks and full opacity how a released one does. Checking
    // the faces beside the modes catches a state change that was not carried over to the buttons.
    EXPECT_EQ(bar()->finishButton->bg->opacity(), 0.5);
    EXPECT_EQ(logCount("FINISH Button was pressed"), 1);

    tapItem(bar()->pegButton);
    EXPECT_TRUE(toolBar::isPressed(toolBar::Mode::Peg));
    EXPECT_FALSE(toolBar::isPressed(toolBar::Mode::Finish));
    EXPECT_EQ(bar()->finishButton->bg->opacity(), 1);
    EXPECT_EQ(bar()->pegButton->bg->opacity(), 0.5);
    EXPECT_EQ(logCount("PEG Button was pressed"), 1);

    tapItem(bar()->editButton);
    // EDIT waits for a possible second tap, so its mode changes when the delay has passed and not
    // with the touch.
    advance(G.doubleTapDelay);
    EXPECT_TRUE(toolBar::isPressed(toolBar::Mode::Edit));
    EXPECT_FALSE(toolBar::isPressed(toolBar::Mode::Peg));
    EXPECT_EQ(logCount("EDIT Button was pressed"), 1);

    tapItem(bar()->finishButton);
    EXPECT_FALSE(toolBar::isPressed(toolBar::Mode::Edit));
    EXPECT_TRUE(toolBar::isPressed(toolBar::Mode::Finish));

    tapItem(bar()->finishButton);
    EXPECT_FALSE(toolBar::isPressed(toolBar::Mode::Finish)) << "pressed again it lets go";
}

TEST_F(ToolbarTest, blockedInputIgnoresEveryButtonButTheSwatches)
{
    goTo(kOrders);
    toolBar::createToolbar();
    toolBar::showButtonsFor(ButtonSet::Orders);
    // Set after the bar is up, so the block meets working buttons and the unchanged results come
    // from it alone.
    G.BLOCK_INPUT = true;
    for (QGraphicsItem *b : {(QGraphicsItem *)bar()->finishButton, (QGraphicsItem *)bar()->pegButton,
                             (QGraphicsItem *)bar()->editButton, (QGraphicsItem *)bar()->archiveButton,
                             (QGraphicsItem *)bar()->liveStatsButton, (QGraphicsItem *)bar()->setupButton})
        tapItem(b);
    // Without this wait a blocked EDIT tap would pass unnoticed, since its action would still be
    // pending when the modes are compared.
    advance(G.doubleTapDelay + 1);
    EXPECT_EQ(toolBar::state().modes, Modes{});
    EXPECT_EQ(logCount(" Button was pressed"), 0);
    EXPECT_EQ(plat::director().currentName(), kOrders);

    // The colour bar starts hidden, so it is shown by hand before a swatch can be touched. Input
    // is still blocked at this point.
    bar()->highlightBar->show();
    tapItem(bar()->highlightBar->swatches[2].rect);
    EXPECT_EQ(G.highlightColorSelected, "33CC33");
}

TEST_F(ToolbarTest, eachButtonLogsItsPressAndGoesWhereItLeads)
{
    goTo(kOrders);
    toolBar::createToolbar();
    toolBar::showButtonsFor(ButtonSet::Orders);
    tapItem(bar()->archiveButton);
    EXPECT_EQ(logCount("ARCHIVE Button was pressed"), 1);
    EXPECT_EQ(plat::director().currentName(), kArchive);

    // The probe screens do not switch the buttons, so the set of the new screen is applied by hand
    // after each change; otherwise the next button could be hidden when it is touched.
    toolBar::showButtonsFor(ButtonSet::Archive);
    tapItem(bar()->altOrderButton);
    EXPECT_EQ(logCount("Order Button was pressed"), 1);
    EXPECT_EQ(plat::director().currentName(), kOrders);

    toolBar::showButtonsFor(ButtonSet::Orders);
    tapItem(bar()->setupButton);
    EXPECT_EQ(logCount("Setup Button was pressed"), 1);
    EXPECT_EQ(plat::director().currentName(), "scenes.newSetup");

    toolBar::showButtonsFor(ButtonSet::ControlPanel);
    tapItem(bar()->orderButton);
    // The ORDERS and ALT ORDERS buttons write the same log line, so this one brings the count to
    // 2.
    EXPECT_EQ(logCount("Order Button was pressed"), 2);
    EXPECT_EQ(plat::director().currentName(), kOrders);
}

TEST_F(ToolbarTest, navigationClearsTheSelectionAndReleasesAllButRecall)
{
    goTo(kOrders);
    toolBar::createToolbar();
    auto *selected = new plat::Group(plat::stage().screenLayer());
    G.orderTicketSelected = selected;
    // Forces Edit and Recall on together, which shows in one step that navigation drops the one
    // and keeps the other.
    toolBar::togglePressed(toolBar::Mode::Edit, true);
    toolBar::togglePressed(toolBar::Mode::Recall, true);
    bar()->highlightBar->show();
    toolBar::archiveButtonPress();
    EXPECT_FALSE(G.orderTicketSelected);
    EXPECT_FALSE(toolBar::isPressed(toolBar::Mode::Edit));
    EXPECT_TRUE(toolBar::isPressed(toolBar::Mode::Recall));
    EXPECT_TRUE(bar()->highlightBar->isVisible()) << "ARCHIVED leaves the colour bar as it is";
}

TEST_F(ToolbarTest, liveTileTogglesTheSummaryAndTheArchiveTileLetsTouchesThrough)
{
    goTo(kOrders);
    toolBar::createToolbar();
    toolBar::showButtonsFor(ButtonSet::Orders);
    tapItem(bar()->liveStatsButton);
    EXPECT_EQ(logCount("SUMMARY Button was pressed"), 1);
    EXPECT_EQ(plat::director().currentName(), "scenes.orderSummary");
    // The tile is a toggle: the first tap opens the summary, the second leads back to the orders.
    tapItem(bar()->liveStatsButton);
    EXPECT_EQ(plat::director().currentName(), kOrders);

    // The toggle outlives a rebuild of the bar.
    toolBar::summaryButtonPress();
    toolBar::removeToolbar();
    toolBar::createToolbar();
    toolBar::archiveButtonPress();
    advance(1);
    toolBar::showButtonsFor(ButtonSet::Archive);
    // The archive tile covers the live tile and passes the touch on to it. Three taps give three
    // log lines, and as the toggle was still on, this tap turns it off and leads to the orders,
    // not to the summary.
    tapItem(bar()->archiveStatsButton);
    EXPECT_EQ(logCount("SUMMARY Button was pressed"), 3);
    EXPECT_EQ(plat::director().currentName(), kOrders) << "the summary was left by ARCHIVED; LIVE goes to the orders";
}

TEST_F(ToolbarTest, editGestures)
{
    goTo(kOrders);
    toolBar::createToolbar();
    toolBar::showButtonsFor(ButtonSet::Orders);
    // The point is taken once and reused, as the bar is not rebuilt during the gestures.
    const QPointF edit = bar()->editButton->sceneBoundingRect().center();
    auto bar_ = [this] { return bar()->highlightBar->isVisible(); };

    // A double tap while EDIT is released presses it and shows the colours.
    tap(edit);
    // The count goes 1, 2 and the decision falls when the delay ends, giving one press and one
    // dispatch instead of two single taps that would cancel each other.
    tap(edit);
    advance(G.doubleTapDelay);
    EXPECT_TRUE(toolBar::isPressed(toolBar::Mode::Edit));
    EXPECT_TRUE(bar_());
    const int calls = dispatches();
    EXPECT_EQ(calls, 1);

    // A second double tap releases it without the dispatcher.
    tap(edit);
    tap(edit);
    advance(G.doubleTapDelay);
    EXPECT_FALSE(toolBar::isPressed(toolBar::Mode::Edit));
    EXPECT_FALSE(bar_());
    EXPECT_EQ(dispatches(), calls);

    // Three quick releases do nothing.
    tap(edit);
    tap(edit);
    // The third tap wraps the count to 0, so nothing is left to act on when the delay ends.
    tap(edit);
    advance(G.doubleTapDelay);
    EXPECT_FALSE(toolBar::isPressed(toolBar::Mode::Edit));
    EXPECT_EQ(dispatches(), calls);

    // A single tap switches it with the bar hidden.
    bar()->highlightBar->show();
    tap(edit);
    // One unit short of the delay the gesture is still open; the next unit closes it. This pins
    // the wait to exactly doubleTapDelay.
    advance(G.doubleTapDelay - 1);
    EXPECT_FALSE(toolBar::isPressed(toolBar::Mode::Edit)) << "the decision waits for the tap window";
    advance(1);
    EXPECT_TRUE(toolBar::isPressed(toolBar::Mode::Edit));
    EXPECT_FALSE(bar_());
}

TEST_F(ToolbarTest, editTapOnASettingsPageDoesNothingAndTheNextTapOnTheOrdersIsFresh)
{
    goTo("scenes.cpClock");
    toolBar::createToolbar();
    const QPointF edit = bar()->editButton->sceneBoundingRect().center();
    tap(edit);
    // The screen changes while the gesture is still pending. Judged by the orders screen the tap
    // would switch EDIT on; judged by scenes.cpClock, where it began, it does nothing.
    goTo(kOrders);
    advance(G.doubleTapDelay);
    EXPECT_FALSE(toolBar::isPressed(toolBar::Mode::Edit)) << "the gesture belongs to the screen of its first tap";
    tap(edit);
    advance(G.doubleTapDelay);
    EXPECT_TRUE(toolBar::isPressed(toolBar::Mode::Edit));
}

TEST_F(ToolbarTest, swatchChoosesTheHighlightColourAndOutlinesItself)
{
    toolBar::createToolbar();
    toolBar::ColourBar *colours = bar()->highlightBar;
    colours->show();
    tapItem(colours->swatches[1].rect);
    EXPECT_EQ(G.highlightColorSelected, "0066FF");
    // The chosen swatch carries this outline and the others a black one. Choosing another has to
    // turn the former one back to black, as the second half of the test checks.
    EXPECT_EQ(colours->swatches[1].rect->pen().color(), plat::rgbF(0, 1, 1));
    EXPECT_EQ(colours->swatches[0].rect->pen().color(), QColor(Qt::black));
    tapItem(colours->swatches[3].rect);
    EXPECT_EQ(G.highlightColorSelected, "FF9900");
    EXPECT_EQ(colours->swatches[1].rect->pen().color(), QColor(Qt::black));

    toolBar::removeToolbar();
    toolBar::createToolbar();
    EXPECT_EQ(G.highlightColorSelected, "FF9900") << "the colour outlives a rebuild";
}

TEST_F(ToolbarTest, refreshReentersItsScreenAfterTheSceneDelayAndOnlyThere)
{
    goTo(kOrders);
    toolBar::createToolbar();
    // Drops the show made by goTo, so the list holds what the refresh causes and nothing else.
    log = {};
    G.config.set("sceneDelay", 40);
    toolBar::refreshButtonPress();
    // With a sceneDelay of 40 nothing may be shown at 39; at 41 the one show must have happened.
    advance(39);
    EXPECT_TRUE(log.shows.isEmpty());
    advance(2);
    ASSERT_EQ(log.shows, QStringList{kOrders});
    EXPECT_EQ(log.params.back().value("refreshOnly"), true);
    EXPECT_EQ(log.params.back().value("recreateOrders"), false);
    // The key is read only if it exists, so both a missing "changed" and a false one pass.
    EXPECT_FALSE(G.config.contains("changed") && G.config.boolean("changed"))
        << "a refresh is no settings change";

    goTo("scenes.newSetup");
    log = {};
    toolBar::refreshButtonPress();
    // Well beyond the delay of 40, so an empty log means that no show was scheduled rather than
    // that it is still to come.
    advance(100);
    EXPECT_TRUE(log.shows.isEmpty());

    goTo(kArchive);
    log = {};
    // Puts a task into InitThread that suspends at its yield, so the refresh finds an
    // initialisation under way. The lambda captures nothing, because the closure is gone at the
    // end of the statement while the coroutine may still be suspended.
    G.InitThread = [](bool) -> plat::Task { co_await plat::yield(); }(true);
    toolBar::refreshButtonPress();
    advance(100);
    EXPECT_TRUE(log.shows.isEmpty()) << "nothing while a start-up or re-initialisation runs";
}

TEST_F(ToolbarTest, hideAndShowMakeTheWholeBarTransparentAndBack)
{
    toolBar::createToolbar();
    toolBar::hide();
    // Hiding the bar works through its opacity, so the visibility of the single buttons is left
    // alone and need not be restored by show.
    EXPECT_EQ(bar()->opacity(), 0);
    toolBar::show();
    EXPECT_EQ(bar()->opacity(), 1);
    toolBar::toggleVisible(bar()->setupButton);
    EXPECT_FALSE(bar()->setupButton->isVisible());
    // Passes by not crashing: a null item must be accepted, as pegButton is null on a bar without
    // pegging.
    toolBar::toggleVisible(nullptr, true);
}

TEST_F(ToolbarTest, renderedBarIsReadable)
{
    goTo(kOrders);
    toolBar::createToolbar();
    toolBar::showButtonsFor(ButtonSet::Orders);
    toolBar::togglePressed(toolBar::Mode::Finish, true);
    // Distinct numbers instead of the initial "0", so that finding "12" on the stage proves the
    // new text was drawn.
    G.countTiles.liveStatTxt->setText("12");
    G.countTiles.pegStatTxt->setText("3");
    bar()->highlightBar->show();
    const QImage img = renderStage(QSize(640, 960));
    saveScreen(img, "toolbar-orders");
    // The bar stands on the right edge in theme colour 4.
    const QPointF barBg(G.screenWidth - 1, G.screenHeight - 60);
    // Sampled one unit inside the right edge of the screen. The array counts from zero, so colour
    // 4 has index 3.
    EXPECT_TRUE(near(colourAtContent(img, barBg), G.themeColors[3].color()));
    EXPECT_TRUE(stageShowsText("FINISH"));
    EXPECT_TRUE(stageShowsText("12"));
}

} // namespace
