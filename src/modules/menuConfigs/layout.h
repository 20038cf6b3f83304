#pragma once

// The handlers of the layout pages that do more than write their key: the
// toolbar's side, "Show Changes" and the quick-setup presets. All three act
// whatever the input gate says.

#include "globals.h"
#include "modules/menuConfigs.h"

#include <QString>

#include <vector>

namespace menus {

// The three presets ("Large Monitor", "Large Tablet/Small Monitor",
// "Handheld"), numbered from 1.
std::vector<QuickSetOption> makeQuickSetOptions();

// A press on a segment of "Dock Toolbar": the landscape side takes the
// segment, and the screens are rebuilt to end on the toolbar page, unless a
// rebuild is running already. Returns true.
bool dockToolbarHandler2(const SegmentPress &press);

// "Show Changes": at the end of the touch the screens are rebuilt to end on
// the toolbar page, unless a rebuild is running already. Returns true.
bool toolbarPreviewHandler(const ButtonPress &press);

// A preset button: at the end of the touch the preset of the button's id is
// applied, saved and the geometry recomputed; 125 ms later the display goes
// to the button's screen.
void quickSetButtonHandler(const ButtonPress &press);

// Asks for a rebuild of the screens ending on `target`, unless a start-up or
// rebuild is running: then only the console hears of it, after `who`. True
// when the rebuild was asked for.
bool reInitUnlessRunning(const QString &callingFrom, const QString &target, const QString &who = {});

} // namespace menus
