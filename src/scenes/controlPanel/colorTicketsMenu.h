#pragma once

#include "scenes/controlPanel/optionPage.h"

namespace menus {
// The buttons of the colour-category menu: on the end of a touch, logs the
// press and opens the button's screen with the button's id as the category.
bool ColorTicketHandler(const ButtonPress &press);
} // namespace menus

// "scenes.colorTicketsMenu": two descriptions and one button per category
// of program data fetched from the till, then "Other Colour Options"; each
// opens the colour list of its category.
class ColorTicketsMenuScene : public OptionPageScene {
public:
    ColorTicketsMenuScene();

protected:
    void extend(menus::OptionView *view) override;
};
