#pragma once

#include "scenes/controlPanel/optionPage.h"

// "scenes.restoreBackup": the warning and the one button that restores the
// order backup after its confirmation. Removed whenever it is left, and
// never returned to by a rebuild; it saves nothing.
class RestoreBackupScene : public OptionPageScene {
public:
    RestoreBackupScene();

protected:
    void extend(menus::OptionView *view) override;
};
