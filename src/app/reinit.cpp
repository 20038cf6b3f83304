/*
 * Tears the screens down and builds them again while the program keeps running. reInit shuts the
 * input gate, keeps the coroutine reInitSteps in G.InitThread and arms the poke that drives it.
 * The steps go to the blank screen, remove the other screens, renew the globals, the layout and
 * the toolbar, then load orders and archive and go to the target. Between steps the coroutine
 * sleeps or yields, while the poke timer, the awaited scene and the flags in G carry its state. A
 * step that throws ends in recover.
 */
#include "app/reinit.h"

#include "app/startup.h"
#include "app/windowsize.h"
#include "globals.h"
#include "modules/flib.h"
#include "modules/logging.h"
#include "modules/toolbar/toolbar.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/display.h"
#include "platform/scene.h"
#include "platform/task.h"
#include "scenes/sceneManager.h"
#include "scenes/sceneRegistry.h"

#include <algorithm>
#include <stdexcept>

using logging::print;

namespace {

using scenes::kArchive;
using scenes::kNewSetup;
using scenes::kNull;
using scenes::kOrders;

struct StepFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A read does not apply the setting's bounds, so a settings file may give -50 here; that becomes
// 0, and no negative time reaches the sleep.
int sceneDelay()
{
    return std::max(0, G.config.integer(QStringLiteral("sceneDelay")));
}

// A screen that failed in its creation or show never arms the hand-shake,
// and waiting for it would leave the blank screen up with input blocked.
void requireReady(const QString &scene)
{
    // Either sign is enough: a running poke timer or a scene change still under way. The step
    // fails only when both are missing.
    if (!plat::clock().isActive(G.InitPokeTimer) && !plat::director().changing())
        throw StepFailed((scene + QStringLiteral(" did not get ready")).toStdString());
}

void sendLogoToBack()
{
    if (G.startupLogo)
        plat::toBack(G.startupLogo.data());
}

// After a failed step: the orders screen with whatever could be rebuilt, and
// the input gate open, so that the kitchen can go on working.
void recover(const QString &error, const sceneMan::SceneOptions &options)
{
    lprint(logging::tag(QStringLiteral("MAIN"), QStringLiteral("reInit")) + QStringLiteral("ERROR: ") + error +
           QStringLiteral("; going to the orders screen"));
    // A second failure is only logged, so that the lines after this block still run and open the
    // input gate.
    try {
        // Loaded first, so that their creation sees the rebuild's parameters.
        if (!plat::director().exists(kOrders))
            sceneMan::loadScene(kOrders, options);
        if (!plat::director().exists(kArchive))
            sceneMan::loadScene(kArchive, options);
        sceneMan::gotoScene(kOrders, options);
    } catch (const std::exception &e) {
        lprint(QStringLiteral("ERROR: "), QString::fromUtf8(e.what()));
    }
    // Withdraws the hand-shake of the failed step. rebuildingScreens is cleared here too, because
    // the screen that should report its show may never get that far.
    plat::clock().cancel(G.InitPokeTimer);
    G.initAwaitedScene.clear();
    G.BLOCK_INPUT = false;
    G.rebuildingScreens = false;
}

// Both parameters are taken by value: the coroutine outlives the call that made it, and references
// to the caller's objects would dangle after the first suspension.
plat::Task reInitSteps(ReInitRequest request, QString defaultTarget)
{
    const sceneMan::SceneOptions options{
        {QStringLiteral("time"), 0},
        {QStringLiteral("params"), QVariantMap{{QStringLiteral("recreateOrders"), !request.deleteOrders}}}};
    QString failure;
    try {
        // Until the screen it ends on reports its show (scene manager).
        G.rebuildingScreens = true;
        sceneMan::gotoScene(kNull, {{QStringLiteral("time"), 0}});

        // The names are copied first, so that no screen is removed during a walk over G.sceneList
        // itself.
        QStringList listed;
        for (const auto &[name, entry] : G.sceneList)
            listed.append(name);
        for (const QString &name : listed) {
            if (name != kNull && name != kNewSetup && name != kOrders && name != kArchive &&
                sceneMan::checkSceneExists(name))
                sceneMan::removeScene(name);
        }
        if (request.callingFrom == QLatin1String("toggleFullScreen"))
            sceneMan::removeAllScenes();
        // Each of the three is looked up again, since removeAllScenes may have run just before.
        for (const QString &name : {kNewSetup, kOrders, kArchive}) {
            if (sceneMan::checkSceneExists(name))
                sceneMan::removeScene(name);
        }
        toolBar::removeToolbar();
        std::fill(G.pegIndex.begin(), G.pegIndex.end(), QString());

        fLib::setGlobals();
        windowLaidOut();
        toolBar::createToolbar();

        QString target = request.scene.isEmpty() ? defaultTarget : request.scene;
        if (sceneMan::sceneEntry(target).doNotRestore)
            target = kOrders;

        co_await plat::sleep(sceneDelay());
        sceneMan::loadScene(kOrders, options);
        requireReady(kOrders);
        co_await plat::yield();

        co_await plat::sleep(sceneDelay());
        sceneMan::loadScene(kArchive, options);
        requireReady(kArchive);
        co_await plat::yield();

        if (!target.isEmpty() && target != plat::director().currentName()) {
            co_await plat::sleep(sceneDelay());
            // Named before the change begins and cleared only after the yield, so that it stands
            // while the target gets ready; recover clears it when the step throws.
            G.initAwaitedScene = target;
            sceneMan::gotoScene(target, options);
            requireReady(target);
            co_await plat::yield();
            G.initAwaitedScene.clear();
        }
        // With an empty target the block above is skipped and the blank screen is still current,
        // so the orders screen takes its place.
        if (plat::director().currentName() == kNull) {
            co_await plat::sleep(sceneDelay());
            sceneMan::gotoScene(kOrders, options);
        }
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!failure.isEmpty())
        recover(failure, options);
    sendLogoToBack();
}

} // namespace

