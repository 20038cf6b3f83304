/*
 * Describes one settings page as data: a description and three switches, each naming the settings
 * field it edits. The constructor passes the base page the heading's text number and the address
 * of rows(), so the texts are looked up only when rows() is called.
 */
#include "scenes/controlPanel/ticketColourOptions.h"

#include "modules/language.h"

using menus::OptionItem;

namespace {

std::vector<OptionItem> rows()
{
    using language::text;
    // Every switch here must carry this group name; one left out could be on together with another
    // source.
    const QString colour = QStringLiteral("itemColour");
    return {
        OptionItem::description(text(155)),
        OptionItem::onOff(QStringLiteral("Item Colour by KP Category?"), QStringLiteral("itemColourFromKPCat"))
            .labelled(text(73))
            .inGroup(colour),
        OptionItem::onOff(QStringLiteral("Item Colour by KP Group?"), QStringLiteral("itemColourFromKPGroup"))
            .labelled(text(74))
            .inGroup(colour),
        OptionItem::onOff(QStringLiteral("Item Colour by KP Department?"), QStringLiteral("itemColourFromKPDept"))
            .labelled(text(75))
            .inGroup(colour),
    };
}

} // namespace

TicketColourOptionsScene::TicketColourOptionsScene() : OptionPageScene({255, &rows}) {}
