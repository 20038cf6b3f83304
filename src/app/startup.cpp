/*
 * Brings the program up and keeps its run frame going. `startProgram` resets the shared state,
 * opens the order socket and hooks the listeners, then `init` loads the settings and creates the
 * coroutine `initSteps`, which builds the screens one at a time. After a screen step the coroutine
 * yields, and a repeating timer resumes it through `pokeInit` once the screen has armed that
 * timer. Timer, coroutine and awaited scene live in `G`, so the screens and the window-size code
 * can see whether a start-up is under way. Input devices, the restore offer and the network follow
 * the screens in that order. The rest handles suspend, resume and unhandled errors.
 */
#include "app/startup.h"

#include "app/dates.h"
#include "app/progdatasync.h"
#include "app/reinit.h"
#include "app/session.h"
#include "app/shutdown.h"
#include "app/windowsize.h"
#include "globals.h"
#include "modules/controlPanel.h"
#include "modules/dialogs.h"
#include "modules/flib.h"
#include "modules/inputDevice.h"
#include "modules/logging.h"
#include "modules/menuConfigs.h"
#include "modules/network.h"
#include "modules/orderLib/backup.h"
#include "modules/orderLib/orderLib.h"
#include "modules/themes.h"
#include "modules/toolbar/toolbar.h"
#include "platform/app.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/display.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/stage.h"
#include "platform/task.h"
#include "scenes/sceneManager.h"
#include "scenes/sceneRegistry.h"

#include <QGraphicsView>
#include <QJsonArray>

#include <exception>


using logging::enterFunction;
using logging::exitFunction;
using logging::print;

