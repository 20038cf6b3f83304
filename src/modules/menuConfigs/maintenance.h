#pragma once

// The menus of the maintenance pages: the demo tickets' descriptions and
// sliders, their buttons, and the buttons of the save and load page. Each is
// made when asked for, with the language texts and the bounds in force then,
// so a page built after a language reload shows the new texts.

#include "modules/menuConfigs.h"

#include <vector>

namespace menus {

// "Create Demo Tickets" (to the orders screen), "Clear ALL Tickets" and
// "Clear ALL Wendary Tickets".
std::vector<MenuEntry> demoDataMenu();
// Two descriptions, then the sliders of `numberDemoTickets` and
// `demoTicketInterval` within their bound settings.
std::vector<OptionItem> demoDataOptionsMenu();
// "Export KV Config Data", "Import KV Config Data" and "DELETE KV Config Data".
std::vector<MenuEntry> importExportConfigMenu();

} // namespace menus
