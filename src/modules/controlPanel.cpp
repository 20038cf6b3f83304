#include "modules/controlPanel.h"

#include "globals.h"

namespace cpanel {

// Until the control panel keeps roles and locks, the built-in ones stand.
void loadUserRoleFile() {}
void loadLockFile() {}

QString getTitleSuffix()
{
    if (G.currentRoleIsEditing && G.currentRoleNameUnlocked)
        return QStringLiteral(" - Role ") + G.currentRoleNameUnlocked->toUpper() + QStringLiteral(" Editing Locks");
    return QString();
}

} // namespace cpanel
