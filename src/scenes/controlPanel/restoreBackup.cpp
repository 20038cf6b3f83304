/*
 * Puts a red warning above a single restore button on a light grey page. The page holds no
 * settings, so saving on hide is switched off, and the restore itself is left to
 * menus::restoreBackupHandler.
 */
#include "scenes/controlPanel/restoreBackup.h"

#include "modules/language.h"

namespace {

constexpr double kButtonGap = 30;

std::vector<menus::OptionItem> restoreItems()
{
    // The English text is the row's name, while language text 247 is its label.
    return {menus::OptionItem::description(
                QStringLiteral("WARNING! Restoring orders from backup will wipe any order tickets currently on this "
                               "KV and restore the previously saved backup.\n\nClick the button if you are sure you "
                               "wish to proceed."))
                .labelled(language::text(247))
                .textColour(plat::rgbF(1, 0, 0))};
}

} // namespace

RestoreBackupScene::RestoreBackupScene()
    : OptionPageScene({.title = 25,
                       .items = restoreItems,
                       .scrollable = false,
                       .savesOnHide = false,
                       .background = {.colour = plat::rgbF(0.9, 0.9, 0.9), .strokeColor = {}, .strokeWidth = 0}})
{
}

void RestoreBackupScene::extend(menus::OptionView *view)
{
    // One constant serves as both name and id of the entry, and text 25 as both the button's label
    // and the page's heading. The empty last field names no scene to go to.
    const menus::MenuEntry restore{menus::kRestoreBackup, language::text(25), menus::kRestoreBackup,
                                   menus::restoreBackupHandler, std::nullopt};
    addButtonsUnder(view, {restore}, kButtonGap);
}
