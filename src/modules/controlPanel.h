#pragma once

// The control panel: pages of icon buttons that lead to every settings page,
// and the user roles, pass codes and per-button locks that guard them.

#include "platform/display.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace cpanel {

// -- user roles and pass codes --

// One user role. `passCode` is held in stored form: a digest, or the plain
// digits that a role file of an earlier version or a built-in default holds.
struct UserRole {
    QString roleName;
    int roleScore = 0;
    QString lockColour; // RRGGBB of the padlocks this role is the lowest to open
    QString passCode;
    QJsonObject toJson() const;
    // Nothing when the value is no record with a name and a score. A code
    // stored as a JSON number counts as its digits.
    static std::optional<UserRole> fromJson(const QJsonValue &v);
};

// The roles in use, in list order: the second is the one that a reset gives
// its default code, and when a code matches several roles the last wins.
std::vector<UserRole> &userRoles();
// The two built-in roles, "Admin" (9) and "Manager" (5), with the default
// pass codes of the installation.
const std::vector<UserRole> &defaultUserRoles();
// The lock table: lock slot id to score (0 unlocked, a role's score, or 999
// for any role's pass code).
std::map<QString, int> &lockIDs();

// The role unlocked by the last accepted pass code, and lock edit mode.
std::optional<int> currentRoleScoreUnlocked();
std::optional<QString> currentRoleNameUnlocked();
bool currentRoleIsEditing();
// Forgets the unlocked role's score only; the orders screen does this as its
// show starts, and logs the role out when its show is done.
void clearUnlockedScore();

// The names of the role file and the lock file in the documents directory.
QString userRoleFile();
QString lockFile();

// Replaces the built-in user roles with the role file, when there is one.
void loadUserRoleFile();
// Writes the roles to the role file, every pass code as a digest.
void saveUserRoleFile();
// Replaces the empty lock table with the lock file, when there is one.
void loadLockFile();
void saveLockFile();

// The lowest role whose score reaches `score` (the earlier of two equal
// ones), or nothing.
const UserRole *getMinRoleByScore(int score);

// " - Role NAME Editing Locks" while a role edits locks, else "".
QString getTitleSuffix();

// -- buttons and panels --

// One icon button of a panel, as the page describes it.
struct MenuButton {
    std::optional<QString> lockID; // six lower-case hex digits; none: never locked
    std::optional<int> lockScore;  // the slot's default score; 0 when absent
    QString name;                  // English; the button's identity in log lines
    std::optional<QString> label;  // shown under the button; `name` when absent
    std::optional<QString> image;  // icon file under "images/"
    std::optional<QString> colour; // RRGGBB fill of the square; 0.8 grey when absent
    std::optional<QString> iconColour;  // white when absent
    std::optional<QString> labelColour; // 0.35 grey when absent
    plat::TouchHandler handler;    // gets every touch; the event's target is the drawn button
    std::optional<QString> scene;  // the page the generic handler opens
};

struct MenuSectionHeader {
    QString name;
    std::optional<QString> label;
};

// One band of a panel.
struct MenuSection {
    std::optional<MenuSectionHeader> header;
    std::vector<MenuButton> menu;
};

// A button as drawn, which its handler finds as the touch's target. Its
// lock fields are fixed when it is drawn; a later change of the lock table
// reaches it when its page is drawn again.
class DrawnButton : public plat::Group {
    Q_OBJECT
public:
    using plat::Group::Group;
    QString id;
    QString name;
    std::optional<QString> scene;
    QPointer<plat::ImageItem> lockImg;
    // Only while its slot is locked.
    bool locked = false;
    int lockScore = 0;
    QString lockID;
};

// The padlock of lock edit mode: a touch edits the lock of its button.
class EditPadlock : public plat::ImageItem {
    Q_OBJECT
public:
    using plat::ImageItem::ImageItem;
    QString lockID;
    QString buttonName;
};

// Registers the panel's lock slots, then draws its bands into one group,
// which the page inserts into its view. A button's handler sees the end of
// its touch after that touch has returned, so it may remove the page that
// holds the button.
plat::Group *createMenuButtons(std::vector<MenuSection> &sections);
DrawnButton *doButton(const MenuButton &button);
// The header text of a band; null when it shows nothing.
plat::TextItem *doHeader(const std::optional<MenuSectionHeader> &header);

// Where createMenuButtons puts things: the band of each row and the centre
// of each button, in content units.
struct PanelLayout {
    double bandHeight = 0;
    double step = 0;
    double margin = 0;
    struct Band {
        QRectF rect;
        int section = 0;
        bool firstRowOfSection = true;
    };
    std::vector<Band> bands;
    std::vector<std::vector<QPointF>> centres; // per section, per button
};
PanelLayout panelLayout(const std::vector<MenuSection> &sections);

// The handler of every button that opens a page: on "ended" it logs the
// press and goes to the button's page through the access check. A page the
// program has no screen for yet logs one line and does nothing else.
bool genericButtonHandler(const plat::TouchEvent &event);

// -- locks --

// Slot registration: a slot missing from the lock table takes its button's
// default; a stored score that differs becomes the button's `lockScore`.
// The lock file is saved once when anything was added or differed.
void checkUpdateLocks(std::vector<MenuSection> &sections);
// Locked, and the score that opens it.
std::pair<bool, int> isButtonLocked(const MenuButton &button);
// Runs `action` now when the button is not locked or the unlocked role
// opens it; else asks for a pass code and runs it only when the code's role
// opens it. A target that is no panel button is never locked.
void checkLockedAccess(const QGraphicsItem *button, std::function<void()> action);
// Logs the unlocked role out and ends lock edit mode; the lockable pages
// are drawn afresh at their next visit.
void resetAllLocks();
// The touch listener of an edit padlock.
bool lockEditHandler(const plat::TouchEvent &event);

// -- the users page --

bool logOutRole(const plat::TouchEvent &event);
bool changeRolePasscode(const plat::TouchEvent &event);
bool unlockForEditingLocks(const plat::TouchEvent &event);
bool resetManagerRole(const plat::TouchEvent &event);

// -- the app information page --

// On "ended", through the access check: logs "Emailing Log File!" and mails
// the debug log; the page stays. Every touch is reported handled.
bool emailButtonHandler(const plat::TouchEvent &event);

// -- the pages' button tables --

std::vector<MenuSection> mainPanelSections();
std::vector<MenuSection> layoutPanelSections();
std::vector<MenuSection> themesPanelSections();
std::vector<MenuSection> ticketPanelSections();
// The users page's buttons for the role unlocked now.
std::vector<MenuSection> userPageSections();
// The app information page's one band: "Email Log File".
std::vector<MenuSection> appInfoSections();

} // namespace cpanel
