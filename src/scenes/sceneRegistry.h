#pragma once

// Every screen of the program, in one table: its name, how it is built and
// how the scene manager, the back icon, the locks and the toolbar treat it.
// The scene list of G, the screens the platform can build, the fixed back
// parents, the lockable pages and each screen's toolbar buttons all come
// from this table. A screen's name is written here and nowhere else; code
// uses the constants below.
//
// A screen is added as one row of the table (sceneRegistry.cpp) with its
// name constant here; a settings page brings its own file pair under
// src/scenes/controlPanel/. A row without a factory is a screen the program
// knows by name but cannot build yet: it keeps its scene-list entry, and a
// change to it is refused as a change to an unknown screen.

#include "modules/toolbar/buttonSets.h"
#include "platform/scene.h"

#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace scenes {

inline const QString kNull = QStringLiteral("scenes.null");
inline const QString kOrders = QStringLiteral("scenes.orders");
inline const QString kArchive = QStringLiteral("scenes.archive");
inline const QString kOrderSummary = QStringLiteral("scenes.orderSummary");
inline const QString kRestoreBackup = QStringLiteral("scenes.restoreBackup");
inline const QString kDeviceAssign = QStringLiteral("scenes.deviceAssign");

// The control panel, its sub-panels and the users page.
inline const QString kNewSetup = QStringLiteral("scenes.newSetup");
inline const QString kLayoutMenu = QStringLiteral("scenes.cpLayoutMenu");
inline const QString kThemesMenu = QStringLiteral("scenes.cpThemes");
inline const QString kTicketVisualMenu = QStringLiteral("scenes.cpTicketVisualMenu");
inline const QString kUserOptions = QStringLiteral("scenes.cpUserOptions");

// The settings pages.
inline const QString kTimerOptions = QStringLiteral("scenes.cpTimerOptions");
inline const QString kColorTicketsMenu = QStringLiteral("scenes.colorTicketsMenu");
inline const QString kColorTickets = QStringLiteral("scenes.colorTickets");
inline const QString kSoundsMenu = QStringLiteral("scenes.cpSoundsMenu");
inline const QString kOrvellaSetup = QStringLiteral("scenes.orvellaSetup");
inline const QString kWendarySetup = QStringLiteral("scenes.wendarySetup");
inline const QString kPrintSetup = QStringLiteral("scenes.printSetup");
inline const QString kDemoData = QStringLiteral("scenes.demoData");
inline const QString kLoadSaveConfig = QStringLiteral("scenes.loadSaveConfig");
inline const QString kAppInfo = QStringLiteral("scenes.appInfo");
inline const QString kQuickLayout = QStringLiteral("scenes.quickLayout");
inline const QString kToolbarSetup = QStringLiteral("scenes.cpToolbarSetup");
inline const QString kOrderGridSetup = QStringLiteral("scenes.cpOrderGridSetup");
inline const QString kPegging = QStringLiteral("scenes.cpPegging");
inline const QString kClock = QStringLiteral("scenes.cpClock");
inline const QString kColorThemes = QStringLiteral("scenes.colorThemes");
inline const QString kCustomOptions = QStringLiteral("scenes.customOptions");
inline const QString kTicketTextOptions = QStringLiteral("scenes.cpTicketTextOptions");
inline const QString kTicketHeaderOptions = QStringLiteral("scenes.cpTicketHeaderOptions");
inline const QString kTicketFooterOptions = QStringLiteral("scenes.cpTicketFooterOptions");
inline const QString kTicketColourOptions = QStringLiteral("scenes.cpTicketColourOptions");
inline const QString kTicketSortOptions = QStringLiteral("scenes.cpTicketSortOptions");
inline const QString kCustomerInfoOptions = QStringLiteral("scenes.cpCustomerInfoOptions");
inline const QString kSuppressStatuskeys = QStringLiteral("scenes.cpSuppressStatuskeys");

// Older names of the control panel, which a change to it may still use.
inline const QString kSetupAlias = QStringLiteral("scenes.setup");
inline const QString kASetupAlias = QStringLiteral("scenes.aSetup");

// The text entry overlay of the settings pages: an overlay over the current
// screen, never a screen of the scene manager, so it has no row.
inline const QString kTextEntryOverlay = QStringLiteral("scenes.textentryOverlay");

struct SceneInfo {
    QString name;
    // Builds the screen; empty while the program has no such screen yet.
    plat::SceneFactory factory;
    // The screen is removed once another screen has been reached from it.
    bool destroyOnExit = false;
    // A re-initialisation that would return here returns to the orders screen.
    bool doNotRestore = false;
    // Where the page's back icon leads, whatever the last screen was;
    // empty: back to the last screen.
    QString backParent;
    // The page's buttons carry locks and it is drawn afresh when the role
    // or the lock edit mode changes.
    bool locked = false;
    // The toolbar buttons the screen shows; none: it leaves them as they are.
    std::optional<toolBar::ButtonSet> toolbarSet;
    // The screen has an entry in the scene list of G, whose screens a
    // re-initialisation removes.
    bool inSceneList = true;
};

// The rows, one per screen.
const std::vector<SceneInfo> &registry();
// The row of a screen; null for a name the program does not know.
const SceneInfo *find(const QString &name);
// The names of the pages whose buttons carry locks.
QSet<QString> lockedPages();

} // namespace scenes
