#pragma once

#include "scenes/controlPanel/optionPage.h"

// "scenes.quickLayout": three ready-made layouts for typical screen sizes,
// one large button each, under two lines of advice. A preset is applied and
// saved at once; leaving the page (a preset leaves it after 125 ms) rebuilds
// the screens, ending on the layout panel.
class QuickLayoutPage : public OptionPageScene {
public:
    QuickLayoutPage();

protected:
    // The presets are made anew, and their buttons put under the advice,
    // from the vertical centre of the screen down.
    void extend(menus::OptionView *optionView) override;
    void leaving() override;
};
