#pragma once

#include "scenes/controlPanel/optionPage.h"

// "scenes.cpTicketSortOptions": how the items of a new order are sorted
// (one criterion at most), the headers of the sort groups and the prefix of
// set-menu items.
class TicketSortOptionsScene : public OptionPageScene {
public:
    TicketSortOptionsScene();
};
