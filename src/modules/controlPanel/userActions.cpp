/*
 * Handles the touches for logging out, changing a pass code, editing locks and resetting the
 * second role; each handler acts when the touch ends and returns true in every phase. A code
 * change is a chain of callbacks: the access check, a first number pad, the rules of
 * checkNewPassCode(), a second pad to confirm, then the digest, the save and an alert. Nothing is
 * stored before the last step, so leaving the chain at any point keeps the old code.
 */
#include "modules/controlPanel/state.h"

#include "modules/dialogs.h"
#include "modules/logging.h"
#include "platform/clock.h"
#include "scenes/sceneRegistry.h"

namespace cpanel {

using logging::print;

namespace {

constexpr int kRejectedAlertMs = 1000;

struct RuleText {
    CodeRule rule;
    const char *reason;
    int message; // language text of the alert; 0: no alert
};

// Accepted has no row, so reject() does nothing for it. A new rule needs a row here, or its
// rejection passes without a log line or an alert.
const RuleText kRuleTexts[] = {
    {CodeRule::Length, "Passcode must be between 4 and 6 digits!", 300},
    {CodeRule::SameAsOld, "New passcode cannot be the same as old passcode", 299},
    {CodeRule::NoDefault, "Didn't find default role password", 0},
    {CodeRule::SameAsDefault, "New passcode cannot be the same as default passcode!", 298},
    {CodeRule::SameAsAnother, "Passcode cannot be the same as another passcode", 297},
};

bool isEnded(const plat::TouchEvent &event)
{
    return event.phase == plat::TouchEvent::Phase::Ended;
}

bool isTyped(const QVariant &answer)
{
    // A password pad answers with text, so that "0123" stays different from "123". An answer of
    // another type ends the change silently.
    return answer.typeId() == QMetaType::QString;
}

void askCode(int title, std::function<void(const QVariant &)> then)
{
    dlgs::NumberRequest request;
    request.titleString = text(title);
    request.isPassword = true;
    // GetNumber() returns while the pad is still open, so the callback owns `then`. The two
    // ignored arguments are the request's own extra values.
    request.returnDetails.functionToCall = [then = std::move(then)](const QVariant &answer, const QVariant &,
                                                                    const QVariant &) { then(answer); };
    dlgs::GetNumber(request);
}

void reject(CodeRule rule)
{
    for (const RuleText &row : kRuleTexts) {
        if (row.rule != rule)
            continue;
        lprint(QStringLiteral("WARNING: Rejected PassCode Change: [REASON] ") + QString::fromLatin1(row.reason));
        // A row without a message is only logged: the locks are not reset and no alert follows.
        if (!row.message)
            return;
        resetAllLocks();
        const int message = row.message;
        // Runs after reject() has returned, so the callback carries its own copy of the text
        // number.
        plat::clock().once(kRejectedAlertMs, [message](plat::TimerId) {
            dlgs::showAlert({.title = text(301), .msg = text(message), .buttons = {}, .handler = {}});
        });
        return;
    }
}

void changeCodeTo(const QString &roleName, const QString &code)
{
    lprint(QStringLiteral("New Password Verified... changing passcode!"));
    // The role is looked up again by name, since the list may have changed while the pads were
    // open. Each match gets a digest with a fresh salt.
    for (UserRole &role : userRoles())
        if (sameRoleName(role.roleName, roleName))
            role.passCode = digestPassCode(code);
    saveUserRoleFile();
    dlgs::showAlert({.title = text(295), .msg = text(296), .buttons = {}, .handler = {}});
}

void doChangePasscode()
{
    const std::optional<QString> name = currentRoleNameUnlocked();
    const std::optional<int> score = currentRoleScoreUnlocked();
    // Both values are needed: clearUnlockedScore() can leave a name without a score.
    if (!name || !score)
        return;
    lprint(QStringLiteral("Initiating Passcode change request for user role ") + *name);
    const UserRole *lowest = getMinRoleByScore(*score);
    if (!lowest)
        return;
    if (lowest->roleName != *name)
        lprint(QStringLiteral("WARNING: We seem to have a role mismatch! (doChangePasscode)"));
    // A copy, because the pointer leads into the role list and the callbacks run later, when that
    // list may have been replaced.
    const UserRole checked = *lowest;
    const QString roleName = *name;
    askCode(293, [checked, roleName](const QVariant &first) {
        if (!isTyped(first))
            return;
        const QString code = first.toString();
        if (const CodeRule rule = checkNewPassCode(code, checked); rule != CodeRule::Accepted) {
            reject(rule);
            return;
        }
        // The first pad is already closed when its answer arrives, so a second one can be opened
        // from here.
        askCode(294, [roleName, code](const QVariant &second) {
            if (!isTyped(second))
                return;
            if (second.toString() != code) {
                lprint(QStringLiteral("WARNING: Rejected PassCode Change: [REASON] Verification passcode didn't "
                                      "match original passcode"));
                dlgs::showAlert({.title = text(178), .msg = text(179), .buttons = {}, .handler = {}});
                return;
            }
            changeCodeTo(roleName, code);
        });
    });
}

} // namespace

CodeRule checkNewPassCode(const QString &code, const UserRole &checked)
{
    // Comes first because it is cheap, while every comparison with a digest derives a key. It also
    // refuses anything but digits: "12a4" fails as Length although it has four characters.
    if (code.size() < 4 || code.size() > 6 || !isPlainPassCode(code))
        return CodeRule::Length;
    if (passCodeMatches(code, checked.passCode))
        return CodeRule::SameAsOld;
    // A role whose name is not among the built-in ones stops here, so its code cannot be changed
    // this way.
    const UserRole *builtIn = defaultRoleNamed(checked.roleName);
    if (!builtIn)
        return CodeRule::NoDefault;
    if (passCodeMatches(code, builtIn->passCode))
        return CodeRule::SameAsDefault;
    // The checked role may come up again in this loop, but its code was already ruled out above.
    for (const UserRole &role : userRoles())
        if (passCodeMatches(code, role.passCode))
            return CodeRule::SameAsAnother;
    return CodeRule::Accepted;
}

bool logOutRole(const plat::TouchEvent &event)
{
    if (isEnded(event)) {
        print(QStringLiteral("logOutRole CLICKED!"));
        resetAllLocks();
    }
    return true;
}

bool changeRolePasscode(const plat::TouchEvent &event)
{
    if (isEnded(event))
        checkLockedAccess(event.target, doChangePasscode);
    return true;
}

bool unlockForEditingLocks(const plat::TouchEvent &event)
{
    if (!isEnded(event))
        return true;
    checkLockedAccess(event.target, [] {
        print(QStringLiteral("Initiating Lock Edit Mode..."));
        // Set before the pages are removed, so that a page drawn afresh already finds editing
        // switched on.
        moduleState().currentRoleIsEditing = true;
        removeLockablePages();
        if (currentPage() == scenes::kUserOptions)
            reenterVia(scenes::kNewSetup, scenes::kNewSetup);
    });
    return true;
}

bool resetManagerRole(const plat::TouchEvent &event)
{
    // With no role unlocked the optional is empty and differs from any name, so the touch does
    // nothing. The comparison is exact, including case.
    if (!isEnded(event) || currentRoleNameUnlocked() != QStringLiteral("Admin"))
        return true;
    std::vector<UserRole> &roles = userRoles();
    const std::vector<UserRole> &builtIn = defaultUserRoles();
    // Both lists are indexed by position below, and a role file may hold a single role.
    if (roles.size() < 2 || builtIn.size() < 2) {
        lprint(QStringLiteral("WARNING: there is no second role to reset"));
        return true;
    }
    roles[1].passCode = digestPassCode(builtIn[1].passCode);
    saveUserRoleFile();
    dlgs::showAlert({.title = text(295), .msg = text(306), .buttons = {}, .handler = {}});
    return true;
}

} // namespace cpanel
