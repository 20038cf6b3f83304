/*
 * Describes the clock settings as a list of option items and leaves building the page to the base
 * class. The list is passed as a function, so its labels are looked up when that function is
 * called, not when the page object is made.
 */
#include "scenes/controlPanel/clock.h"

#include "modules/language.h"
#include "modules/menuConfigs/layout.h"
#include "scenes/sceneRegistry.h"

namespace {

std::vector<menus::OptionItem> clockItems()
{
    using menus::OptionItem;
    // Shared by the AM/PM and 24-hour switches; the text size and the forced clock stay outside
    // the group.
    const QString group = QStringLiteral("clockOptions");
    return {
        OptionItem::slider(QStringLiteral("Clock Text Size"), QStringLiteral("clockSize")).labelled(language::text(43)),
        OptionItem::onOff(QStringLiteral("Show AM/PM"), QStringLiteral("clockSuffix"))
            .labelled(language::text(44))
            .inGroup(group),
        OptionItem::description(language::text(89)),
        OptionItem::onOff(QStringLiteral("24 Hour Clock?"), QStringLiteral("clockHours24"))
            .labelled(language::text(45))
            .inGroup(group),
        OptionItem::description(language::text(192)),
        OptionItem::onOff(QStringLiteral("Clock Enabled Even If Pegging Disabled?"), QStringLiteral("clockForceEnabled"))
            .labelled(language::text(191)),
    };
}

} // namespace

ClockPage::ClockPage() : OptionPageScene({42, &clockItems}) {}

void ClockPage::leaving()
{
    menus::reInitUnlessRunning(QStringLiteral("scenes.cpClock>scene:hide"), scenes::kLayoutMenu);
}
