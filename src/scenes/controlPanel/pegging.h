#pragma once

#include "scenes/controlPanel/optionPage.h"

// "scenes.cpPegging": pegging itself, the clock without it, the peg board's
// height, and the peg timers with their automatic unpeg. Leaving it saves
// the settings and rebuilds the screens, ending on the layout panel.
class PeggingPage : public OptionPageScene {
public:
    PeggingPage();

protected:
    void leaving() override;
};
