#pragma once

// The control panel's state, owned by G: the user roles, the lock table and
// the role unlocked now. Made on first use, with the built-in roles.

#include "globals.h"
#include "modules/controlPanel.h"

#include <QByteArray>

#include <memory>

struct Globals::ControlPanelState {
    std::vector<cpanel::UserRole> defaultUserRoles;
    std::vector<cpanel::UserRole> userRoles;
    std::map<QString, int> lockIDs;
    std::optional<int> currentRoleScoreUnlocked;
    std::optional<QString> currentRoleNameUnlocked;
    bool currentRoleIsEditing = false;
    QString lockFile = QStringLiteral("lock-ids");
    QString userRoleFile = QStringLiteral("user-roles");
};

namespace cpanel {

extern const QString kModule; // "CONTROLPANEL"

Globals::ControlPanelState &moduleState();
// The state as a timer may hold it: the callback finds nothing once a fresh
// G has replaced it.
std::weak_ptr<Globals::ControlPanelState> stateHandle();

// -- pass codes --

// The digest of a pass code: "pbkdf2-sha256$", the iteration count, "$",
// the salt and "$" and the key, both in Base64. A new salt is drawn when
// none is given.
QString digestPassCode(const QString &digits, QByteArray salt = {}, int iterations = 0);
// One to eight digits and nothing else: a code as typed, not a digest.
bool isPlainPassCode(const QString &stored);
// Plain digits, or a digest of ours that a typed code can be checked against.
bool isUsablePassCode(const QString &stored);
// The typed digits match a stored code: equal to a plain one, or giving the
// same digest with that digest's own salt and count.
bool passCodeMatches(const QString &typed, const QString &stored);
// The code in stored form: a plain code becomes a digest, a digest stays.
QString storedForm(const QString &code);

// -- roles --

bool sameRoleName(const QString &a, const QString &b);
// The built-in role of that name (compared without regard to case), or null.
const UserRole *defaultRoleNamed(const QString &name);
// Makes the role unlocked now.
void unlockRole(const UserRole &role);
// The tint of a padlock for a score: the lock colour of the lowest role that
// opens it, else white.
QColor lockTint(int score);

// The rules a new pass code must meet, in the order they are checked.
enum class CodeRule { Accepted, Length, SameAsOld, NoDefault, SameAsDefault, SameAsAnother };
// Checks a new code for the role `checked` (whose current code it must not
// repeat) against the built-in roles and every role in use.
CodeRule checkNewPassCode(const QString &code, const UserRole &checked);

// -- pages --

// Removes a page so that its next visit draws it afresh. The page shown now
// is drawn again in place at once, keeping the page to go back to.
void redrawPage(const QString &page);
// Removes every page whose buttons carry locks.
void removeLockablePages();
// Goes to the blank screen, removes `toRemove` 200 ms later and shows
// `toShow` 400 ms after the start.
void reenterVia(const QString &toRemove, const QString &toShow);
// A language text.
QString text(int id);
// The page shown now.
QString currentPage();

} // namespace cpanel
