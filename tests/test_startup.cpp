/*
 * Runs the program's start, its screen rebuilds and its shutdown against a fake device and a clock
 * that the tests advance by hand. Start-up and reInit proceed in steps: G.InitThread suspends, a
 * screen arms a poke timer once it is ready, and the poke resumes the thread. HandshakeScreen
 * plays the part of the real screens, and notes in a shared ScreenLog what was created and shown.
 * Tests then compare elapsed milliseconds, log lines, the current screen and G.BLOCK_INPUT, or
 * call onStop and read back the files. init() or reInit() only begins the work, so the clock has
 * to be advanced before results are checked.
 */
#include "app/reinit.h"
#include "app/shutdown.h"
#include "app/startup.h"
#include "globals.h"
#include "modules/dialogs.h"
#include "modules/flib.h"
#include "modules/inputDevice.h"
#include "modules/language.h"
#include "modules/network.h"
#include "modules/orderLib/backup.h"
#include "platform/device.h"
#include "platform/display.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/stage.h"
#include "platform/task.h"
#include "scenes/sceneManager.h"
#include "scenetouch.h"
#include "support/fixture.h"

#include <QFile>
#include <QHostAddress>
#include <QJsonObject>
#include <QTcpSocket>

#include <chrono>
#include <stdexcept>
#include <thread>

using namespace plvtest;

namespace {

const QString kOrders = QStringLiteral("scenes.orders");
const QString kArchive = QStringLiteral("scenes.archive");

QString hexKey(int n)
{
    // Pads to 32 hexadecimal digits: hexKey(10) gives 31 zeros and an "a", the same form as the
    // order keys in the backup files written below.
    return QStringLiteral("%1").arg(n, 32, 16, QLatin1Char('0'));
}

// Belongs to the fixture and not to a screen, so the counts run on when a rebuild destroys a
// screen and creates it again.
struct ScreenLog {
    std::map<QString, int> creates;
    std::map<QString, int> shows;
    std::map<QString, QVariantMap> createParams;
    std::vector<QString> events; // "create X" and "show X", in order
    QStringList failCreate;      // screens whose next creation throws
    QStringList failShow;        // screens whose shows throw
};

// A screen of the program's pattern. `arms` says whether it takes part in
// the start-up hand-shake, as the orders, archive and setup screens do.
class HandshakeScreen : public plat::Scene {
public:
    HandshakeScreen(ScreenLog *log, bool arms) : m_log(log), m_arms(arms) {}
    void create(const QVariantMap &params) override
    {
        // Recorded before the possible throw, so a creation that fails is counted as well.
        m_log->events.push_back("create " + name());
        ++m_log->creates[name()];
        m_log->createParams[name()] = params;
        // Takes the name off the list as it throws, so the next attempt to create the same screen
        // succeeds. failShow is different: its entries stay until a test clears them.
        if (m_log->failCreate.removeOne(name()))
            throw std::runtime_error("screen build failed");
        sceneMan::newBackground()->setParentItem(view());
        G.state.thisScene = name();
        // Only the orders and archive screens arm the poke on creation. Other screens arm it when
        // shown, so merely loading one does not resume the init thread.
        if (m_arms && (name() == kOrders || name() == kArchive))
            armInitPokeWhenReady();
    }
    void show(Phase phase, const QVariantMap &) override
    {
        if (phase != Phase::Did)
            return;
        m_log->events.push_back("show " + name());
        ++m_log->shows[name()];
        // Thrown before the poke is armed and before DIDSHOW is sent. A screen that fails here
        // gives no sign of readiness, and the rebuild has to get on without it.
        if (m_log->failShow.contains(name()))
            throw std::runtime_error("screen show failed");
        G.state.thisScene = name();
        if (m_arms)
            armInitPokeWhenReady();
        sceneMan::callBack(name(), "DIDSHOW");
    }
    void hide(Phase phase, const QVariantMap &) override
    {
        if (phase == Phase::Did)
            G.state.lastScene = name();
    }

private:
    ScreenLog *m_log;
    bool m_arms;
};

class StartupTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        auto d = std::make_unique<plat::FakeDevice>();
        // The plain pointer is taken before ownership moves to the platform; it lets the tests
        // read the window mode and the number of quit calls.
        device = d.get();
        plat::setDevice(std::move(d));
        console = std::make_unique<ConsoleCapture>();
    }
    void TearDown() override
    {
        console.reset();
        // Takes off a listener that a test may have installed, so that it does not stay on for the
        // next one.
        plat::setUnhandledErrorListener(nullptr);
        PlatformTest::TearDown();
    }
    // The factory runs for each creation, so a rebuild gets a new screen object while the log
    // pointer remains the same.
    void screens(std::initializer_list<const char *> names, bool arms = true)
    {
        for (const char *n : names)
            plat::director().registerScene(QString::fromLatin1(n),
                                           [this, arms] { return std::make_unique<HandshakeScreen>(&log, arms); });
    }
    // Advances a millisecond at a time until `done`, at most `limit` ms;
    // returns the time it took, or -1.
    qint64 advanceUntil(const std::function<bool()> &done, qint64 limit = 5000)
    {
        // The condition is tested before each step, so one that already holds gives 0 and the
        // result is exact to the millisecond. Callers compare with 0 because -1 means the limit
        // ran out.
        for (qint64 t = 0; t <= limit; ++t) {
            if (done())
                return t;
            advance(1);
        }
        return -1;
    }
    bool logged(const QString &text) const
    {
        for (const QString &entry : G.PTDEBUGLOG)
            if (entry.contains(text))
                return true;
        return false;
    }
    // Five orders drawn inside one second: the first is saved at once, the
    // others wait for the end of the second.
    void fiveOrdersInsideOneSecond()
    {
        // The saves are requested at 0, 50, 100, 150 and 200 ms. Only the first reaches the file,
        // so the helper ends with one order on disk and four still waiting. Consec numbers run
        // from 88301 to 88305.
        for (int n = 1; n <= 5; ++n) {
            oLib::OrderRecord r;
            r.orderStatus = oLib::OrderStatus::Live;
            r.consec = QString::number(88300 + n);
            G.orderData.insert(hexKey(n), r);
            // These lines give the debug log some content that a later test can look for in the
            // saved file.
            lprint(QStringLiteral("Ticket Data Received:"));
            lprint(QStringLiteral("<CONSEC>%1</CONSEC>").arg(88300 + n));
            oLib::saveOrdersAfterDrawing();
            advance(50);
        }
        ASSERT_EQ(savedOrders(), 1);
        ASSERT_TRUE(oLib::orderSavePending());
    }
    static int savedOrders()
    {
        // Saves may still be running, so the file is read only after they have finished. -1 means
        // no readable table, which is different from 0 for an empty one.
        oLib::waitForOrderSaves();
        const auto table = plat::loadTable(QStringLiteral("orders.json"));
        return table ? int(table->toObject().size()) : -1;
    }
    static QString debugLog()
    {
        return QString::fromUtf8(plat::readFile(plat::pathFor(G.debugLogFile)).value_or(""));
    }
    plat::FakeDevice *device = nullptr;
    std::unique_ptr<ConsoleCapture> console;
    ScreenLog log;
};

