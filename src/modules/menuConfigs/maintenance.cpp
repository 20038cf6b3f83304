/*
 * Supplies the contents of the maintenance pages as plain lists and draws nothing itself. The
 * button lists have the form createMenu takes and the option list the form createOptionMenu takes.
 * Each button entry pairs a handler with the scene that is handed to it in the press.
 */
#include "modules/menuConfigs/maintenance.h"

#include "globals.h"
#include "modules/language.h"
#include "scenes/sceneRegistry.h"

namespace menus {

namespace {

// The name is passed twice, the second time as the id, so a press is identified by the fixed name
// while the button shows the text of the current language.
MenuEntry entry(const QString &name, int label, bool (*handler)(const ButtonPress &), const QString &scene)
{
    return MenuEntry{name, language::text(label), name, handler, scene};
}

} // namespace

std::vector<MenuEntry> demoDataMenu()
{
    return {
        entry(kCreateDemoTickets, 26, demoDataButtonHandler, scenes::kOrders),
        entry(kClearAllTickets, 132, demoDataClearHandler, scenes::kOrders),
        entry(kClearCollection, 231, wendaryDataClearHandler, scenes::kOrders),
    };
}

std::vector<OptionItem> demoDataOptionsMenu()
{
    // Each item has a built-in English text and is then labelled from the language table; a
    // description row shows the label when there is one. The sliders are given no range here.
    return {
        OptionItem::description(QStringLiteral(
                                    "This will create three demo tickets of varying lengths at specified intervals. "
                                    "This is particularly useful for testing your layout settings without having to "
                                    "push real tickets from the till!"))
            .labelled(language::text(196)),
        OptionItem::description(QStringLiteral("You can return here to delete the demo tickets.\nNOTE: Will delete ALL "
                                               "tickets! Do not mix demo tickets with live data!"))
            .labelled(language::text(197)),
        OptionItem::slider(QStringLiteral("Number of Tickets"), QStringLiteral("numberDemoTickets"))
            .labelled(language::text(133)),
        OptionItem::slider(QStringLiteral("Ticket Frequency (Seconds)"), QStringLiteral("demoTicketInterval"))
            .labelled(language::text(134)),
    };
}

std::vector<MenuEntry> importExportConfigMenu()
{
    return {
        entry(kExportConfig, 36, exportConfigButtonHandler, scenes::kNewSetup),
        entry(kImportConfig, 37, importConfigButtonHandler, scenes::kNewSetup),
        entry(kDeleteConfig, 224, deleteConfigButtonHandler, scenes::kNewSetup),
    };
}

} // namespace menus
