#pragma once

#include "scenes/controlPanel/optionPage.h"

// "scenes.demoData": the demo tickets' number and interval, with the buttons
// that schedule them and that clear every ticket or the collection display
// under the rows. Built once and kept across visits; the sliders' values
// are saved as the page is left.
class DemoDataScene : public OptionPageScene {
public:
    DemoDataScene();

protected:
    void extend(menus::OptionView *view) override;
};