const sceneMan::SceneOptions kNow{{"time", 0}};

} // namespace

TEST_F(StartupTest, startUpLoadsOrdersThenArchiveThenShowsOrdersAndEndsTheStartUpASecondAfterTheNetwork)
{
    // Returns with the init thread suspended: no screen exists yet, and the first one waits for a
    // poke.
    init();
    EXPECT_TRUE(G.isStartup);
    EXPECT_EQ(device->mode, plat::WindowMode::FullScreen);
    EXPECT_TRUE(G.InitThread.isSuspended());
    EXPECT_TRUE(G.sceneIndex.isEmpty());
    EXPECT_FALSE(G.BLOCK_INPUT);

    std::map<QString, qint64> at;
    const qint64 end = advanceUntil([&] {
        const qint64 now = clock().msSinceStart();
        // Notes only the first moment at which something is true. Most of these conditions stay
        // true, and without the check each later millisecond would overwrite the time.
        auto note = [&](const QString &what, bool happened) {
            if (happened && !at.count(what))
                at[what] = now;
        };
        note("orders loaded", plat::director().exists(kOrders));
        note("archive loaded", plat::director().exists(kArchive));
        note("orders shown", plat::director().currentName() == kOrders);
        // No server socket was opened in this test, so the network step logs this warning, which
        // marks the moment it ran.
        note("network step", logged("WARNING: NOT starting network listeners... could not open server socket"));
        note("start-up over", !G.isStartup);
        return !G.isStartup;
    });
    ASSERT_GE(end, 0);
    // Each screen step waits for its poke 33 ms after the screen armed, plus
    // the fixed pauses of 125 ms and 250 ms.
    EXPECT_EQ(at["orders loaded"], 33);
    // In milliseconds since the start: orders loaded at 33, archive at 191, orders shown at 474.
    // The network step follows at 507 and the end of start-up at 1507.
    EXPECT_EQ(at["archive loaded"], 33 + 33 + 125);
    EXPECT_EQ(at["orders shown"], 33 + 33 + 125 + 33 + 250);
    EXPECT_FALSE(plat::director().exists("scenes.null"));
    EXPECT_EQ(at["network step"], at["orders shown"] + 33);
    EXPECT_EQ(at["start-up over"], at["network step"] + 1000);

    EXPECT_EQ(G.sceneIndex, (QStringList{kOrders, kArchive}));
    EXPECT_FALSE(G.BLOCK_INPUT) << "the orders screen's DIDSHOW opened the gate";
    EXPECT_TRUE(G.InitThread.isDead());
    EXPECT_FALSE(plat::clock().isActive(G.InitPokeTimer));
    EXPECT_FALSE(net::acceptPollRunning());
    EXPECT_TRUE(logged("init input devices..."));
    EXPECT_TRUE(logged("=== APP INIT END"));
    // These messages would mean that a poke came before the thread existed, after it had ended, or
    // from a timer other than the current one.
    EXPECT_FALSE(console->has("ERROR: attempted to poke"));
    EXPECT_FALSE(console->has("BAD BAD ERROR"));
}

