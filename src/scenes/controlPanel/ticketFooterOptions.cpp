/*
 * Describes the footer settings page as a list of switches, each tied by name to one settings
 * field. The first three choose a colour source and share a group; the other four each add a text
 * and are independent. The base page receives the address of rows() and builds from it.
 */
#include "scenes/controlPanel/ticketFooterOptions.h"

#include "modules/language.h"

using menus::OptionItem;

namespace {

std::vector<OptionItem> rows()
{
    using language::text;
    // Only the colour switches join this group. Putting a print switch into it would make that
    // text an alternative to a colour source, though the two may be on together.
    const QString colour = QStringLiteral("footerColour");
    return {
        OptionItem::onOff(QStringLiteral("Footer Colour by Machine ID?"), QStringLiteral("footerColourFromMachineID"))
            .labelled(text(76))
            .inGroup(colour),
        OptionItem::onOff(QStringLiteral("Footer Colour by Location?"), QStringLiteral("footerColourFromLocation"))
            .labelled(text(242))
            .inGroup(colour),
        OptionItem::onOff(QStringLiteral("Footer Colour if Web Sale?"), QStringLiteral("footerColourFromWebsale"))
            .labelled(text(244))
            .inGroup(colour),
        OptionItem::onOff(QStringLiteral("Print Clerk Name in Footer?"), QStringLiteral("printClerk")).labelled(text(83)),
        OptionItem::onOff(QStringLiteral("Print Machine ID in Footer?"), QStringLiteral("printMachineID"))
            .labelled(text(84)),
        OptionItem::onOff(QStringLiteral("Print Consec Number in Footer?"), QStringLiteral("printConsecNum"))
            .labelled(text(85)),
        OptionItem::onOff(QStringLiteral("Print Original Time from Till in Footer?"), QStringLiteral("printOrigTime"))
            .labelled(text(86)),
    };
}

} // namespace

TicketFooterOptionsScene::TicketFooterOptionsScene() : OptionPageScene({254, &rows}) {}