void reInit(const ReInitRequest &request)
{
    logging::enterFunction(QStringLiteral("reInit"), QStringLiteral("MAIN"));
    lprint(QStringLiteral("=== APP REINIT START ====================================="));
    // Read before the steps run: they begin by going to the blank screen, and the name would be
    // lost.
    const QString defaultTarget = plat::director().currentName();
    if (!request.callingFrom.isEmpty())
        print(QStringLiteral("*** reInit Called From ") + request.callingFrom);

    if (initInProgress()) {
        // The request is copied into the timer's function, since the caller's object may be gone
        // 100 ms later.
        plat::clock().once(100, [request](plat::TimerId) { reInit(request); });
        return;
    }
    if (G.InitThread.isValid() && G.InitThread.isDead())
        plat::clock().cancel(G.InitPokeTimer);
    G.BLOCK_INPUT = true;
    G.InitThread = reInitSteps(request, defaultTarget);
    armInitPoke();
    // Printed without a test: the gate was shut above, and the rebuild goes on after this function
    // returns.
    print(QStringLiteral("WARNING: Got to end of ReInit and BLOCK_INPUT is still true!"));
    lprint(QStringLiteral("=== APP REINIT END ====================================="));
    logging::exitFunction(QStringLiteral("reInit"), QStringLiteral("MAIN"));
}

void toggleFullScreen()
{
    if (initInProgress()) {
        print(QStringLiteral("NOT toggling fullscreen because we are already trying to!"));
        return;
    }
    plat::Device &device = plat::device();
    // The mode changes before reInit, so that the rebuild lays out the new window. With
    // deleteOrders false the screens are told to recreate their orders.
    device.setWindowMode(device.windowMode() == plat::WindowMode::FullScreen ? plat::WindowMode::Normal
                                                                             : plat::WindowMode::FullScreen);
    reInit({QStringLiteral("toggleFullScreen"), kOrders, false});
}