namespace {

// The interval at which a ready screen's poke is retried. `pokeInit` cancels the timer on the
// first tick that finds the coroutine suspended, so a normal hand-shake costs one interval.
constexpr int kPokeMs = 33;
using scenes::kArchive;
using scenes::kOrders;

QString mainTag(const char *function)
{
    return logging::tag(QStringLiteral("MAIN"), QString::fromLatin1(function));
}

// Window modes and F11 belong to the desktop, which is every platform the
// program is built for.
bool onDesktop()
{
    const QString p = plat::platformName();
    return p == QLatin1String("win32") || p == QLatin1String("linux") || p == QLatin1String("macos");
}

// Replaces any logo left from an earlier call, so that `init` can run again without stacking two.
// The box leaves one toolbar's width free on each side: with a toolbar of 50 on a 1024 x 768
// screen it is 924 x 668. `init` calls this before `fLib::loadConfig`, so the toolbar size is the
// one `G.config` holds at that moment.
void makeStartupLogo()
{
    if (G.startupLogo)
        plat::destroyItem(G.startupLogo.data());
    const double toolbar = G.config.number(QStringLiteral("toolbarSize"));
    const QSizeF size =
        fLib::fitInBox(1000, 320, G.screenWidth - 2 * toolbar, G.screenHeight - 2 * toolbar, false);
    auto *logo = new plat::ImageItem(plat::pathFor(QStringLiteral("images/ostrellogo.png"), plat::Dir::Resources),
                                     size.width(), size.height(), plat::stage().screenLayer());
    plat::setObjectName(logo, QStringLiteral("Start-up Logo"));
    const QSizeF content = plat::stage().contentSize();
    plat::placeAnchored(logo, QPointF(content.width() / 2, content.height() / 2), QPointF(0.5, 0.5));
    plat::toBack(logo);
    G.startupLogo = logo;
}

// Acts on the first press only. A held key sends repeats, and without the `isAutoRepeat` test the
// window would flip back and forth until the key was let go.
bool onF11(const plat::KeyEvent &e)
{
    if (e.keyName != QLatin1String("f11") || e.phase != QLatin1String("down") || e.isAutoRepeat)
        return false;
    toggleFullScreen();
    return true;
}

// A screen step has done its part when the screen armed the hand-shake or
// its change is still running its time. Otherwise its creation or show
// failed, and waiting for it would wait for ever.
bool screenGotReady()
{
    // The timer test means something only because `pokeInit` cancels the old timer before it
    // resumes the coroutine: an active timer here was armed by the step just run.
    return plat::clock().isActive(G.InitPokeTimer) || plat::director().changing();
}

void screenStepFailed(const QString &scene)
{
    lprint(mainTag("init") + QStringLiteral("ERROR: ") + scene +
           QStringLiteral(" did not get ready; start-up goes on"));
}

void stepError(const char *what, const std::exception &e)
{
    lprint(mainTag("init") + QStringLiteral("ERROR: starting %1 failed: ").arg(QLatin1String(what)) +
           QString::fromUtf8(e.what()));
}

void networkStep()
{
    if (net::serverOpen()) {
        G.networkStarted = true;
        // Polling starts here and not when the socket is opened in `startProgram`, so orders are
        // taken only after the screens and the restore offer have had their turn.
        net::startAcceptPoll();
        syncProgData();
        lprint(mainTag("init"), QStringLiteral("started network listeners"));
    } else {
        lprint(mainTag("init"),
               QStringLiteral("WARNING: NOT starting network listeners... could not open server socket"));
    }
}

// Whatever fails while the screens are built, the input devices and the
// order receiver still start: a display that shows a broken screen but takes
// orders is better than one that takes none.
plat::Task initSteps()
{
    try {
        toolBar::createToolbar();
        sceneMan::loadScene(kOrders, {{QStringLiteral("time"), 0}});
        if (screenGotReady())
            co_await plat::yield();
        else
            screenStepFailed(kOrders);

        co_await plat::sleep(125);
        sceneMan::loadScene(kArchive, {{QStringLiteral("time"), 0}});
        if (screenGotReady())
            co_await plat::yield();
        else
            screenStepFailed(kArchive);

        co_await plat::sleep(250);
        // Set before `gotoScene`, since a show with time 0 may be reported before the call
        // returns, and `initScreenReported` arms the poke only for the scene named here.
        G.initAwaitedScene = kOrders;
        sceneMan::gotoScene(kOrders, {{QStringLiteral("time"), 0}});
        if (screenGotReady())
            co_await plat::yield();
        else
            screenStepFailed(kOrders);
    } catch (const std::exception &e) {
        stepError("the screens", e);
    }
    // Cleared on the failure path too, so that a later show of the orders screen is not taken for
    // the awaited one.
    G.initAwaitedScene.clear();
    // Open already when the orders screen reported its show.
    G.BLOCK_INPUT = false;

    lprint(mainTag("init"), QStringLiteral("init input devices..."));
    try {
        inputDevices::start();
    } catch (const std::exception &e) {
        stepError("the input devices", e);
    }
    // Before any order can arrive, so that no save can overwrite the orders
    // from before the start.
    try {
        oLib::offerStartupRestore();
    } catch (const std::exception &e) {
        stepError("the restore of the order backup", e);
    }
    networkStep();
    // The flag outlasts the coroutine by a second; code that tests `G.isStartup` still sees a
    // start-up during that time.
    plat::clock().once(1000, [](plat::TimerId) { G.isStartup = false; });
    lprint(QStringLiteral("=== APP INIT END ====================================="));
}

// Pads to at least two digits and never cuts: 7 gives "07", 123 gives "123".
QString twoDigits(qint64 n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

void logFileWriteFailure(const QString &path, const QString &error)
{
    lprint(QStringLiteral("ERROR: could not write ") + path + QStringLiteral(": ") + error);
}

// The state is reset first because everything after it writes to `G`. The listeners are in place
// before `init`, so a stop or a system event during start-up is already handled.
void startProgram()
{
    resetGlobals();
    G.BLOCK_INPUT = false;
    plat::device().setKeepAwake(true);
    logging::appDebug(true);
    dlgs::calcSizes();
    net::openServerSocket();
    plat::input().addSystemListener(onSystemEvent);
    installStops();
    plat::stage().view()->setWindowTitle(QStringLiteral("Plovara"));
    init();
    if (!plat::stage().view()->isVisible())
        plat::stage().view()->show();
}

void init()
{
    lprint(QStringLiteral("=== APP INIT START ====================================="));
    plat::setUnhandledErrorListener(myUnhandledErrorListener);
    plat::setFileWriteFailureListener(logFileWriteFailure);
    if (onDesktop() && plat::device().windowMode() != plat::WindowMode::FullScreen)
        plat::device().setWindowMode(plat::WindowMode::FullScreen);
    // Without the removal a second `init` would leave two F11 listeners, and one press could
    // toggle the window twice.
    if (G.fullScreenKeyListener)
        plat::input().removeKeyListener(G.fullScreenKeyListener);
    if (onDesktop())
        G.fullScreenKeyListener = plat::input().addKeyListener(onF11);
    watchWindowSize();
    makeStartupLogo();
    G.isStartup = true;
    G.logFlushTimer = logging::startPeriodicSave();

    G.config.set(QStringLiteral("themes"), themes::builtInThemesJson());
    fLib::loadConfig();
    fLib::loadColourConfigs();
    fLib::setGlobals();
    // Records the size the screens are about to be built for. A later resize that settles on this
    // same size then causes no rebuild.
    windowLaidOut();
    cpanel::loadUserRoleFile();
    cpanel::loadLockFile();
    menus::getMenuData();

    // The task is stored before the poke is armed, because `pokeInit` looks for it in
    // `G.InitThread`. The screens are built later, from the event loop, after `init` has gone on
    // to set its timers.
    G.InitThread = initSteps();
    armInitPoke();
    G.liveStatsTimer = plat::clock().repeat(1000, [](plat::TimerId) { oLib::countLiveTickets(); });
    // The order timers run before the save check, so changes they make can go into a save in the
    // same tick.
    G.orderTickTimer = plat::clock().repeat(1000, [](plat::TimerId) {
        oLib::doTimers();
        oLib::saveOrdersWhenDue();
    });
    logging::saveLog(true);
}

bool initInProgress()
{
    return G.InitThread.isValid() && !G.InitThread.isDead();
}

// Overwrites the timer id without cancelling the earlier timer. That one is cancelled by
// `pokeInit` at its next tick, when its id no longer matches.
void armInitPoke()
{
    G.InitPokeTimer = plat::clock().repeat(kPokeMs, pokeInit);
}

void armInitPokeWhenReady(DeadInitNotice notice)
{
    if (initInProgress())
        armInitPoke();
    else if (notice == DeadInitNotice::Print)
        print(QStringLiteral("warning, init thread was dead"));
}

void pokeInit(plat::TimerId source)
{
    if (source != G.InitPokeTimer) {
        print(QStringLiteral("BAD BAD ERROR"));
        print(QStringLiteral("expected timer from"), qulonglong(G.InitPokeTimer));
        print(QStringLiteral("got timer from"), qulonglong(source));
        plat::clock().cancel(source);
        return;
    }
    if (!G.InitThread.isValid()) {
        print(QStringLiteral("ERROR: attempted to poke init thread before it was even created"));
        return;
    }
    switch (G.InitThread.state()) {
    case plat::Task::State::Running:
        // The timer stays armed here, so the next tick tries again.
        return;
    case plat::Task::State::Dead:
        print(QStringLiteral("ERROR: attempted to poke init thread after it was DEAD"));
        plat::clock().cancel(G.InitPokeTimer);
        return;
    case plat::Task::State::Suspended:
        // Cancel must come before resume. The resumed coroutine runs on into the next screen step,
        // which may arm a new timer under the same field; cancelling afterwards would kill that
        // new hand-shake and leave the coroutine waiting.
        plat::clock().cancel(G.InitPokeTimer);
        G.InitThread.resume();
        return;
    }
}

void initScreenReported(const QString &sceneName)
{
    // The last test keeps a screen that armed the poke itself from getting a second timer, which
    // would turn the first into a stray.
    if (initInProgress() && sceneName == G.initAwaitedScene && !plat::clock().isActive(G.InitPokeTimer))
        armInitPoke();
}

void SetCommState(const CommState &state)
{
    // A flag without a value is left as it was and not logged, so a caller can change one flag
    // without knowing the other two.
    auto set = [](const char *name, std::optional<bool> value, bool &field) {
        if (!value)
            return;
        lprint(QStringLiteral("setting %1 to ").arg(QLatin1String(name)) + logging::logText(*value));
        field = *value;
    };
    set("inComms", state.inComms, G.inComms);
    set("inBackgroundComms", state.inBackgroundComms, G.inBackgroundComms);
    set("inPrinterComms", state.inPrinterComms, G.inPrinterComms);
}

bool checkConsolidation(qint64 flags)
{
    // Only the second bit counts: 6 (binary 110) gives true, 5 (binary 101) gives false.
    return (flags & 2) != 0;
}

// Every event is logged, but only suspend and a resume that follows it change anything. The
// "applicationExit" that `onStop` passes in therefore ends at the second test.
void onSystemEvent(const plat::SystemEvent &event)
{
    lprint(QStringLiteral("WARNING: System event name and type: system"), event.type);
    if (event.type == QLatin1String("applicationSuspend")) {
        G.suspendTime = plat::clock().epochSeconds();
        G.suspended = true;
        return;
    }
    // A desktop reports the program active at start and at every change of
    // focus; only a resume after a suspend has anything to warn about.
    if (event.type != QLatin1String("applicationResume") || !G.suspended)
        return;
    G.suspended = false;
    G.resumeTime = plat::clock().epochSeconds();
    // The clock may have been set back during the suspend, so a negative span counts as 0. A span
    // of 3725 seconds is logged as 01:02:05.
    const qint64 away = std::max<qint64>(0, G.resumeTime - G.suspendTime);
    lprint(QStringLiteral("Application Resumed by user, was suspended for ") + twoDigits(away / 3600) +
           QLatin1Char(':') + twoDigits(away / 60 % 60) + QLatin1Char(':') + twoDigits(away % 60) +
           QStringLiteral(" (h:m:s)"));
    // Once OK has been clicked, later resumes are logged without the alert while the flag stays
    // set. The session check below runs either way.
    if (!G.suspendWarningPressed) {
        dlgs::AlertParams alert;
        alert.title = QStringLiteral("WARNING!");
        alert.msg = QStringLiteral("Application was suspended. Normal operation may NOT resume!\n\nIt is highly "
                                   "recommended that you terminate and restart the application.\n\nSee the user "
                                   "manual for full details.");
        alert.buttons = {QStringLiteral("OK")};
        alert.handler = [](const dlgs::AlertEvent &e) {
            if (e.action == QLatin1String("clicked"))
                G.suspendWarningPressed = true;
        };
        dlgs::showAlert(alert);
    }
    checkSessionTime();
}

void myUnhandledErrorListener(const QString &message, const QString &stackTrace)
{
    enterFunction(QStringLiteral("myUnhandledErrorListener"), QStringLiteral("MAIN"));
    lprint(QStringLiteral("MAIN"), QStringLiteral("myUnhandledErrorListener"),
           QStringLiteral("Not handling the unhandled error"), message);
    lprint(stackTrace);
    // `networkStarted` keeps an error during the screen steps from opening the poll ahead of the
    // restore offer. While a till is being read the poll is left stopped.
    if (!net::acceptPollRunning() && net::serverOpen() && G.networkStarted && !net::readingTill()) {
        lprint(QStringLiteral("WARNING: network listener timer was in state cancelled, restart that!"));
        net::startAcceptPoll();
    }
    logging::saveLog(true);
    exitFunction(QStringLiteral("myUnhandledErrorListener"), QStringLiteral("MAIN"));
}
