/*
 * Sets up a scrolling option page whose rows and buttons both come from the maintenance menus,
 * with the base class doing the building, showing and saving.
 */
#include "scenes/controlPanel/demoData.h"

#include "modules/menuConfigs/maintenance.h"

DemoDataScene::DemoDataScene()
    : OptionPageScene({.title = 26,
                       .items = menus::demoDataOptionsMenu,
                       .scrollable = true,
                       .savesOnHide = true,
                       .background = {.colour = {}, .strokeColor = {}, .strokeWidth = 1}})
{
}

void DemoDataScene::extend(menus::OptionView *view)
{
    // No gap is passed, so the column starts exactly where the rows end.
    addButtonsUnder(view, menus::demoDataMenu());
}
