#pragma once

#include "scenes/controlPanel/optionPage.h"

// "scenes.cpTicketHeaderOptions": the title type of the ticket header and
// its fallback, the title prefix and the ticket reference.
class TicketHeaderOptionsScene : public OptionPageScene {
public:
    TicketHeaderOptionsScene();
};