TEST_F(StartupTest, startUpWithTheOrderPortOpenStartsTheAcceptPoll)
{
    // Port 0 lets the operating system choose a free port, so the test does not depend on a fixed
    // one.
    ASSERT_TRUE(net::openServerSocket(0));
    init();
    ASSERT_GE(advanceUntil([] { return G.InitThread.isDead(); }), 0);
    EXPECT_TRUE(net::acceptPollRunning());
    EXPECT_TRUE(logged("started network listeners"));
}

TEST_F(StartupTest, startUpWhoseOrdersScreenFailsStillStartsTheReceiverAndOpensInput)
{
    screens({"scenes.orders", "scenes.archive"});
    // The orders screen fails on its first creation and on every show. It throws before arming the
    // poke, so the thread must go on by other means, and the archive screen must still be built
    // once.
    log.failCreate = {kOrders};
    log.failShow = {kOrders};
    ASSERT_TRUE(net::openServerSocket(0));
    plat::setUnhandledErrorListener(myUnhandledErrorListener);
    init();
    ASSERT_GE(advanceUntil([] { return !G.isStartup; }), 0) << "start-up must not hang on the broken screen";
    EXPECT_TRUE(G.InitThread.isDead());
    EXPECT_TRUE(net::acceptPollRunning());
    EXPECT_FALSE(G.BLOCK_INPUT);
    EXPECT_TRUE(logged("scenes.orders did not get ready; start-up goes on"));
    EXPECT_EQ(log.creates[kArchive], 1);
}

TEST_F(StartupTest, startUpAsksAboutTheOrdersOfTheBackupBeforeTheReceiverStarts)
{
    // The file must exist before init(), because it stands for what an earlier run left behind. It
    // holds one live and one finished order.
    ASSERT_TRUE(plat::writeFileAtomic(
        plat::pathFor(QStringLiteral("orders.json")),
        R"({"0000000000000000000000000000000a":{"orderStatus":"LIVE","consec":"88231","ticketNumber":1},)"
        R"("0000000000000000000000000000000b":{"orderStatus":"FINISHED","consec":"88232","ticketNumber":2}})"));
    init();
    ASSERT_GE(advanceUntil([] { return G.InitThread.isDead(); }), 0);

    EXPECT_TRUE(stageShowsText(QStringLiteral("Restore From Backup")));
    EXPECT_TRUE(G.orderData.empty()) << "nothing is restored without OK";
    // Positions in the log stand for the order of events. If the network line never came, network
    // would stay at -1 and the comparison below would fail, since asked is at least 0 by then.
    int asked = -1;
    int network = -1;
    for (int i = 0; i < G.PTDEBUGLOG.size(); ++i) {
        if (G.PTDEBUGLOG[i].contains(QStringLiteral("orders from before the start; asking whether to restore them")))
            asked = i;
        if (G.PTDEBUGLOG[i].contains(QStringLiteral("NOT starting network listeners")))
            network = i;
    }
    ASSERT_GE(asked, 0);
    EXPECT_LT(asked, network) << "the question is asked before any order can arrive";
}

TEST_F(StartupTest, oneSecondTickRunsABackupSaveThatWasLeftWithoutItsTimer)
{
    init();
    ASSERT_GE(advanceUntil([] { return !G.isStartup; }), 0);
    G.orderData.insert(hexKey(10), oLib::OrderRecord{});
    // What a lost timer leaves: a save due, and nothing armed to run it.
    G.orderSaveDueMs = clock().msSinceStart();
    // Drops earlier output, so the save message found below must come from the second that is now
    // advanced.
    console->clear();
    advance(1000);
    EXPECT_TRUE(console->has(QStringLiteral("Saving backup of orders to file.")));
    EXPECT_FALSE(G.orderSaveDueMs);
}

TEST_F(StartupTest, startUpScreenShowsTheLogoUntilTheOrdersScreenIsUp)
{
    init();
    ASSERT_TRUE(G.startupLogo);
    EXPECT_FALSE(G.startupLogo->isNull()) << "images/ostrellogo.png is there";
    // 1000 x 320 fitted into the screen less twice the built-in toolbar size.
    EXPECT_DOUBLE_EQ(G.startupLogo->boundingRect().width(), 240);
    // 240 * 320 / 1000 is 76.8, and the expected height is the whole number below it.
    EXPECT_DOUBLE_EQ(G.startupLogo->boundingRect().height(), 76);
    EXPECT_EQ(G.startupLogo->sceneBoundingRect().center(), QPointF(160, 240));

    const QImage first = renderStage(QSize(640, 960));
    saveScreen(first, "startup-logo");
    int bright = 0;
    // The image is drawn at twice the stage size. The logo, 240 by 76 around (160, 240), therefore
    // covers x 80 to 560 and y 404 to 556, and only that area is counted.
    for (int y = 240 * 2 - 76; y < 240 * 2 + 76; ++y)
        for (int x = 80; x < 560; ++x)
            bright += first.pixelColor(x, y).lightness() > 200 ? 1 : 0;
    EXPECT_GT(bright, 2000) << "the white logo is drawn";
    EXPECT_TRUE(near(first.pixelColor(20, 20), Qt::black));

    ASSERT_GE(advanceUntil([] { return G.InitThread.isDead(); }), 0);
    const QImage shown = renderStage(QSize(640, 960));
    saveScreen(shown, "startup-orders-screen");
    // The same corner pixel was black while the logo was up, so a different colour shows that a
    // screen now lies over it.
    EXPECT_FALSE(near(shown.pixelColor(20, 20), Qt::black)) << "the orders screen covers the logo's black stage";
}

