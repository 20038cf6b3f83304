/*
 * Describes the ticket text page in three blocks, font sizes, item texts and webshop lines, with
 * separators between them. Unlike a page that only supplies rows, it also overrides create() to
 * read the settings file before the base class builds anything.
 */
#include "scenes/controlPanel/ticketTextOptions.h"

#include "modules/flib.h"
#include "modules/language.h"

using menus::OptionItem;

namespace {

std::vector<OptionItem> rows()
{
    using language::text;
    // The sliders name only their field; no bounds are given here, since they come with the loaded
    // settings.
    return {
        OptionItem::heading(QStringLiteral("Order Ticket Font Sizes")).labelled(text(156)),
        OptionItem::slider(QStringLiteral("Header Text Size"), QStringLiteral("headerTextSize")).labelled(text(77)),
        OptionItem::slider(QStringLiteral("Timer Text Size"), QStringLiteral("timerTextSize")).labelled(text(78)),
        OptionItem::slider(QStringLiteral("Footer Text Size"), QStringLiteral("footerTextSize")).labelled(text(79)),
        OptionItem::slider(QStringLiteral("Item Text Size"), QStringLiteral("itemTextSize")).labelled(text(80)),
        OptionItem::onOff(QStringLiteral("Auto Resize Item Text to fit line?"), QStringLiteral("autoSizeItemText"))
            .labelled(text(189)),
        OptionItem::separator(),
        OptionItem::heading(QStringLiteral("PLU Descriptor Options")).labelled(text(159)),
        OptionItem::description(text(95)),
        OptionItem::onOff(QStringLiteral("Use PLU Alt Text"), QStringLiteral("useAltItemText")).labelled(text(81)),
        OptionItem::onOff(QStringLiteral("Print Item Price if available?"), QStringLiteral("printPrice"))
            .labelled(text(82)),
        OptionItem::separator(),
        OptionItem::heading(QStringLiteral("Webshop Info Options")).labelled(text(328)),
        OptionItem::onOff(QStringLiteral("Display Online Order Info Lines?"), QStringLiteral("showOrderInfoLines"))
            .labelled(text(329)),
        OptionItem::onOff(QStringLiteral("Display Online Order Note Lines?"), QStringLiteral("showOrderNotesLines"))
            .labelled(text(330)),
        OptionItem::description(text(331)),
    };
}

} // namespace

TicketTextOptionsScene::TicketTextOptionsScene() : OptionPageScene({257, &rows}) {}

void TicketTextOptionsScene::create(const QVariantMap &params)
{
    // The sliders take their values and bounds from the file as it is now.
    fLib::loadConfig();
    // Must follow the load. Built earlier, the sliders would start from the values held in memory,
    // which may differ from the file.
    OptionPageScene::create(params);
}
