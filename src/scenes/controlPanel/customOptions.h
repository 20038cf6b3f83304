#pragma once

// The custom image page: what the custom logo and background must be, the
// screen's size in pixels, the switches of the custom background and logo,
// and the buttons that fetch both images from the till and delete them.
// Leaving it rebuilds the screens, which end on the Layout panel.

#include "scenes/controlPanel/optionPage.h"

class CustomOptionsScene : public OptionPageScene {
public:
    CustomOptionsScene();

protected:
    // The two buttons under the rows.
    void extend(menus::OptionView *view) override;
    // The theme colours rebuilt, then the screens, unless a start-up or
    // rebuild is still running.
    void leaving() override;
};