TEST_F(StartupTest, pokeHandshakeChecks)
{
    int resumes = 0;
    // Counts how often it is resumed and never ends. The body does not run until the first resume,
    // so one accepted poke gives exactly 1. The counter comes in as a parameter because a
    // parameter is copied into the coroutine frame, whereas a lambda's captures are lost with the
    // lambda object.
    auto counting = [](int *n) -> plat::Task {
        for (;;) {
            ++*n;
            co_await plat::yield();
        }
    };

    {
        SCOPED_TRACE("twoTimersArmedBeforeEitherFiresResumeOnce");
        G.InitThread = counting(&resumes);
        armInitPoke();
        // Both timers are now pending and due at the same time, but G.InitPokeTimer will hold only
        // the second. The first must be recognised as a stray by its id, and must not resume the
        // thread as well.
        const plat::TimerId stray = G.InitPokeTimer;
        armInitPoke();
        const plat::TimerId current = G.InitPokeTimer;
        advance(33);
        EXPECT_EQ(resumes, 1);
        EXPECT_TRUE(console->has("BAD BAD ERROR"));
        EXPECT_TRUE(console->has("expected timer from\t" + QString::number(current)));
        EXPECT_TRUE(console->has("got timer from\t" + QString::number(stray)));
        EXPECT_FALSE(plat::clock().isActive(stray));
        EXPECT_FALSE(plat::clock().isActive(current));
        // Long enough for six more periods of 33 ms, so a timer left running would show up as an
        // extra resume.
        advance(200);
        EXPECT_EQ(resumes, 1);
    }
    {
        SCOPED_TRACE("pokeBeforeTheThreadExistsKeepsTheTimer");
        console->clear();
        G.InitThread = plat::Task();
        armInitPoke();
        // The timer repeats: it fires at 33 and at 66 ms, reporting an error each time and staying
        // active, in case the thread is created later. The test therefore has to cancel it.
        advance(66);
        EXPECT_EQ(console->count("ERROR: attempted to poke init thread before it was even created"), 2);
        EXPECT_TRUE(plat::clock().isActive(G.InitPokeTimer));
        plat::clock().cancel(G.InitPokeTimer);
    }
    {
        SCOPED_TRACE("pokeWhileRunningDoesNothing");
        console->clear();
        // The task pokes itself while it is running. That poke must be ignored without a message
        // and must leave the timer alone, since the same timer is needed to resume the task after
        // its yield.
        auto runs = [](int *n) -> plat::Task {
            ++*n;
            armInitPoke();
            pokeInit(G.InitPokeTimer);
            co_await plat::yield();
            ++*n;
        };
        int steps = 0;
        G.InitThread = runs(&steps);
        G.InitThread.resume();
        EXPECT_EQ(steps, 1);
        EXPECT_TRUE(plat::clock().isActive(G.InitPokeTimer)) << "the running check leaves the timer";
        EXPECT_TRUE(console->lines().isEmpty());
        // The timer that was left active now fires and takes the task to its end, so steps goes
        // from 1 to 2.
        advance(33);
        EXPECT_EQ(steps, 2);
    }
    {
        SCOPED_TRACE("pokeAfterTheEndCancelsItself");
        console->clear();
        // Relies on the block before it, whose task has just run to its end. Unlike the poke
        // before creation, a poke of a finished thread cancels its timer, as nothing can be
        // waiting for it.
        ASSERT_TRUE(G.InitThread.isDead());
        armInitPoke();
        advance(33);
        EXPECT_TRUE(console->has("ERROR: attempted to poke init thread after it was DEAD"));
        EXPECT_FALSE(plat::clock().isActive(G.InitPokeTimer));
    }
}

