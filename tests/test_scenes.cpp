/*
 * Tests how the scene manager shows, loads and removes screens, and the headings and backgrounds
 * it builds for them. ProbeScene plays the screens: registered under the names a test needs, it
 * records its phases in a SceneLog and reports its show to the manager. Tests act through sceneMan
 * and then compare the manager's own list with what plat::director() holds, along with G.state and
 * the input gate G.BLOCK_INPUT. A change with kNow has the new screen current on return, while one
 * with a duration finishes only as the virtual clock is moved on.
 */
#include "globals.h"
#include "modules/controlPanel/state.h"
#include "platform/anim.h"
#include "platform/device.h"
#include "platform/display.h"
#include "platform/scene.h"
#include "platform/stage.h"
#include "scenes/sceneManager.h"
#include "scenetouch.h"
#include "support/fixture.h"

#include <QGraphicsScene>

using namespace plvtest;

namespace {

// Keyed by screen name and kept outside the screens, so counts go on when a screen is destroyed
// and built again. Reading a name that was never recorded gives 0. Of the parameters only those of
// the latest call are kept.
struct SceneLog {
    std::map<QString, int> creates;
    std::map<QString, int> shows;
    std::map<QString, int> destroys;
    std::map<QString, QVariantMap> createParams;
    std::map<QString, QVariantMap> showParams;
};

// A screen that follows the program's screen pattern and records its phases.
class ProbeScene : public plat::Scene {
public:
    // The log is not owned and has to outlive the scene, because destroy() still writes to it.
    explicit ProbeScene(SceneLog *log) : m_log(log) {}
    void create(const QVariantMap &params) override
    {
        ++m_log->creates[name()];
        m_log->createParams[name()] = params;
        auto *bg = sceneMan::newBackground({.colour = {}, .strokeColor = {}, .strokeWidth = 0});
        // As a child of the view, the background goes when the view goes.
        bg->setParentItem(view());
        // Set here as well as in show(), so a screen that is loaded but not shown also writes its
        // name.
        G.state.thisScene = name();
    }
    void show(Phase phase, const QVariantMap &params) override
    {
        // Only the finished phase is recorded, so one visit counts as one show.
        if (phase != Phase::Did)
            return;
        ++m_log->shows[name()];
        m_log->showParams[name()] = params;
        G.state.thisScene = name();
        // The manager opens the input gate on this report. Without it G.BLOCK_INPUT would stay
        // true after the change.
        sceneMan::callBack(name(), QStringLiteral("DIDSHOW"));
    }
    void hide(Phase phase, const QVariantMap &) override
    {
        // Written once the screen is fully hidden. The manager reads it to find a left screen that
        // has to be removed.
        if (phase == Phase::Did)
            G.state.lastScene = name();
    }
    void destroy() override { ++m_log->destroys[name()]; }

private:
    SceneLog *m_log;
};

class SceneManagerTest : public PlatformTest {
protected:
    void probe(std::initializer_list<const char *> names)
    {
        // The director calls the factory each time it has to build the screen, so a visit after a
        // removal gets a new ProbeScene with the same log. Registering alone builds nothing.
        for (const char *n : names)
            plat::director().registerScene(QString::fromLatin1(n), [this] { return std::make_unique<ProbeScene>(&log); });
    }
    SceneLog log;
};

// It has no "params" entry, which the parameter test relies on to see what is handed on in its
// absence.
const sceneMan::SceneOptions kNow{{QStringLiteral("time"), 0}};

} // namespace

TEST_F(SceneManagerTest, destroyOnExitScreenGoesWhenLeftAndIsBuiltAnewOnItsNextVisit)
{
    probe({"scenes.orders", "scenes.orderSummary"});
    sceneMan::gotoScene("scenes.orders", kNow);
    sceneMan::gotoScene("scenes.orderSummary", kNow);
    EXPECT_TRUE(sceneMan::checkSceneExists("scenes.orderSummary"));

    sceneMan::gotoScene("scenes.orders", kNow);
    // Both records are asked, the manager's list and the director's scenes, since they have to
    // agree after a removal.
    EXPECT_FALSE(sceneMan::checkSceneExists("scenes.orderSummary"));
    EXPECT_FALSE(plat::director().exists("scenes.orderSummary"));
    EXPECT_EQ(log.destroys["scenes.orderSummary"], 1);
    // The orders screen was left once too but is not of the kind that goes on exit.
    EXPECT_TRUE(sceneMan::checkSceneExists("scenes.orders"));

    sceneMan::gotoScene("scenes.orderSummary", kNow);
    EXPECT_EQ(log.creates["scenes.orderSummary"], 2);
    EXPECT_TRUE(sceneMan::checkSceneExists("scenes.orderSummary"));
}

