/*
 * Builds the options page for a custom background and logo. customItems supplies the texts and the
 * two switches, extend puts the logo import and delete buttons beneath them, and leaving refreshes
 * the theme and the layout menu.
 */
#include "scenes/controlPanel/customOptions.h"

#include "globals.h"
#include "modules/flib.h"
#include "modules/language.h"
#include "modules/menuConfigs/layout.h"
#include "platform/stage.h"
#include "scenes/sceneRegistry.h"

namespace {

constexpr double kInfoTextSize = 9;
constexpr double kButtonsGap = 10;

std::vector<menus::OptionItem> customItems()
{
    using menus::OptionItem;
    // Height is filled in first: a window 768 wide and 1024 high reads "1024 by 768 pixels".
    const QSize px = plat::stage().windowSize();
    return {
        OptionItem::description(language::text(221)),
        OptionItem::description(language::text(222)),
        OptionItem::description(QStringLiteral("For info, your screen is %1 by %2 pixels").arg(px.height()).arg(px.width()))
            .textColour(Qt::black)
            .textSize(kInfoTextSize),
        OptionItem::onOff(QStringLiteral("Custom Background Enabled"), QStringLiteral("customBackgroundEnabled"))
            .labelled(language::text(219)),
        OptionItem::onOff(QStringLiteral("Custom Logo Enabled"), QStringLiteral("customLogoEnabled"))
            .labelled(language::text(220)),
    };
}

} // namespace

CustomOptionsScene::CustomOptionsScene() : OptionPageScene({218, &customItems}) {}

void CustomOptionsScene::extend(menus::OptionView *view)
{
    const std::vector<menus::MenuEntry> entries{
        {menus::kImportLogo, language::text(217), menus::kImportLogo, menus::importLogoButtonHandler, std::nullopt},
        {menus::kDeleteLogo, language::text(223), menus::kDeleteLogo, menus::deleteLogoButtonHandler, std::nullopt},
    };
    menus::MenuButtonColumn *buttons = menus::createMenu(entries, false);
    plat::setObjectName(buttons, QStringLiteral("Custom Image Buttons"));
    buttons->setParentItem(view->content());
    // The position is taken from the old content height, so it has to be set before that height
    // grows: with content 300 high and a column of 120, the buttons start at 310 and the content
    // becomes 430.
    buttons->setPos(0, view->contentHeight() + kButtonsGap);
    view->setContentHeight(view->contentHeight() + kButtonsGap + buttons->columnHeight());
    view->remeasure();
}

void CustomOptionsScene::leaving()
{
    // The theme colours are filled again before the layout menu is re-initialised, so that the
    // menu is not set up ahead of them.
    G.themeChanged = true;
    fLib::fillThemeColors();
    menus::reInitUnlessRunning(QStringLiteral("scenes.customOptions>scene:hide"), scenes::kLayoutMenu);
}