TEST_F(StartupTest, reInitRebuildsTheScreensInFourPokesAndThreePauses)
{
    screens({"scenes.orders", "scenes.archive", "scenes.cpClock", "scenes.cpUserOptions"});
    sceneMan::loadScene(kArchive, kNow);
    sceneMan::loadScene("scenes.cpUserOptions", kNow);
    sceneMan::loadScene("scenes.cpClock", kNow);
    // Creates and shows the orders screen for the first time, so a creation count of 2 after the
    // rebuild means that it was built again once.
    sceneMan::gotoScene(kOrders, kNow);
    G.pegIndex[3] = "0123456789abcdef0123456789abcdef";

    // The request names the caller, the screen to end on, and whether to delete the orders. False
    // here turns into recreateOrders true in the parameters that the screens receive.
    reInit({"test", kOrders, false});
    EXPECT_TRUE(G.BLOCK_INPUT);
    EXPECT_TRUE(console->has("*** reInit Called From test"));
    // The call returns while the rebuild is still going on, so input is rightly blocked at this
    // point and the warning is expected.
    EXPECT_TRUE(console->has("WARNING: Got to end of ReInit and BLOCK_INPUT is still true!"));
    EXPECT_TRUE(initInProgress());

    // 4 * 33 + 3 * 10 = 162, so the rebuild must be running at 161 ms and over one millisecond
    // later.
    advance(161);
    EXPECT_TRUE(initInProgress());
    advance(1);
    EXPECT_FALSE(initInProgress()) << "4 x 33 ms pokes and 3 x 10 ms pauses";

    EXPECT_EQ(plat::director().currentName(), kOrders);
    EXPECT_FALSE(G.BLOCK_INPUT);
    EXPECT_EQ(log.creates[kOrders], 2);
    EXPECT_EQ(log.creates[kArchive], 2);
    const QVariantMap rebuild{{"time", 0}, {"params", QVariantMap{{"recreateOrders", true}}}};
    EXPECT_EQ(log.createParams[kOrders], rebuild);
    EXPECT_EQ(log.createParams[kArchive], rebuild);
    EXPECT_FALSE(plat::director().exists("scenes.cpClock")) << "listed screens are torn down";
    EXPECT_TRUE(plat::director().exists("scenes.cpUserOptions")) << "unlisted screens stay";
    EXPECT_TRUE(std::all_of(G.pegIndex.begin(), G.pegIndex.end(), [](const QString &s) { return s.isEmpty(); }));
    EXPECT_FALSE(plat::clock().isActive(G.InitPokeTimer));
}

TEST_F(StartupTest, reInitDuringAnotherRunsWithinAHundredMsAfterItWithItsOwnRequest)
{
    screens({"scenes.orders", "scenes.archive"});
    sceneMan::gotoScene(kOrders, kNow);
    reInit({"first", kOrders, false});
    // Made while the first rebuild is running, so it prints its caller and is put off. It asks for
    // the orders to be deleted, the opposite of the first, so the parameters tell which request a
    // rebuild used.
    reInit({"second", kOrders, true});
    EXPECT_EQ(console->count("*** reInit Called From second"), 1);

    const qint64 firstEnd = advanceUntil([] { return !initInProgress(); });
    ASSERT_GE(firstEnd, 0);
    EXPECT_EQ(log.createParams[kOrders].value("params").toMap().value("recreateOrders"), QVariant(true));

    const qint64 gap = advanceUntil([] { return initInProgress(); });
    ASSERT_GE(gap, 0);
    EXPECT_LE(gap, 100);
    ASSERT_GE(advanceUntil([] { return !initInProgress(); }), 0);
    // One creation from gotoScene, one from the first rebuild and one from the deferred one.
    EXPECT_EQ(log.creates[kOrders], 3);
    EXPECT_EQ(log.createParams[kOrders].value("params").toMap().value("recreateOrders"), QVariant(false))
        << "the deferred request keeps its deleteOrders";
    EXPECT_GE(console->count("*** reInit Called From second"), 2) << "every retry prints its caller";
    EXPECT_FALSE(G.BLOCK_INPUT);
}

TEST_F(StartupTest, reInitTargets)
{
    struct Row {
        const char *edge;
        const char *shownBefore;
        const char *requested;
        const char *endsOn;
    };
    // An empty request means the screen shown at the time. The restore screen is not returned to,
    // and a name that was never registered ends on the orders screen.
    const Row rows[] = {
        {"defaultTargetIsTheCurrentScreen", "scenes.cpLayoutMenu", "", "scenes.cpLayoutMenu"},
        {"doNotRestoreScreenGivesOrders", "scenes.restoreBackup", "", "scenes.orders"},
        {"requestedScreenWins", "scenes.orders", "scenes.cpToolbarSetup", "scenes.cpToolbarSetup"},
        {"screenThatArmsNothingStillEndsTheRebuild", "scenes.orders", "scenes.cpTimerOptions",
         "scenes.cpTimerOptions"},
        {"unknownScreenFallsBackToOrders", "scenes.orders", "scenes.noSuchPage", "scenes.orders"},
    };
    screens({"scenes.orders", "scenes.archive", "scenes.cpLayoutMenu", "scenes.restoreBackup",
             "scenes.cpToolbarSetup"});
    // Registered without the hand-shake, so showing it arms no poke and the rebuild has to end in
    // another way.
    screens({"scenes.cpTimerOptions"}, false);
    for (const Row &r : rows) {
        SCOPED_TRACE(r.edge);
        sceneMan::gotoScene(r.shownBefore, kNow);
        reInit({r.edge, r.requested, false});
        ASSERT_GE(advanceUntil([] { return !initInProgress(); }), 0);
        EXPECT_EQ(plat::director().currentName(), r.endsOn);
        EXPECT_FALSE(G.BLOCK_INPUT);
        EXPECT_FALSE(plat::clock().isActive(G.InitPokeTimer));
    }
}

