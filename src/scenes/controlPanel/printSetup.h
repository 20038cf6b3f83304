#pragma once

#include "scenes/controlPanel/optionPage.h"

// "scenes.printSetup", the kitchen printer page: whether finished tickets
// print on the till's kitchen printer, what the print holds, the partial
// print of rows marked in edit mode, and the printer's number at the till.
class PrintSetupScene : public OptionPageScene
{
public:
    PrintSetupScene();
};
