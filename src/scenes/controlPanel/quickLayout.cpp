/*
 * Offers the ready-made layouts as buttons under two lines of advice. The options are made at
 * create and kept in G.quicksetOptions, and each button carries its option's id to the shared
 * handler.
 */
#include "scenes/controlPanel/quickLayout.h"

#include "globals.h"
#include "modules/language.h"
#include "modules/menuConfigs/layout.h"
#include "scenes/sceneRegistry.h"

namespace {

std::vector<menus::OptionItem> adviceItems()
{
    return {menus::OptionItem::description(language::text(202)), menus::OptionItem::description(language::text(203))};
}

} // namespace

QuickLayoutPage::QuickLayoutPage() : OptionPageScene({16, &adviceItems, false}) {}

void QuickLayoutPage::extend(menus::OptionView *)
{
    G.quicksetOptions = menus::makeQuickSetOptions();
    // The preset handler's own result is not used; the wrapper reports true for every press.
    const menus::ButtonHandler handler = [](const menus::ButtonPress &press) {
        menus::quickSetButtonHandler(press);
        return true;
    };
    std::vector<menus::MenuEntry> entries;
    // The id travels as text, so option 2 becomes "2".
    for (const QuickSetOption &option : G.quicksetOptions)
        entries.push_back({option.name, option.label, QString::number(option.id), handler, scenes::kLayoutMenu});
    menus::MenuButtonColumn *column = menus::createMenu(entries, false);
    column->setParentItem(view());
    // Placed in the page's own view, not in the option view's content, so the position does not
    // depend on the height of the advice.
    column->setPos(G.menuLeft, G.centerY);
}

void QuickLayoutPage::leaving()
{
    menus::reInitUnlessRunning(QStringLiteral("scenes.quickLayout>scene:hide"), scenes::kLayoutMenu);
}