TEST_F(StartupTest, failedScreenInAReInitIsLoggedAndLeavesOrdersShownWithInputOpen)
{
    struct Row {
        const char *edge;
        std::function<void(ScreenLog &)> breakIt;
        const char *target;
    };
    const Row rows[] = {
        {"ordersScreenFailsToBuild", [](ScreenLog &l) { l.failCreate = {kOrders}; }, "scenes.orders"},
        {"archiveScreenFailsToBuild", [](ScreenLog &l) { l.failCreate = {kArchive}; }, "scenes.orders"},
        {"targetScreenFailsToShow", [](ScreenLog &l) { l.failShow = {"scenes.cpLayoutMenu"}; },
         "scenes.cpLayoutMenu"},
    };
    screens({"scenes.orders", "scenes.archive", "scenes.cpLayoutMenu"});
    plat::setUnhandledErrorListener(myUnhandledErrorListener);
    for (const Row &r : rows) {
        SCOPED_TRACE(r.edge);
        sceneMan::gotoScene(kOrders, kNow);
        // A "did not get ready" line from the row before would otherwise satisfy the check for
        // this one.
        G.PTDEBUGLOG.clear();
        // Set only after gotoScene, which could otherwise run into the planned failure before the
        // rebuild begins.
        r.breakIt(log);
        reInit({r.edge, r.target, false});
        ASSERT_GE(advanceUntil([] { return !initInProgress(); }, 2000), 0) << "the rebuild must not hang";
        EXPECT_EQ(plat::director().currentName(), kOrders);
        EXPECT_FALSE(G.BLOCK_INPUT);
        EXPECT_TRUE(logged("did not get ready; going to the orders screen"));
        EXPECT_TRUE(plat::director().exists(kArchive));
        log.failCreate.clear();
        log.failShow.clear();

        // After a failed rebuild a second one with the faults removed must work as usual, which
        // shows that no blocked input or half-finished thread was left behind.
        console->clear();
        reInit({"after", kOrders, false});
        ASSERT_GE(advanceUntil([] { return !initInProgress(); }), 0);
        EXPECT_EQ(plat::director().currentName(), kOrders);
        EXPECT_FALSE(G.BLOCK_INPUT);
        // Covers three periods of the poke timer, so one that had been left active would report
        // that it poked a dead thread.
        advance(100);
        EXPECT_FALSE(console->has("ERROR: attempted to poke"));
    }
}

TEST_F(StartupTest, windowModeSwitchRemovesUnlistedScreensAndIsRefusedWhileRebuilding)
{
    screens({"scenes.orders", "scenes.archive", "scenes.cpUserOptions"});
    init();
    EXPECT_EQ(device->mode, plat::WindowMode::FullScreen);

    // Start-up counts as an init in progress, so the key is refused and the window stays as it is.
    // The last value in the event marks a repeat from a held key, which is ignored further down.
    plat::input().dispatchKey({"f11", "down", false});
    EXPECT_TRUE(console->has("NOT toggling fullscreen because we are already trying to!"));
    EXPECT_EQ(device->mode, plat::WindowMode::FullScreen);
    ASSERT_GE(advanceUntil([] { return !initInProgress(); }), 0);
    sceneMan::loadScene("scenes.cpUserOptions", kNow);

    plat::input().dispatchKey({"f11", "down", true});
    EXPECT_EQ(device->mode, plat::WindowMode::FullScreen) << "a held key does not toggle again";
    plat::input().dispatchKey({"f11", "down", false});
    EXPECT_EQ(device->mode, plat::WindowMode::Normal);
    EXPECT_TRUE(initInProgress());
    ASSERT_GE(advanceUntil([] { return !initInProgress(); }), 0);
    // The rebuild after a change of window mode removes this screen too, while a plain reInit
    // leaves it in place.
    EXPECT_FALSE(plat::director().exists("scenes.cpUserOptions"));
    EXPECT_EQ(plat::director().currentName(), kOrders);
    EXPECT_FALSE(G.BLOCK_INPUT);
}

TEST_F(StartupTest, resumeWarnsUntilTheWarningHasBeenAnsweredAndLogsHowLongItWasAway)
{
    // No suspend came before, so this event must neither warn nor log a resume.
    onSystemEvent({"applicationResume"});
    EXPECT_FALSE(stageShowsText("WARNING!")) << "becoming active at start is no resume";
    EXPECT_FALSE(logged("Application Resumed"));

    const qint64 start = clock().epochSeconds();
    onSystemEvent({"applicationSuspend"});
    // Moves the wall clock on by 5400 seconds, which is the hour and a half expected in the log
    // line.
    clock().setEpochStart(start + 5400);
    onSystemEvent({"applicationResume"});
    EXPECT_TRUE(logged("Application Resumed by user, was suspended for 01:30:00 (h:m:s)"));
    EXPECT_TRUE(stageShowsText("WARNING!"));
    EXPECT_TRUE(logged("Resetting Session Time") || logged("Checked Session Time"));

    QGraphicsItem *ok = itemNamed("Alert Button " + language::text(124));
    ASSERT_NE(ok, nullptr);
    tap(centreOf(ok));
    // Carries out the pending deletions, so the alert has left the stage before its text is looked
    // for.
    flushDeletes();
    EXPECT_TRUE(G.suspendWarningPressed);
    EXPECT_FALSE(stageShowsText("WARNING!"));

    G.PTDEBUGLOG.clear();
    // The clock is not moved this time, so the logged duration is zero. The length is still
    // logged, but the warning stays away because it has been answered.
    onSystemEvent({"applicationSuspend"});
    onSystemEvent({"applicationResume"});
    EXPECT_FALSE(stageShowsText("WARNING!"));
    EXPECT_TRUE(logged("was suspended for 00:00:00 (h:m:s)"));
}

