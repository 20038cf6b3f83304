#pragma once

#include "scenes/controlPanel/optionPage.h"

// "scenes.cpTicketTextOptions": the font sizes of the order tickets, the
// item texts and the webshop lines. It reads the settings file again as it
// is built, so that its sliders start from the file in force.
class TicketTextOptionsScene : public OptionPageScene {
public:
    TicketTextOptionsScene();
    void create(const QVariantMap &params) override;
};
