/*
 * Describes the item sorting page as rows tied by name to settings fields. Four switches choose
 * the sort criterion and share a group, while the two below them stand alone. The base page
 * receives the builder itself and not its result.
 */
#include "scenes/controlPanel/ticketSortOptions.h"

#include "modules/language.h"

using menus::OptionItem;

namespace {

std::vector<OptionItem> rows()
{
    using language::text;
    // A new criterion must join this group, or two could be on at once. The header and prefix
    // switches stay outside it and combine with whichever criterion is chosen.
    const QString sort = QStringLiteral("sortOptions");
    return {
        OptionItem::description(text(185)),
        OptionItem::onOff(QStringLiteral("Sort Items by KP Category?"), QStringLiteral("sortByCat"))
            .labelled(text(182))
            .inGroup(sort),
        OptionItem::onOff(QStringLiteral("Sort Items by Department?"), QStringLiteral("sortByDept"))
            .labelled(text(183))
            .inGroup(sort),
        OptionItem::onOff(QStringLiteral("Sort Items by Group?"), QStringLiteral("sortByGroup"))
            .labelled(text(184))
            .inGroup(sort),
        OptionItem::onOff(QStringLiteral("Sort Items by Seat?"), QStringLiteral("sortBySeat"))
            .labelled(text(240))
            .inGroup(sort),
        OptionItem::onOff(QStringLiteral("Add Header To Sorted Items?"), QStringLiteral("sortGroupHeader"))
            .labelled(text(208)),
        OptionItem::description(text(233)),
        OptionItem::onOff(QStringLiteral("Add Prefix To Set Menu Items?"), QStringLiteral("setMenuItemPrefix"))
            .labelled(text(216)),
    };
}

} // namespace

TicketSortOptionsScene::TicketSortOptionsScene() : OptionPageScene({186, &rows}) {}