TEST_F(StartupTest, unhandledErrorIsLoggedSavedAndRestartsOnlyAStoppedReceiver)
{
    ASSERT_TRUE(net::openServerSocket(0));
    plat::setUnhandledErrorListener(myUnhandledErrorListener);

    // Thrown from a timer callback, where no caller in the test can catch it, so it ends up in the
    // listener.
    plat::clock().once(10, [](plat::TimerId) { throw std::runtime_error("ticket drawing failed"); });
    advance(10);
    EXPECT_TRUE(console->has("Not handling the unhandled error\tticket drawing failed"));
    EXPECT_TRUE(plat::fileExists(plat::pathFor(G.debugLogFile))) << "the log was saved";
    EXPECT_FALSE(net::acceptPollRunning()) << "before the network step nothing is restarted";

    // Set by hand because init() is not run here. The listener may restart the accept poll only
    // once the network step has been reached; the socket alone, open since the start of the test,
    // is not enough.
    G.networkStarted = true;
    plat::reportUnhandledError("later failure", "in test");
    EXPECT_TRUE(net::acceptPollRunning());
    EXPECT_TRUE(console->has("WARNING: network listener timer was in state cancelled, restart that!"));

    QTcpSocket till;
    till.connectToHost(QHostAddress::LocalHost, net::serverPort());
    // A real connection needs the event loop to turn, while the poll depends on the test clock, so
    // each round of waiting also advances a millisecond.
    ASSERT_TRUE(spinUntil([this] {
        advance(1);
        return net::readingTill();
    }));
    EXPECT_TRUE(net::acceptPollRunning()) << "other tills are taken while one is read";
    // Compared with the count after the next error, which must not grow while the poll is running.
    const int restarts = console->count("restart that!");
    plat::reportUnhandledError("failure while a till is read", "in test");
    EXPECT_TRUE(net::acceptPollRunning());
    EXPECT_EQ(console->count("restart that!"), restarts) << "a running poll is not started again";
    till.abort();
}

TEST_F(StartupTest, commStateAndConsolidationFlag)
{
    // An empty optional leaves that state as it is and logs nothing, whereas false is set and
    // logged.
    SetCommState({.inComms = true, .inBackgroundComms = std::nullopt, .inPrinterComms = false});
    EXPECT_TRUE(G.inComms);
    EXPECT_FALSE(G.inPrinterComms);
    EXPECT_TRUE(logged("setting inComms to true"));
    EXPECT_TRUE(logged("setting inPrinterComms to false"));
    EXPECT_FALSE(logged("setting inBackgroundComms"));
    // 2, 3 and 6 have the bit of value 2 set (10, 11 and 110 in binary); 0 and 4 do not.
    for (auto [flags, on] : {std::pair{0, false}, {2, true}, {3, true}, {4, false}, {6, true}})
        EXPECT_EQ(checkConsolidation(flags), on) << flags;
}

// -- the end of the run --

TEST_F(StartupTest, stopRequestIsLoggedAndQuitsTheEventLoop)
{
    // A stop takes two calls: a request makes the event loop quit, and the end of the loop then
    // comes in as a call of its own, as the tests below play it through.
    onStop(plat::StopKind::Request, QStringLiteral("SIGTERM"));
    EXPECT_EQ(device->quitCalls, 1);
    EXPECT_TRUE(console->has(QStringLiteral("WARNING: asked to stop by SIGTERM; saving and quitting")));
}

TEST_F(StartupTest, endOfTheEventLoopSavesTheWaitingOrdersAndWritesTheLog)
{
    fiveOrdersInsideOneSecond();
    onStop(plat::StopKind::EventLoopEnd, QStringLiteral("quit"));
    // The first order was on disk already; the four that were waiting must have been written
    // without the second running out.
    EXPECT_EQ(savedOrders(), 5);
    EXPECT_FALSE(oLib::orderSavePending());
    const QString written = debugLog();
    for (int n = 1; n <= 5; ++n)
        EXPECT_TRUE(written.contains(QStringLiteral("<CONSEC>%1</CONSEC>").arg(88300 + n))) << n;
    EXPECT_TRUE(written.contains(QStringLiteral("WARNING: System event name and type: system applicationExit")));
    EXPECT_EQ(device->quitCalls, 0) << "the loop has ended already";
}

TEST_F(StartupTest, settingsAndCachedFilesStillBeingWrittenAreOnDiskAfterTheStop)
{
    // Makes each write take 100 ms, so both files are still being written when the stop arrives.
    // The error and owner-only arguments are passed on, so the write is otherwise the normal one.
    plat::setFileWriteFunction([](const QString &path, const QByteArray &data, bool ownerOnly, QString *error) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // a slow disk
        return plat::writeFileAtomic(path, data, error, ownerOnly);
    });
    G.config.set(QStringLiteral("columns"), 7);
    fLib::saveConfig();
    const QString cached = plat::pathFor(QStringLiteral("depts.xml"), plat::Dir::Caches);
    plat::writeFileLater(cached, "<PROGRAMDATA/>");
    onStop(plat::StopKind::Request, QStringLiteral("SIGTERM"));
    onStop(plat::StopKind::EventLoopEnd, QStringLiteral("quit"));
    QFile config(plat::pathFor(G.configFile));
    // Opened without waiting first: onStop must have finished the writing before it returned.
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    EXPECT_EQ(plat::jsonDecode(config.readAll())->toObject().value(QStringLiteral("columns")).toInt(), 7);
    QFile cache(cached);
    ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
    EXPECT_EQ(cache.readAll(), QByteArray("<PROGRAMDATA/>"));
}

