#pragma once

// The menu tables of the settings pages.
namespace menus {

// Builds the menu tables again with the language texts in force. May be
// called at any time.
void getMenuData();

} // namespace menus
