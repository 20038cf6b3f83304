/*
 * Builds the till-link page from three text entries and a line of advice, then hangs the sync
 * button under them. The button's work is all in menus::syncButtonHandler; this code only places
 * it.
 */
#include "scenes/controlPanel/orvellaSetup.h"

#include "modules/language.h"
#include "modules/settingsActions.h"

using language::text;
using menus::OptionItem;

namespace {

constexpr int kHeading = 14; // "Orvella"
constexpr double kButtonGap = 20;

std::vector<OptionItem> tillLinkItems()
{
    // Only the password entry names its own keyboard and is marked as a password; the address and
    // port keep the text entry's defaults.
    return {
        OptionItem::textInput(QStringLiteral("Dorvane IP Address"), QStringLiteral("szTillIPAddress"))
            .labelled(text(27)),
        OptionItem::textInput(QStringLiteral("Dorvane Socket Port"), QStringLiteral("port")).labelled(text(28)),
        OptionItem::textInput(QStringLiteral("Dorvane Socket Password"), QStringLiteral("szPassword"))
            .labelled(text(29))
            .keyboard(QStringLiteral("smallLetters"))
            .password(),
        OptionItem::description(text(146)),
    };
}

} // namespace

OrvellaSetupScene::OrvellaSetupScene() : OptionPageScene({kHeading, &tillLinkItems}) {}

void OrvellaSetupScene::extend(menus::OptionView *view)
{
    menus::MenuEntry sync;
    sync.name = menus::kSyncWithTill;
    sync.label = text(38);
    sync.handler = menus::syncButtonHandler;
    menus::MenuButtonColumn *column = menus::createMenu({sync}, false);
    column->setParentItem(view->content());
    // The button sits inside the scrolling content: rows 400 high put it at 420. The remeasure
    // that follows lets the content's height include it.
    column->setPos(0, view->contentHeight() + kButtonGap);
    view->remeasure();
}
