/*
 * Carries out what the settings and maintenance buttons do. Each handler gives its press, its
 * usual name and its action to onRelease, which decides whether the action runs, and whether at
 * once or through the access check. Some actions only put work on the clock, so their effect comes
 * after the handler has returned. They share the global settings, which the reset replaces as a
 * whole.
 */
#include "modules/settingsActions.h"

#include "app/progdatasync.h"
#include "app/reinit.h"
#include "globals.h"
#include "modules/export.h"
#include "modules/flib.h"
#include "modules/logging.h"
#include "modules/orderLib/backup.h"
#include "modules/orderLib/collection.h"
#include "modules/orderLib/orderLib.h"
#include "modules/toolbar/toolbar.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "scenes/sceneManager.h"
#include "scenes/sceneRegistry.h"

#include <QFile>

#include <algorithm>
#include <limits>

namespace menus {

namespace {

enum class PressLine { Log, None };

// The shape every handler shares: the gate, the end of the touch, the
// access check, the press line, then the action.
bool onRelease(const ButtonPress &press, const QString &name, PressLine line, std::function<void()> action)
{
    // A touch that is gated or has not ended is still reported as handled, so the return value
    // does not tell whether the action ran.
    if (G.BLOCK_INPUT || press.phase != plat::TouchEvent::Phase::Ended)
        return true;
    const QString id = press.id.isEmpty() ? name : press.id;
    // Holds its own copies of the id and the action, because the access check may keep it and call
    // it after `press` is gone. The press line is written inside it, so a press that is refused
    // access leaves no such line.
    auto run = [id, line, action = std::move(action)] {
        if (line == PressLine::Log)
            lprint(QLatin1Char('\'') + id + QStringLiteral("' Button was pressed"));
        action();
    };
    if (press.accessCheck)
        press.accessCheck(run);
    else
        run();
    return true;
}

// A whole-number setting within its bounds, which are settings too.
int boundedSetting(const QString &key)
{
    return int(settings::bounded(G.config, key));
}

// Puts one timer per ticket on the clock and returns at once. Each timer carries its own copy of
// its document, so it does not depend on the list of samples later.
void scheduleDemoTickets()
{
    if (G.demoData.isEmpty()) {
        lprint(QStringLiteral("WARNING: there are no demo tickets to create"));
        return;
    }
    const int count = boundedSetting(QStringLiteral("numberDemoTickets"));
    const int interval = boundedSetting(QStringLiteral("demoTicketInterval"));
    for (int i = 1; i <= count; ++i) {
        // With 3 samples, 5 tickets and an interval of 10, tickets 1 to 5 take samples 0, 1, 2, 0,
        // 1 and come after 10, 20, 30, 40 and 50 seconds.
        const QString document = G.demoData.at((i - 1) % G.demoData.size());
        // Widened before multiplying, as the milliseconds can pass the range of an int; the clock
        // then gets the largest int, close to 25 days.
        const qint64 delay = qint64(i) * interval * 1000;
        plat::clock().once(int(std::min<qint64>(delay, std::numeric_limits<int>::max())), [document](plat::TimerId) {
            oLib::processXML(document, oLib::OrderSource::Demo);
        });
    }
}

// The built-in settings in force again, but for this display's way to its
// till, and saved; then the screens are rebuilt in the built-in layout.
void resetSettings()
{
    // Read before G.config is replaced below, which would lose these values.
    QJsonObject kept;
    for (const QString &key : exportLib::localLinkKeys())
        kept.insert(key, G.config.value(key));

    // A save still waiting would bring the file back after its removal.
    plat::waitForFileWrites();
    QFile file(plat::pathFor(G.configFile));
    // When the file cannot be removed, the reset ends here with the settings in memory untouched.
    if (!file.remove()) {
        lprint(QStringLiteral("Attempted to delete config... File does not exist..."), file.errorString());
        return;
    }
    lprint(QStringLiteral("Config Deleted"));
    G.config = Config(fLib::deepCopy(G.defaults.json()).toObject());
    // The kept keys go on top of the built-in settings and before the save, so that both the
    // memory and the new file hold them.
    for (auto it = kept.begin(); it != kept.end(); ++it)
        G.config.set(it.key(), it.value());
    G.config.set(QStringLiteral("changed"), true);
    G.themeChanged = true;
    applyDefaultPassCodes();
    fLib::saveConfig();
    fLib::fillThemeColors();
    // The toolbar is built anew only once the reset settings are in force.
    toolBar::removeToolbar();
    toolBar::createToolbar();
    sceneMan::gotoScene(scenes::kOrders, {{QStringLiteral("time"), 0}});
    reInit();
}

} // namespace

bool syncButtonHandler(const ButtonPress &press)
{
    return onRelease(press, kSyncWithTill, PressLine::Log, [] {
        sceneMan::gotoScene(scenes::kOrders);
        syncProgData(std::nullopt, true);
    });
}

bool toggleFullScreenHandler(const ButtonPress &press)
{
    return onRelease(press, kToggleFullScreen, PressLine::Log, [] { toggleFullScreen(); });
}

bool exportConfigButtonHandler(const ButtonPress &press)
{
    return onRelease(press, kExportConfig, PressLine::Log, [] {
        // Stamped before the save, so that the saved settings carry the version when the files are
        // sent.
        G.config.set(QStringLiteral("savedAppVersion"), G.appVersion);
        fLib::saveConfig();
        exportLib::sendData(G.configFilesToSend);
    });
}

bool importConfigButtonHandler(const ButtonPress &press)
{
    // Uses the same file list as the export, so the two stay in step when the list changes.
    return onRelease(press, kImportConfig, PressLine::Log, [] { exportLib::getData(G.configFilesToSend); });
}

bool deleteConfigButtonHandler(const ButtonPress &press)
{
    // No press line here: resetSettings logs its own outcome.
    return onRelease(press, kDeleteConfig, PressLine::None, resetSettings);
}

bool restoreBackupHandler(const ButtonPress &press)
{
    return onRelease(press, kRestoreBackup, PressLine::Log, [] {
        plat::clock().once(300, [](plat::TimerId) { oLib::loadOrders(scenes::kRestoreBackup); });
    });
}

bool demoDataButtonHandler(const ButtonPress &press)
{
    // Settled before onRelease and copied into the action, which may run after `press` is gone.
    const QString scene = press.scene.isEmpty() ? scenes::kOrders : press.scene;
    return onRelease(press, kCreateDemoTickets, PressLine::Log, [scene] {
        scheduleDemoTickets();
        sceneMan::gotoScene(scene);
    });
}

bool demoDataClearHandler(const ButtonPress &press)
{
    return onRelease(press, kClearAllTickets, PressLine::Log, [] {
        plat::clock().once(1000, [](plat::TimerId) { reInit({QString(), scenes::kOrders, true}); });
    });
}

bool wendaryDataClearHandler(const ButtonPress &press)
{
    return onRelease(press, kClearCollection, PressLine::Log, [] { oLib::clearCollectionDisplay(); });
}

bool importLogoButtonHandler(const ButtonPress &press)
{
    return onRelease(press, kImportLogo, PressLine::Log, [] {
        // The names must match those in deleteLogoButtonHandler, or a fetched image could not be
        // deleted there.
        exportLib::getData({QStringLiteral("plvlogo.png"), QStringLiteral("plvbg.png")});
    });
}

bool deleteLogoButtonHandler(const ButtonPress &press)
{
    return onRelease(press, kDeleteLogo, PressLine::Log, [] {
        const std::pair<const char *, const char *> images[] = {{"plvlogo.png", "Logo"}, {"plvbg.png", "Background"}};
        // Each image is handled on its own, so a missing logo does not keep the background from
        // being removed.
        for (const auto &[file, what] : images) {
            QFile image(plat::pathFor(QString::fromLatin1(file), plat::Dir::Documents));
            if (image.remove())
                lprint(QString::fromLatin1(what) + QStringLiteral(" Deleted"));
            else
                lprint(QStringLiteral("Attempted to delete ") + QString::fromLatin1(what)
                           + QStringLiteral("... File does not exist..."),
                       image.errorString());
        }
    });
}

} // namespace menus
