#pragma once

#include "scenes/controlPanel/optionPage.h"

// "scenes.cpClock": the app clock's size, its 12- or 24-hour format, and
// whether it stays with pegging off. Leaving it saves the settings and
// rebuilds the screens, ending on the layout panel.
class ClockPage : public OptionPageScene {
public:
    ClockPage();

protected:
    void leaving() override;
};
