#pragma once

#include "scenes/controlPanel/optionPage.h"

// "scenes.cpTicketColourOptions": what the item rows of a ticket take their
// colour from, one source at most.
class TicketColourOptionsScene : public OptionPageScene {
public:
    TicketColourOptionsScene();
};
