#pragma once

#include "scenes/controlPanel/optionPage.h"

// "scenes.cpCustomerInfoOptions": which lines of the customer information a
// ticket shows, and which the kitchen print job prints.
class CustomerInfoOptionsScene : public OptionPageScene {
public:
    CustomerInfoOptionsScene();
};
