#pragma once

#include "scenes/controlPanel/optionPage.h"

// "scenes.cpOrderGridSetup": the order grid's columns and rows, strict-order
// mode, ticket length, scrolling and snapping, culling, the summary's text
// size and the grid's toggle buttons. Leaving it saves the settings and
// rebuilds the screens, ending on the layout panel.
class OrderGridSetupPage : public OptionPageScene {
public:
    OrderGridSetupPage();

protected:
    void leaving() override;
};