TEST_F(SceneManagerTest, goingToTheCurrentDestroyOnExitScreenShowsItAgainAndKeepsIt)
{
    probe({"scenes.orderSummary"});
    sceneMan::gotoScene("scenes.orderSummary", kNow);
    // The screen is both the one left and the one opened. Treating it as left would destroy the
    // very screen about to be shown.
    sceneMan::gotoScene("scenes.orderSummary", kNow);
    EXPECT_EQ(log.shows["scenes.orderSummary"], 2);
    EXPECT_EQ(log.creates["scenes.orderSummary"], 1);
    EXPECT_EQ(plat::director().currentName(), "scenes.orderSummary");
    EXPECT_TRUE(plat::director().exists("scenes.orderSummary"));
}

TEST_F(SceneManagerTest, loadWhileLastSceneNamesALeftDestroyOnExitScreenRemovesIt)
{
    probe({"scenes.orderSummary", "scenes.archive"});
    // With the blank screen current, the order summary is only loaded and never hidden, so
    // lastScene has to be set by hand below.
    sceneMan::gotoScene("scenes.null", kNow);
    sceneMan::loadScene("scenes.orderSummary", kNow);
    // As the screen's own hide would have recorded it.
    G.state.lastScene = "scenes.orderSummary";

    // A load also clears away the left screen that lastScene names, though the current screen does
    // not change.
    sceneMan::loadScene("scenes.archive", kNow);
    EXPECT_FALSE(sceneMan::checkSceneExists("scenes.orderSummary"));
    EXPECT_FALSE(plat::director().exists("scenes.orderSummary"));
    EXPECT_EQ(G.state.lastScene, "scenes.orderSummary") << "the blank screen is never recorded as the last one";
    EXPECT_EQ(plat::director().currentName(), "scenes.null");
}

