/*
 * Fills the menu that leads to the ticket colour lists. The two descriptions are fixed, while the
 * buttons are made in extend from the entries of G.comms. All buttons share ColorTicketHandler,
 * which passes the pressed button's id on to the next page as its category.
 */
#include "scenes/controlPanel/colorTicketsMenu.h"

#include "globals.h"
#include "modules/language.h"
#include "modules/logging.h"
#include "scenes/sceneManager.h"
#include "scenes/sceneRegistry.h"

namespace menus {

bool ColorTicketHandler(const ButtonPress &press)
{
    // Blocked input and the earlier phases of a touch are still reported as handled, but do
    // nothing.
    if (G.BLOCK_INPUT || press.phase != plat::TouchEvent::Phase::Ended)
        return true;
    lprint(QLatin1Char('\'') + press.id + QStringLiteral("' Button was pressed"));
    // The id is nested in an inner "params" map. A button without a scene is just logged.
    if (!press.scene.isEmpty())
        sceneMan::gotoScene(press.scene, {{QStringLiteral("params"), QVariantMap{{QStringLiteral("id"), press.id}}}});
    return true;
}

} // namespace menus

namespace {

std::vector<menus::OptionItem> menuItems()
{
    return {
        menus::OptionItem::description(
            QStringLiteral("If you have enabled the options to colour your tickets by Dept, Group, KP Category or "
                           "Machine ID, you can specify your custom colours here."))
            .labelled(language::text(204)),
        menus::OptionItem::description(
            QStringLiteral("The details are automatically populated from your till, and where possible, defaulted "
                           "to the colour set for 'Background' against each."))
            .labelled(language::text(205)),
    };
}

} // namespace

ColorTicketsMenuScene::ColorTicketsMenuScene() : OptionPageScene({.title = 18, .items = menuItems}) {}

void ColorTicketsMenuScene::extend(menus::OptionView *view)
{
    std::vector<menus::MenuEntry> entries;
    for (const Globals::ProgramDataFile &file : G.comms)
        entries.push_back({file.name, file.name, file.name, menus::ColorTicketHandler, scenes::kColorTickets});
    // The id has to stay "OTHER": the colour list page compares against that text and turns it
    // into the "MISC" records.
    entries.push_back({QStringLiteral("Other Colour Options"), std::nullopt, QStringLiteral("OTHER"),
                       menus::ColorTicketHandler, scenes::kColorTickets});
    addButtonsUnder(view, entries);
}
