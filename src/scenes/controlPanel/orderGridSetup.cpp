/*
 * Lists the settings of the order grid as option rows and asks for a rebuild of the screens when
 * the page is left. The base class makes the rows at create and saves the settings as the page
 * starts to hide, then calls leaving().
 */
#include "scenes/controlPanel/orderGridSetup.h"

#include "modules/language.h"
#include "modules/menuConfigs/layout.h"
#include "scenes/sceneRegistry.h"

namespace {

// Each row is given a fixed English name, its settings key and a label from the language table.
// The labels are looked up when the list is made, so a page that is already built keeps its old
// texts until its rows are made again.
std::vector<menus::OptionItem> orderGridItems()
{
    using menus::OptionItem;
    // Keeps the switch rows to one line each: English name, settings key, number of the language
    // text.
    auto onOff = [](const char *name, const char *key, int text) {
        return OptionItem::onOff(QString::fromLatin1(name), QString::fromLatin1(key)).labelled(language::text(text));
    };
    return {
        onOff("Horizontal (Strict Order) Mode?", "horizontalMode", 307),
        OptionItem::stepper(QStringLiteral("Number of Columns"), QStringLiteral("columns")).labelled(language::text(47)),
        OptionItem::stepper(QStringLiteral("Number of Rows"), QStringLiteral("rows")).labelled(language::text(48)),
        onOff("Fixed Length Order Tickets?", "fixedLengthTickets", 49),
        OptionItem::description(language::text(90)),
        onOff("Auto Scroll to New Order Ticket?", "autoScrollToNewTicket", 206),
        onOff("Refresh Order Tickets after Ticket Finished?", "refreshOnFinish", 50),
        onOff("Moved Orders snap to grid?", "snapToGrid", 51),
        OptionItem::slider(QStringLiteral("Max Finished Tickets Before Culling"), QStringLiteral("maxFinishedTickets"))
            .labelled(language::text(52)),
        OptionItem::slider(QStringLiteral("Order Summary Text Size"), QStringLiteral("summaryTextSize"))
            .labelled(language::text(173)),
        onOff("Hide Alt Text Toggle Button?", "hideTranslateButton", 311),
        onOff("Hide Flip Ticket Toggle Button?", "hideFlipTicketButton", 318),
        onOff("Hide Mag Panel Toggle Button?", "hideMagPanelButton", 319),
    };
}

} // namespace

// Only the title and the rows are given, so the page scrolls and saves on hide by the defaults of
// Kind. The rebuild in leaving() counts on that save.
OrderGridSetupPage::OrderGridSetupPage() : OptionPageScene({46, &orderGridItems}) {}

void OrderGridSetupPage::leaving()
{
    // Asked for at every departure, whether or not a value was changed.
    menus::reInitUnlessRunning(QStringLiteral("scenes.orderGridSetup>scene:hide"), scenes::kLayoutMenu);
}
