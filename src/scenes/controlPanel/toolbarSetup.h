#pragma once

#include "scenes/controlPanel/optionPage.h"

// "scenes.cpToolbarSetup": the toolbar's side in landscape and its size. A
// new side rebuilds the screens at once, and "Show Changes" rebuilds them
// for a new size; both end on this page again. Leaving it saves the
// settings and recomputes the geometry without a rebuild.
class ToolbarSetupPage : public OptionPageScene {
public:
    ToolbarSetupPage();
    // "did" first lets a rebuild that ends here take its next step.
    void show(Phase phase, const QVariantMap &params) override;

protected:
    void leaving() override;
};
