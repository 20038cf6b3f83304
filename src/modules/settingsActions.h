#pragma once

// The actions behind the buttons of the control panel and the maintenance
// pages: the program-data sync, the window-mode toggle, the export, import
// and reset of the settings, the restore of the order backup, the demo
// tickets, the clear of every ticket and the clear of the collection
// display. Each handler is the touch listener of its button, so it can be
// called (and tested) without a page.

#include "platform/display.h"

#include <QString>

#include <functional>

namespace menus {

// What a handler is told of a touch on its button.
struct ButtonPress {
    plat::TouchEvent::Phase phase = plat::TouchEvent::Phase::Ended;
    QString id;    // for the press line; empty: the button's usual name below
    QString scene; // the button's screen, where it has one
    QString field; // the key of `config` of an option page's button, where it has one
    // A button with a lock slot hands its access check here: it runs the
    // action once access is granted, or never. Empty: no lock, the action
    // runs at once.
    std::function<void(std::function<void()> action)> accessCheck;
};

// The buttons' usual names, which are also their ids.
inline const QString kSyncWithTill = QStringLiteral("Sync With Till");
inline const QString kToggleFullScreen = QStringLiteral("Toggle FullScreen (F11!)");
inline const QString kExportConfig = QStringLiteral("Export KV Config Data");
inline const QString kImportConfig = QStringLiteral("Import KV Config Data");
inline const QString kDeleteConfig = QStringLiteral("DELETE KV Config Data");
inline const QString kRestoreBackup = QStringLiteral("Restore Orders from Backup");
inline const QString kCreateDemoTickets = QStringLiteral("Create Demo Tickets");
inline const QString kClearAllTickets = QStringLiteral("Clear ALL Tickets");
inline const QString kClearCollection = QStringLiteral("Clear ALL Wendary Tickets");
inline const QString kImportLogo = QStringLiteral("Import Custom Logo / Background");
inline const QString kDeleteLogo = QStringLiteral("Delete Current Logo / Background");

// Every handler reports the touch handled, ignores it while the input gate
// is set, and acts on the end of the touch only, after the access check.
// All but the reset log "'<id>' Button was pressed" first.

// Goes to the orders screen and syncs the program data with the till,
// ending with "SYNC SUCCESSFUL" or the sync's one failure alert.
bool syncButtonHandler(const ButtonPress &press);
// Switches between full screen and a window and rebuilds the screens;
// refused while a start-up or rebuild is in progress.
bool toggleFullScreenHandler(const ButtonPress &press);
// Stamps the settings with the running version, saves them and sends the
// three settings files to the till.
bool exportConfigButtonHandler(const ButtonPress &press);
// Fetches the three settings files from the till.
bool importConfigButtonHandler(const ButtonPress &press);
// The reset: removes the settings file and puts the built-in settings in
// force but for the till address, port and password, saves them and
// rebuilds the screens on the orders screen. Without a settings file it only
// logs. The colour and key files, roles and locks stay.
bool deleteConfigButtonHandler(const ButtonPress &press);
// 300 ms later, the restore of the order backup with its confirmation; on
// "OK" the backup's orders replace every order in memory.
bool restoreBackupHandler(const ButtonPress &press);
// Schedules `numberDemoTickets` demo orders, one every `demoTicketInterval`
// seconds, the sample documents taken in turn, then goes to the button's
// screen (the orders screen when it has none). Nothing cancels them.
bool demoDataButtonHandler(const ButtonPress &press);
// 1000 ms later, rebuilds the screens with every order deleted, live,
// pegged and finished, demo or real; the backup is left empty.
bool demoDataClearHandler(const ButtonPress &press);
// Empties the collection display, when its feed is on.
bool wendaryDataClearHandler(const ButtonPress &press);

// The custom image page's buttons, which log "'<id>' Button was pressed".
// Fetches the custom logo and background from the till; once an image has
// arrived the screens are rebuilt on the orders screen.
bool importLogoButtonHandler(const ButtonPress &press);
// Removes the custom logo and then the custom background from the
// documents directory, logging each removal or why it failed. Nothing is
// redrawn until the screens are next rebuilt.
bool deleteLogoButtonHandler(const ButtonPress &press);

} // namespace menus
