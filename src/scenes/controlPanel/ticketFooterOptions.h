#pragma once

#include "scenes/controlPanel/optionPage.h"

// "scenes.cpTicketFooterOptions": what colours the ticket footer (one
// source at most) and which texts it shows.
class TicketFooterOptionsScene : public OptionPageScene {
public:
    TicketFooterOptionsScene();
};
