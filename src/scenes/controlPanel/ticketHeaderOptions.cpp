/*
 * Describes the header settings page: two steppers choose a title type and its fallback, and two
 * switches hide parts of the header. The base page gets the heading's text number and the row
 * builder.
 */
#include "scenes/controlPanel/ticketHeaderOptions.h"

#include "modules/language.h"

using menus::OptionItem;

namespace {

std::vector<OptionItem> rows()
{
    using language::text;
    // Both steppers use the same label function, so a type reads alike in either row, but each
    // needs its own step handler.
    return {
        OptionItem::stepper(QStringLiteral("Ticket Title"), QStringLiteral("ticketTitleTypeNo"))
            .labelled(text(72))
            .labels(menus::ticketTitleLabel)
            .onStep(menus::ticketTitleHandler),
        OptionItem::stepper(QStringLiteral("Fallback Ticket Title"), QStringLiteral("fallBackTicketTitleTypeNo"))
            .labelled(text(245))
            .labels(menus::ticketTitleLabel)
            .onStep(menus::fallbackTicketTitleHandler),
        OptionItem::description(text(187)),
        OptionItem::onOff(QStringLiteral("Supress Ticket Prefix?"), QStringLiteral("suppressTitlePrefix"))
            .labelled(text(188)),
        OptionItem::description(text(154)),
        OptionItem::onOff(QStringLiteral("Hide Ticket Reference in Header?"), QStringLiteral("hideTicketNumber"))
            .labelled(text(87)),
    };
}

} // namespace

TicketHeaderOptionsScene::TicketHeaderOptionsScene() : OptionPageScene({253, &rows}) {}
