#pragma once

// The sets of toolbar buttons the screens show and hide.

namespace toolBar {

// The sets of buttons each screen shows.
enum class ButtonSet {
    Orders,         // the orders screen, and the archive screen as it starts to hide
    Archive,        // the archive screen
    ControlPanel,   // the control panel's main page
    LayoutPages,    // layout, theme and ticket panels, clock and pegging pages
    SettingsPages,  // every other settings page
    ThemePage,      // a bar built while the theme page is shown
};
void showButtonsFor(ButtonSet set);

} // namespace toolBar
