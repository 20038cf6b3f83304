/*
 * Builds the button tables that createMenuButtons draws, afresh on each call, so that build
 * switches and the unlocked role are taken as they stand. page() makes buttons that open a screen
 * through genericButtonHandler, action() makes buttons with a handler of their own, and
 * settingsAction adapts the menus handlers to touch events. A slot id is the key under which
 * checkUpdateLocks files a lock: a changed id starts again from the button's default, and two
 * buttons with one id would share a lock.
 */
#include "modules/controlPanel/state.h"

#include "modules/logging.h"
#include "modules/settingsActions.h"
#include "platform/app.h"
#include "scenes/sceneRegistry.h"

namespace cpanel {

namespace {

const QString kFill = QStringLiteral("00aa9f");
constexpr int kAnyRole = 999;

// A button that opens a page through the generic handler.
MenuButton page(const char *name, int label, const char *lockID, const char *image, const QString &scene)
{
    MenuButton b;
    b.name = QString::fromLatin1(name);
    b.label = text(label);
    // A null id leaves the button without a slot, so it cannot be locked. As lockScore stays
    // unset, checkUpdateLocks enters a new slot as 0, unlocked.
    if (lockID)
        b.lockID = QString::fromLatin1(lockID);
    b.image = QString::fromLatin1(image);
    b.colour = kFill;
    b.handler = genericButtonHandler;
    b.scene = scene;
    return b;
}

// A button that runs an action of its own and opens no page.
MenuButton action(const char *name, int label, const char *lockID, std::optional<int> lockScore, const char *image,
                  plat::TouchHandler handler)
{
    MenuButton b;
    b.name = QString::fromLatin1(name);
    b.label = text(label);
    if (lockID)
        b.lockID = QString::fromLatin1(lockID);
    // Empty means a default of 0. A 999 demands a pass code only together with a slot id.
    b.lockScore = lockScore;
    b.image = QString::fromLatin1(image);
    b.colour = kFill;
    // Nothing checks the lock on the way to the handler: one that skips checkLockedAccess runs for
    // a locked button too.
    b.handler = std::move(handler);
    return b;
}

// A settings action as a button's handler: the press carries the button's
// name and, for a locked button, the access check.
plat::TouchHandler settingsAction(bool (*handler)(const menus::ButtonPress &))
{
    return [handler](const plat::TouchEvent &e) {
        menus::ButtonPress press;
        // Every phase is passed on, so the settings handler has to pick out the end of the touch
        // itself.
        press.phase = e.phase;
        QGraphicsObject *object = e.target ? e.target->toGraphicsObject() : nullptr;
        // For a target that is no panel button, id and scene are not set here, and the access
        // check lets the action through.
        if (const auto *button = qobject_cast<const DrawnButton *>(object)) {
            press.id = button->id;
            press.scene = button->scene.value_or(QString());
        }
        // The handler runs the check at once, while the button is there.
        const QGraphicsItem *target = e.target;
        press.accessCheck = [target](std::function<void()> action) { checkLockedAccess(target, std::move(action)); };
        return handler(press);
    };
}

MenuSectionHeader header(const char *name, int label)
{
    return {QString::fromLatin1(name), text(label)};
}

} // namespace

std::vector<MenuSection> mainPanelSections()
{
    MenuSection appearance{header("Appearance", 259),
                           {page("Layout", 151, "490830", "cp-icon-layout.png", scenes::kLayoutMenu),
                            page("Themes", 24, "4fcb62", "cp-icon-themes.png", scenes::kThemesMenu)}};

    MenuSection operations{header("Operations", 260),
                           {page("Tickets", 153, "497a47", "cp-icon-tickets.png", scenes::kTicketVisualMenu),
                            page("Timers", 152, "402982", "cp-icon-timers.png", scenes::kTimerOptions),
                            page("Colours", 18, "40db18", "cp-icon-colours.png", scenes::kColorTicketsMenu),
                            page("Sounds", 250, "472a57", "cp-icon-sounds.png", scenes::kSoundsMenu)}};
    // While the switch is off the button's slot is not registered, but a score already stored for
    // it stays, as checkUpdateLocks erases nothing, and applies again once the button is back.
    if (G.dev.restoreBackupActive) {
        MenuButton restore =
            page("Restore Orders from Backup", 25, "416902", "cp-icon-restore.png", scenes::kRestoreBackup);
        restore.colour = QStringLiteral("ff0000");
        restore.labelColour = QStringLiteral("ff0000");
        operations.menu.push_back(restore);
    } else {
        lprint(QStringLiteral("WARNING: Restoring Orders from Backup has been disabled in this build"));
    }

    MenuButton orvella = page("Orvella", 14, "459a71", "cp-icon-orvella.png", scenes::kOrvellaSetup);
    orvella.colour = QStringLiteral("4889b2");
    MenuButton wendary = page("Wendary", 15, "4c9a27", "cp-icon-wendary.png", scenes::kWendarySetup);
    wendary.colour = QStringLiteral("174E77");
    MenuSection devices{header("Devices", 261),
                        {orvella, wendary,
                         page("Kitchen Printer", 199, "4f5b77", "cp-icon-kp.png", scenes::kPrintSetup),
                         page("Bump Bar", 22, "4daa76", "cp-icon-bumpbar.png", scenes::kDeviceAssign)}};

    // With no slot this button stays open to everyone, which keeps the page for unlocking a role
    // reachable. The 999 therefore locks nothing.
    MenuButton users = page("Users / Access", 287, nullptr, "cp-icon-user.png", scenes::kUserOptions);
    users.lockScore = kAnyRole;
    MenuSection extras{header("Extras", 262),
                       {action("Sync With Till", 38, "4beb73", {}, "cp-icon-synctill.png", settingsAction(menus::syncButtonHandler)),
                        page("Demo Tickets", 26, "46dbd3", "cp-icon-demo.png", scenes::kDemoData),
                        page("Save/Load Settings", 21, "450a75", "cp-icon-saveload.png", scenes::kLoadSaveConfig),
                        page("View App Info", 19, "430933", "cp-icon-appinfo.png", scenes::kAppInfo), users}};
    // Asked at run time; on Windows this becomes the sixth button of the band, which still fits
    // the row of seven.
    if (plat::platformName() == QLatin1String("win32"))
        extras.menu.push_back(action("Toggle FullScreen (F11!)", 241, nullptr, kAnyRole, "cp-icon-display.png",
                                     settingsAction(menus::toggleFullScreenHandler)));

    return {appearance, operations, devices, extras};
}

std::vector<MenuSection> layoutPanelSections()
{
    // One section without a header: doHeader gives null for it, and panelLayout still sizes its
    // band as if there were four sections.
    return {{std::nullopt,
             {page("Quick Setup", 16, "42e84d", "cp-icon-display.png", scenes::kQuickLayout),
              page("Toolbar", 39, "4acbc3", "cp-icon-toolbar.png", scenes::kToolbarSetup),
              page("Order Grid", 46, "47b87a", "cp-icon-ordergrid.png", scenes::kOrderGridSetup),
              page("Pegging", 251, "43e807", "cp-icon-pegging.png", scenes::kPegging),
              page("Clock", 42, "44295a", "cp-icon-clock.png", scenes::kClock)}}};
}

std::vector<MenuSection> themesPanelSections()
{
    // Both slots default to 0, so these pages are open until a role adds a lock in lock edit mode.
    return {{std::nullopt,
             {page("Colour Schemes", 292, "439a18", "cp-icon-themes.png", scenes::kColorThemes),
              page("Background/Logo", 218, "4dea8a", "cp-icon-logo.png", scenes::kCustomOptions)}}};
}

std::vector<MenuSection> ticketPanelSections()
{
    // Seven buttons fill the row exactly; an eighth would make panelLayout add a second band.
    return {{std::nullopt,
             {page("Fonts/Text", 257, "42a89c", "cp-icon-fonts.png", scenes::kTicketTextOptions),
              page("Headers", 253, "4cda94", "cp-icon-header.png", scenes::kTicketHeaderOptions),
              page("Footers", 254, "40e88b", "cp-icon-footer.png", scenes::kTicketFooterOptions),
              page("Item Colours", 255, "4208e6", "cp-icon-itemcolours.png", scenes::kTicketColourOptions),
              page("Item Sort", 256, "4d2b60", "cp-icon-sort.png", scenes::kTicketSortOptions),
              page("Customer Info", 312, "4f9a70", "cp-icon-user.png", scenes::kCustomerInfoOptions),
              page("Suppress By Status Key", 332, "419a30", "cp-icon-tickets.png", scenes::kSuppressStatuskeys)}}};
}

std::vector<MenuSection> userPageSections()
{
    // While these slots hold their default of 999, no padlock is drawn on them, so lock edit mode
    // offers no way to change their locks.
    MenuSection users{std::nullopt,
                      {action("Change Pass Code", 288, "444448", kAnyRole, "cp-icon-passcode.png", changeRolePasscode),
                       action("Edit Locks", 289, "444449", kAnyRole, "cp-icon-editlocks.png", unlockForEditingLocks)}};
    // Read once per call, so the page has to be built again after a role is unlocked or logged
    // out.
    const std::optional<QString> unlocked = currentRoleNameUnlocked();
    if (unlocked)
        users.menu.push_back(action("Log Out", 291, nullptr, kAnyRole, "cp-icon-logout.png", logOutRole));
    // Goes by the role's name, not its score: a role of another name with a score of 9 does not
    // get this button.
    if (unlocked && *unlocked == QLatin1String("Admin")) {
        MenuButton reset = action("Reset Manager To Default", 305, nullptr, kAnyRole, "cp-icon-user.png",
                                  resetManagerRole);
        reset.colour = QStringLiteral("ff0000");
        users.menu.push_back(reset);
    }
    return {users};
}

} // namespace cpanel