TEST_F(StartupTest, endOfTheSessionSavesAndCarriesOn)
{
    fiveOrdersInsideOneSecond();
    onStop(plat::StopKind::SessionEnding, QStringLiteral("session end"));
    EXPECT_EQ(savedOrders(), 5);
    EXPECT_TRUE(debugLog().contains(QStringLiteral("WARNING: the session is ending")));
    EXPECT_EQ(device->quitCalls, 0) << "the session may still be cancelled";
}

TEST_F(StartupTest, restoreBeingDrawnIsNotSavedOverButTheLogIsWritten)
{
    fiveOrdersInsideOneSecond();
    oLib::waitForOrderSaves();
    const QByteArray before = plat::readFile(plat::pathFor(QStringLiteral("orders.json"))).value_or("");
    // Four orders are still waiting to be saved, so without this flag the stop would rewrite the
    // file. With it the bytes must stay the same, while the debug log is written all the same.
    G.restoringBackup = true;
    onStop(plat::StopKind::EventLoopEnd, QStringLiteral("quit"));
    EXPECT_EQ(plat::readFile(plat::pathFor(QStringLiteral("orders.json"))).value_or(""), before);
    EXPECT_TRUE(debugLog().contains(QStringLiteral("WARNING: a restore is being drawn")));
}

TEST_F(StartupTest, stopEarlyInTheStartUpLeavesTheBackupFromBeforeIt)
{
    const QByteArray backup = R"({"0000000000000000000000000000000a":{"orderStatus":"LIVE","consec":"88231"}})";
    ASSERT_TRUE(plat::writeFileAtomic(plat::pathFor(QStringLiteral("orders.json")), backup));
    init();
    // Past the first poke at 33 ms but well before the network step, so no order has been taken
    // in. Saving the empty order list now would wipe out the backup that the user has not yet been
    // asked about.
    advance(40); // the first screen step, long before the backup is offered
    onStop(plat::StopKind::Request, QStringLiteral("SIGTERM"));
    onStop(plat::StopKind::EventLoopEnd, QStringLiteral("quit"));
    EXPECT_EQ(plat::readFile(plat::pathFor(QStringLiteral("orders.json"))).value_or(""), backup);
    EXPECT_TRUE(console->has("No orders since the start; the order backup is left as it is"));
}

TEST_F(StartupTest, bumpBarKeysDoNothingFromTheTearDownOfARebuildUntilItsScreenHasShown)
{
    screens({"scenes.orders", "scenes.archive", "scenes.cpLayoutMenu"});
    plat::setUnhandledErrorListener(myUnhandledErrorListener);
    // This test does not go through init(), so key handling has to be started here.
    inputDevices::start();
    auto home = [] {
        plat::input().dispatchKey({"i", "down"});
        plat::input().dispatchKey({"i", "up"});
    };
    const struct {
        const char *edge;
        const char *target;
        bool failsToShow;
    } rows[] = {
        {"toTheOrdersScreen", "scenes.orders", false},
        {"toASettingsPage", "scenes.cpLayoutMenu", false},
        {"toAPageThatFailsToShow", "scenes.cpLayoutMenu", true},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.edge);
        sceneMan::gotoScene(kOrders, kNow);
        if (r.failsToShow)
            log.failShow = {r.target};
        // Reading a name that is not in the map yet adds it with 0, so the first row for a screen
        // starts from zero.
        const int shownBefore = log.shows[r.target];
        reInit({r.edge, r.target, false});
        // Waits until the rebuild has actually begun to take the screens down, as that is when
        // keys must start to be ignored.
        ASSERT_GE(advanceUntil([] { return G.rebuildingScreens; }, 100), 0);
        EXPECT_FALSE(plat::director().exists("scenes.cpLayoutMenu")) << "the tear-down has begun";
        console->clear();
        home();
        EXPECT_TRUE(console->has("IGNORING KEY INPUT DURING REBUILD i"));
        EXPECT_FALSE(console->has("Home Button was pressed"));

        ASSERT_GE(advanceUntil([] { return !G.rebuildingScreens; }, 2000), 0) << "the rebuild must not hang";
        // Left out for the failing page: its show is counted before it throws, so the number would
        // not prove that the page came up.
        if (!r.failsToShow) {
            EXPECT_EQ(log.shows[r.target], shownBefore + 1) << "keys wait for the screen the rebuild ends on";
        }
        // Whichever screen the rebuild ended on, including the fallback after a failure, the same
        // key must work again.
        ASSERT_GE(advanceUntil([] { return !initInProgress(); }), 0);
        console->clear();
        home();
        EXPECT_TRUE(console->has("INPUT DEVICE Home Button was pressed"));
        log.failShow.clear();
    }
}
