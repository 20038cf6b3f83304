#pragma once

#include <QString>

// The control panel: user roles, pass codes and per-button locks.
namespace cpanel {

// Replaces the built-in user roles with the role file, when there is one.
void loadUserRoleFile();
// Replaces the empty lock table with the lock file, when there is one.
void loadLockFile();
// " - Role NAME Editing Locks" while a role edits locks, else "".
QString getTitleSuffix();

} // namespace cpanel