TEST_F(SceneManagerTest, backIconGoesToTheFixedParentOrTheLastScreen)
{
    struct Row {
        const char *page;
        const char *last;
        const char *target;
    };
    // The toolbar setup has a fixed parent, so it leads to the layout menu even when reached from
    // the orders. The clock page has none and returns to whichever screen came last.
    const Row rows[] = {
        {"scenes.cpToolbarSetup", "scenes.orders", "scenes.cpLayoutMenu"},
        {"scenes.cpToolbarSetup", "scenes.cpLayoutMenu", "scenes.cpLayoutMenu"},
        {"scenes.cpLayoutMenu", "scenes.cpClock", "scenes.newSetup"},
        {"scenes.cpTicketVisualMenu", "scenes.orders", "scenes.newSetup"},
        {"scenes.colorTicketsMenu", "scenes.orders", "scenes.newSetup"},
        {"scenes.cpUserOptions", "scenes.orders", "scenes.newSetup"},
        {"scenes.cpThemes", "scenes.orders", "scenes.newSetup"},
        {"scenes.newSetup", "scenes.archive", "scenes.orders"},
        {"scenes.cpClock", "scenes.cpLayoutMenu", "scenes.cpLayoutMenu"},
        {"scenes.cpClock", "scenes.orders", "scenes.orders"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(sceneMan::backTarget(r.page, r.last), r.target) << r.page << " reached from " << r.last;
}

TEST_F(SceneManagerTest, tappingTheBackIconOfTheToolbarSetupReachedFromOrdersOpensTheLayoutMenu)
{
    probe({"scenes.orders", "scenes.cpToolbarSetup", "scenes.cpLayoutMenu"});
    sceneMan::gotoScene("scenes.orders", kNow);
    sceneMan::gotoScene("scenes.cpToolbarSetup", kNow);
    // ProbeScene builds no heading, so the test makes one while the page is current and hangs it
    // in the page's view, where a tap can reach it.
    sceneMan::PageHeading *heading = sceneMan::newPageHeading("Toolbar");
    heading->setParentItem(plat::director().scene("scenes.cpToolbarSetup")->view());
    ASSERT_NE(heading->back, nullptr);

    ConsoleCapture console;
    tap(centreOf(heading->back));
    // Lets the change finish, so that the new screen has reported and the gate is open again.
    advance(1);
    EXPECT_EQ(plat::director().currentName(), "scenes.cpLayoutMenu");
    // The last screen was the orders, so the fixed parent had to take its place, and that is
    // logged.
    EXPECT_TRUE(console.has("WARNING: Overridden last scene"));
    EXPECT_FALSE(G.BLOCK_INPUT);
}

TEST_F(SceneManagerTest, removeAllScenesLeavesOnlyTheBlankScreen)
{
    probe({"scenes.orders", "scenes.archive", "scenes.cpClock"});
    sceneMan::gotoScene("scenes.null", kNow);
    sceneMan::loadScene("scenes.orders", kNow);
    sceneMan::loadScene("scenes.archive", kNow);
    sceneMan::gotoScene("scenes.cpClock", kNow);
    sceneMan::removeAllScenes();
    // Covers both kinds at once: two screens that were only loaded and the one that was current.
    EXPECT_EQ(G.sceneIndex, QStringList{"scenes.null"});
    EXPECT_TRUE(plat::director().exists("scenes.null"));
    for (const char *gone : {"scenes.orders", "scenes.archive", "scenes.cpClock"})
        EXPECT_FALSE(plat::director().exists(gone)) << gone;
}

TEST_F(SceneManagerTest, paramsReachTheScreenAsTheCallerGaveThem)
{
    // A screen gets its create parameters only when it is built, so each case uses a name not
    // visited before.
    probe({"scenes.a", "scenes.b", "scenes.c", "scenes.d"});
    const QVariantMap mine{{"recreateOrders", true}};

    sceneMan::gotoScene("scenes.a", {{"time", 0}, {"params", mine}});
    // gotoScene unwraps "params" and hands on just that record, to create and show alike.
    EXPECT_EQ(log.createParams["scenes.a"], mine);
    EXPECT_EQ(log.showParams["scenes.a"], mine);

    sceneMan::gotoScene("scenes.b", kNow);
    EXPECT_EQ(log.showParams["scenes.b"], kNow) << "without params the whole options record is handed on";

    sceneMan::loadScene("scenes.c", {{"time", 0}, {"params", mine}});
    // loadScene does not unwrap: the screen gets the options record with "params" still inside it.
    EXPECT_EQ(log.createParams["scenes.c"], (QVariantMap{{"time", 0}, {"params", mine}}));
    EXPECT_EQ(log.shows["scenes.c"], 0);

    sceneMan::loadScene("scenes.d", kNow);
    // Without "params" the options record is put in as its own "params", giving a time of 0 on the
    // outside and again on the inside.
    EXPECT_EQ(log.createParams["scenes.d"], (QVariantMap{{"time", 0}, {"params", kNow}}));
}

TEST_F(SceneManagerTest, inputGateHeldFromTheChangeUntilTheScreenReportsItsShowAndRunningAnimationsStop)
{
    probe({"scenes.orders"});
    auto *sliding = new plat::RectItem(0, 0, 10, 10, plat::stage().screenLayer());
    plat::AnimProps props;
    props.x = 100;
    plat::AnimOptions options;
    // The clock has not moved when the slide is checked again, so only the change of screen can
    // have stopped it.
    options.time = 1000;
    const plat::AnimId slide = plat::anim::to(sliding, props, options);
    ASSERT_TRUE(plat::anim::isRunning(slide));
    sceneMan::gotoScene("scenes.orders", {{"time", 400}});
    EXPECT_FALSE(plat::anim::isRunning(slide));
    EXPECT_TRUE(G.BLOCK_INPUT);
    // One millisecond before the 400 ms are over, the screen has not reported its show yet and
    // touches stay blocked.
    advance(399);
    EXPECT_TRUE(G.BLOCK_INPUT);
    advance(1);
    EXPECT_FALSE(G.BLOCK_INPUT);

    sceneMan::loadScene("scenes.archive", kNow);
    EXPECT_FALSE(G.BLOCK_INPUT) << "a load leaves the gate alone";

    sceneMan::gotoScene("scenes.null", kNow);
    // Far more time than the change needs, which shows that the gate opens on a report and not
    // after a delay.
    advance(1000);
    EXPECT_TRUE(G.BLOCK_INPUT) << "the blank screen never reports";
    EXPECT_EQ(G.state.thisScene, "scenes.null");
    EXPECT_NE(itemNamed("Scene Background for scenes.null"), nullptr);
}

TEST_F(SceneManagerTest, changeToAScreenThatDoesNotExistKeepsTheCurrentOneAndItsInput)
{
    probe({"scenes.orders"});
    sceneMan::gotoScene("scenes.orders", kNow);
    advance(1);
    ASSERT_FALSE(G.BLOCK_INPUT);
    // No screen is registered under this name, so none would ever send the report that opens the
    // gate.
    sceneMan::gotoScene("scenes.noSuchPage", kNow);
    advance(1000);
    EXPECT_EQ(plat::director().currentName(), "scenes.orders");
    EXPECT_FALSE(G.BLOCK_INPUT) << "the toolbar must not stay dead";
    EXPECT_FALSE(sceneMan::checkSceneExists("scenes.noSuchPage"));
}

TEST_F(SceneManagerTest, existenceFollowsRemovalAndTheNextVisit)
{
    probe({"scenes.cpClock"});
    sceneMan::gotoScene("scenes.cpClock", kNow);
    sceneMan::removeScene("scenes.cpClock");
    EXPECT_FALSE(sceneMan::checkSceneExists("scenes.cpClock"));
    // Removing a screen that is already gone must do nothing, and must not hinder the load after
    // it.
    sceneMan::removeScene("scenes.cpClock");
    sceneMan::loadScene("scenes.cpClock", kNow);
    EXPECT_TRUE(sceneMan::checkSceneExists("scenes.cpClock"));
    EXPECT_EQ(log.creates["scenes.cpClock"], 2);
}

TEST_F(SceneManagerTest, oldSetupNamesLeadToTheControlPanel)
{
    probe({"scenes.newSetup"});
    ConsoleCapture console;
    // Only the new name is registered, so arriving there proves that the old one was replaced
    // before the director was asked.
    sceneMan::gotoScene("scenes.setup", kNow);
    EXPECT_EQ(plat::director().currentName(), "scenes.newSetup");
    EXPECT_TRUE(console.has("WARNING: OVERRIDING CALL TO SCENES.SETUP!"));
}

TEST_F(SceneManagerTest, headingCarriesTheRoleSuffixAndTurnsYellowOnlyOnLockableScreens)
{
    probe({"scenes.cpUserOptions", "scenes.cpThemes", "scenes.cpClock"});
    // The three pages differ in what this state does to them: the user options get the suffix but
    // stay grey, the themes get the suffix and turn yellow, the clock gets neither. The role's
    // name is put in capitals.
    cpanel::moduleState().currentRoleIsEditing = true;
    cpanel::moduleState().currentRoleNameUnlocked = QStringLiteral("Admin");
    const QString suffixed = "Users - Role ADMIN Editing Locks";

    sceneMan::gotoScene("scenes.cpUserOptions", kNow);
    sceneMan::PageHeading *users = sceneMan::newPageHeading("Users");
    EXPECT_EQ(users->label->text(), suffixed);
    EXPECT_EQ(users->background->fillColor(), plat::rgbF(0.8, 0.8, 0.8));
    plat::destroyItem(users);

    sceneMan::gotoScene("scenes.cpThemes", kNow);
    sceneMan::PageHeading *themes = sceneMan::newPageHeading("Themes", sceneMan::BackIcon::Hide);
    EXPECT_EQ(themes->label->text(), "Themes - Role ADMIN Editing Locks");
    EXPECT_EQ(themes->background->fillColor(), plat::rgbF(1, 1, 0));
    EXPECT_EQ(themes->label->color(), plat::rgbF(0, 0, 0));
    EXPECT_EQ(themes->back, nullptr);
    EXPECT_DOUBLE_EQ(themes->background->rect().height(), 14 * 1.65);
    plat::destroyItem(themes);

    // The number of items is taken just before, so that an item built and left behind by the
    // text-only call would show.
    const int items = plat::stage().scene()->items().size();
    EXPECT_EQ(sceneMan::newPageHeadingTitle("Themes"), "Themes - Role ADMIN Editing Locks");
    EXPECT_EQ(plat::stage().scene()->items().size(), items) << "the text-only heading builds nothing";

    sceneMan::gotoScene("scenes.cpClock", kNow);
    EXPECT_EQ(sceneMan::newPageHeadingTitle("Clock"), "Clock");
}

TEST_F(SceneManagerTest, backgroundCoversTheScreenInDefaultGreyAndSwallowsTouches)
{
    int below = 0;
    auto *under = new plat::RectItem(0, 0, 50, 50, plat::stage().screenLayer());
    under->onTouch = [&](const plat::TouchEvent &e) {
        below += e.phase == plat::TouchEvent::Phase::Began ? 1 : 0;
        // True marks the touch as handled. The first tap proves that touches do reach this item,
        // so the unchanged count later is the background's doing.
        return true;
    };
    tap(QPointF(10, 10));
    ASSERT_EQ(below, 1);
    plat::RectItem *bg = sceneMan::newBackground();
    // Added to the layer after the other item, so it lies on top of it and gets the touch first.
    bg->setParentItem(plat::stage().screenLayer());
    EXPECT_EQ(plat::objectName(bg), "Scene Background");
    EXPECT_EQ(bg->fillColor(), plat::rgbF(0.9, 0.9, 0.9));
    EXPECT_EQ(bg->pen().style(), Qt::NoPen);
    EXPECT_EQ(bg->rect(), QRectF(G.screenLeft, G.screenTop, G.screenWidth, G.screenHeight));
    tap(QPointF(10, 10));
    EXPECT_EQ(below, 1);

    // Empty colours fall back to the defaults, here the dark grey of the outline. A width above 0
    // is what gives the background an outline at all.
    plat::RectItem *outlined = sceneMan::newBackground({.colour = {}, .strokeColor = {}, .strokeWidth = 2});
    EXPECT_EQ(outlined->pen().color(), plat::rgbF(0.2, 0.2, 0.2));
    EXPECT_DOUBLE_EQ(outlined->pen().widthF(), 2);
    // This one was never given a parent, so the test deletes it itself.
    delete outlined;
}
