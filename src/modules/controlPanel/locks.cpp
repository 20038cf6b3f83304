/*
 * Decides whether a press may go ahead and lets a role change the locks. It works on the lock
 * table, slot id to score, and on the role unlocked by the last accepted code. checkLockedAccess
 * compares the two and runs the action at once or leaves it to the pass code dialog, whose answer
 * goes through answerPassCode and grantAccess. lockEditHandler writes new scores into the table.
 * Drawn buttons carry a copy of their lock, so a change of role also has pages redrawn.
 */
#include "modules/controlPanel/state.h"

#include "modules/dialogs.h"
#include "modules/logging.h"
#include "platform/clock.h"
#include "platform/scene.h"
#include "scenes/sceneManager.h"
#include "scenes/sceneRegistry.h"

namespace cpanel {

using logging::print;

namespace {

constexpr int kAnyRole = 999;
constexpr int kRoleChangeRedrawMs = 1000;

// What the access check needs of a drawn button, taken before any dialog
// opens: the button may be gone by the time the code is typed.
struct LockedButton {
    bool locked = false;
    int lockScore = 0;
};

LockedButton lockOf(const QGraphicsItem *item)
{
    const QGraphicsObject *object = item ? const_cast<QGraphicsItem *>(item)->toGraphicsObject() : nullptr;
    const auto *button = qobject_cast<const DrawnButton *>(object);
    if (!button || !button->locked)
        return {};
    return {true, button->lockScore};
}

void denyAccess()
{
    dlgs::showAlert({.title = text(178), .msg = text(179), .buttons = {}, .handler = {}});
}

// The last role, in list order, whose code the typed digits match.
const UserRole *matchingRole(const QString &typed)
{
    // Points into userRoles(), so it must be used before that vector changes.
    const UserRole *found = nullptr;
    for (const UserRole &role : userRoles()) {
        if (passCodeMatches(typed, role.passCode)) {
            lprint(QStringLiteral("Correct passcode entered for Role:"), role.roleName);
            found = &role;
        }
    }
    return found;
}

// Only a differing score replaces the unlocked role. The redraw waits a second while the action
// runs at once; if the action has moved to another page by then, redrawPage merely drops the old
// one.
void grantAccess(const UserRole &role, const std::function<void()> &action)
{
    const std::optional<int> unlocked = currentRoleScoreUnlocked();
    if (!unlocked || *unlocked != role.roleScore) {
        print(QStringLiteral("unlocked Role has changed..."));
        unlockRole(role);
        const QString page = currentPage();
        if (G.scenesWithLocks.contains(page))
            plat::clock().once(kRoleChangeRedrawMs, [page](plat::TimerId) { redrawPage(page); });
    }
    action();
}

void answerPassCode(const QVariant &answer, int lockScore, const std::function<void()> &action)
{
    if (answer.typeId() != QMetaType::QString) {
        lprint(QStringLiteral("User denied access - Incorrect or no password... "));
        lprint(QStringLiteral("Cancelled access to Locked Setup Menu - User hit 'ESC'"));
        return;
    }
    const UserRole *role = matchingRole(answer.toString());
    if (!role) {
        print(QStringLiteral("Did NOT find Passcode!"));
        lprint(QStringLiteral("User denied access - Incorrect or no password... "));
        denyAccess();
        return;
    }
    // With a lock score of 9, the code of a role scoring 5 is refused and the unlocked role stays
    // as it was; with a lock score of 5 or 999 it is accepted.
    if (lockScore == kAnyRole) {
        print(QStringLiteral("Special Case: Any Correct Passcode can unlock..."));
    } else if (role->roleScore >= lockScore) {
        print(QStringLiteral("Role is sufficient to unlock button"));
    } else {
        print(QStringLiteral("Role is NOT sufficient to unlock button"));
        denyAccess();
        return;
    }
    grantAccess(*role, action);
}

struct LockEdit {
    QString lockID;
    QString buttonName;
    // Goes null if the padlock is destroyed while the confirmation is open; the table is still
    // changed then and only the tint is skipped.
    QPointer<EditPadlock> padlock;
};

void confirmLockEdit(const LockEdit &edit, int roleScore, bool adding)
{
    const QString role = currentRoleNameUnlocked().value_or(QString());
    lprint(QStringLiteral("User confirmed lock state change for ") + edit.buttonName);
    // Removing a lock stores 0 and keeps the slot. An erased slot would get its button's default
    // back from checkUpdateLocks, and that may be a lock.
    const int score = adding ? roleScore : 0;
    lockIDs()[edit.lockID] = score;
    saveLockFile();
    if (edit.padlock)
        edit.padlock->setTint(adding ? lockTint(score) : QColor(Qt::white));
    lprint(role + (adding ? QStringLiteral(" added a lock to ") : QStringLiteral(" removed the lock from ")) +
           edit.buttonName);
}

} // namespace

QString currentPage()
{
    return plat::director().currentName();
}

void checkUpdateLocks(std::vector<MenuSection> &sections)
{
    std::map<QString, int> &locks = lockIDs();
    bool changed = false;
    for (MenuSection &section : sections) {
        for (MenuButton &button : section.menu) {
            if (!button.lockID)
                continue;
            const int d = button.lockScore.value_or(0);
            auto it = locks.find(*button.lockID);
            if (it == locks.end()) {
                locks[*button.lockID] = d;
                changed = true;
            } else if (it->second != d) {
                // The table wins over the button's default: with a default of 0 and a stored 9 the
                // button takes 9, and a second call with the same sections finds no difference.
                button.lockScore = it->second;
                changed = true;
            }
        }
    }
    if (changed)
        saveLockFile();
}

std::pair<bool, int> isButtonLocked(const MenuButton &button)
{
    // Without a slot the button is never locked; 999 is passed on only as a score, for which
    // drawPadlock draws nothing.
    if (!button.lockID)
        return {false, button.lockScore.value_or(0) == kAnyRole ? kAnyRole : 0};
    const std::map<QString, int> &locks = lockIDs();
    const auto it = locks.find(*button.lockID);
    const int score = it == locks.end() ? 0 : it->second;
    return {score != 0, score};
}

// The action may run before this returns, after the dialog, or not at all, so it must own what it
// uses and not rely on the button.
void checkLockedAccess(const QGraphicsItem *button, std::function<void()> action)
{
    const LockedButton lock = lockOf(button);
    if (!lock.locked) {
        action();
        return;
    }
    const std::optional<int> unlocked = currentRoleScoreUnlocked();
    // A lock of 999 is above the built-in scores of 9 and 5, so it asks for a code even while one
    // of those roles is unlocked.
    if (unlocked && *unlocked >= lock.lockScore) {
        print(QStringLiteral("Role is sufficient to unlock button"));
        action();
        return;
    }
    dlgs::NumberRequest request;
    request.titleString = text(290);
    request.isPassword = true;
    const int lockScore = lock.lockScore;
    request.returnDetails.functionToCall = [lockScore, action = std::move(action)](const QVariant &answer,
                                                                                  const QVariant &, const QVariant &) {
        answerPassCode(answer, lockScore, action);
    };
    dlgs::GetNumber(request);
}

void redrawPage(const QString &page)
{
    if (currentPage() != page) {
        sceneMan::removeScene(page);
        return;
    }
    // Put back after the page is entered again, so that a redraw leaves the way back unchanged.
    const QString back = G.state.lastScene;
    sceneMan::removeScene(page);
    sceneMan::gotoScene(page, {{QStringLiteral("time"), 0}});
    G.state.lastScene = back;
}

void removeLockablePages()
{
    for (const QString &page : G.scenesWithLocks)
        redrawPage(page);
}

void reenterVia(const QString &toRemove, const QString &toShow)
{
    // The order matters when both names are the same page: it is left first, removed at 200 ms and
    // built anew at 400 ms.
    sceneMan::gotoScene(scenes::kNull, {{QStringLiteral("time"), 0}});
    plat::clock().once(200, [toRemove](plat::TimerId) { sceneMan::removeScene(toRemove); });
    plat::clock().once(400, [toShow](plat::TimerId) { sceneMan::gotoScene(toShow); });
}

void resetAllLocks()
{
    Globals::ControlPanelState &s = moduleState();
    // Cleared before any redraw, as buttons read the role and edit mode while they are drawn.
    s.currentRoleScoreUnlocked.reset();
    s.currentRoleNameUnlocked.reset();
    s.currentRoleIsEditing = false;
    removeLockablePages();
    // userPageSections picks its buttons by the unlocked role, so this page must be rebuilt to
    // lose those of the role just logged out.
    if (currentPage() == scenes::kUserOptions)
        reenterVia(scenes::kUserOptions, scenes::kUserOptions);
}

bool lockEditHandler(const plat::TouchEvent &event)
{
    if (event.phase != plat::TouchEvent::Phase::Ended)
        return true;
    QGraphicsObject *object = event.target ? event.target->toGraphicsObject() : nullptr;
    auto *padlock = qobject_cast<EditPadlock *>(object);
    const std::optional<int> roleScore = currentRoleScoreUnlocked();
    if (!padlock || !roleScore)
        return true;
    LockEdit edit{padlock->lockID, padlock->buttonName.isEmpty() ? QStringLiteral("the button") : padlock->buttonName,
                  padlock};
    const auto it = lockIDs().find(edit.lockID);
    const int stored = it == lockIDs().end() ? 0 : it->second;
    const int r = *roleScore;
    // With a role of score 5, a stored 9 is refused, a stored 0 becomes 5 and a stored 5 becomes
    // 0. A role of score 9 meeting a stored 5 raises it to 9 instead of removing it.
    if (stored > r) {
        dlgs::Alert([](const dlgs::AlertEvent &) {}, text(303), text(304), {QStringLiteral("OK")});
        return true;
    }
    const bool adding = stored < r;
    const QString role = currentRoleNameUnlocked().value_or(QString());
    const QString message =
        adding ? QStringLiteral("Do you wish to lock '") + edit.buttonName + QStringLiteral("' with ") + role +
                     QStringLiteral(" passcode?")
               : QStringLiteral("Do you wish to REMOVE the locked access for '") + edit.buttonName + QStringLiteral("'?");
    dlgs::Alert(
        [edit, r, adding](const dlgs::AlertEvent &answer) {
            // The index counts from 1 in the order of the button list, so 1 is OK.
            if (answer.index == 1)
                confirmLockEdit(edit, r, adding);
            else
                lprint(QStringLiteral("User cancelled change to lock status for ") + edit.buttonName);
        },
        text(302), message, {QStringLiteral("OK"), QStringLiteral("Cancel")});
    return true;
}

} // namespace cpanel
