#pragma once

#include "scenes/controlPanel/optionPage.h"

// "scenes.orvellaSetup", the till-link page: the till's address, port and
// password, the advice to sync after a change, and "Sync With Till" under
// the rows. The password is shown as one "*" per character. A port or an
// address that the link cannot use is refused by the text entry.
class OrvellaSetupScene : public OptionPageScene
{
public:
    OrvellaSetupScene();

protected:
    // "Sync With Till", 20 under the last row.
    void extend(menus::OptionView *view) override;
};
