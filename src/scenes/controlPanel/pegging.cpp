/*
 * Lists the pegging settings as option rows in two groups, the peg board above the separator and
 * the peg timers below it. The base class makes the rows at create and saves as the page starts to
 * hide; leaving() then asks for the screens to be rebuilt.
 */
#include "scenes/controlPanel/pegging.h"

#include "modules/language.h"
#include "modules/menuConfigs/layout.h"
#include "scenes/sceneRegistry.h"

namespace {

std::vector<menus::OptionItem> peggingItems()
{
    using menus::OptionItem;
    // Switch rows store under the given key; the English name and the language text only concern
    // what the row is called.
    auto onOff = [](const char *name, const char *key, int text) {
        return OptionItem::onOff(QString::fromLatin1(name), QString::fromLatin1(key)).labelled(language::text(text));
    };
    // The timer values are typed in as text rather than chosen on a slider, and this list puts no
    // bounds on them.
    auto number = [](const char *name, const char *key, int text) {
        return OptionItem::textInput(QString::fromLatin1(name), QString::fromLatin1(key)).labelled(language::text(text));
    };
    // The count direction is a switch like the others, but valueTexts() gives its two states their
    // own wording, since a plain on or off would not tell the direction.
    return {
        OptionItem::description(language::text(94)),
        onOff("Pegging Enabled", "peggingEnabled", 65),
        OptionItem::description(language::text(192)),
        onOff("Clock Enabled Even If Pegging Disabled?", "clockForceEnabled", 191),
        OptionItem::slider(QStringLiteral("Peg Area Height (percentage of screen)"),
                           QStringLiteral("pegBoardHeightPercent"))
            .labelled(language::text(195)),
        OptionItem::separator(),
        onOff("Peg Timers Enabled", "pegtimersEnabled", 66),
        onOff("Peg Timers Count UP or DOWN?", "pegtimersCountDown", 67)
            .valueTexts(language::text(102), language::text(101)),
        number("Peg Timer MAX Value (seconds)", "pegtimerStartValue", 68),
        number("Peg Timer Amber Value (seconds)", "pegtimerAmberValue", 69),
        onOff("Colour Pegged Tickets To Timer Traffic Light?", "peggedTicketToTimerColors", 70),
        onOff("Auto-Unpeg Tickets after Timer?", "autoUnpegOnTimer", 193),
        onOff("If Auto-Unpegging, unpeg at Amber threshold instead of Max threshold?", "unpegAtAmber", 194),
        onOff("Auto Refresh Pegboard?", "pegBoardAutoRefresh", 198),
    };
}

} // namespace

// The defaults of Kind stay in force, so the page scrolls and its settings are written before
// leaving() runs.
PeggingPage::PeggingPage() : OptionPageScene({251, &peggingItems}) {}

void PeggingPage::leaving()
{
    // There is no check for a changed value: every departure asks for the rebuild, which is
    // skipped while one is already running.
    menus::reInitUnlessRunning(QStringLiteral("scenes.cpPegging>scene:hide"), scenes::kLayoutMenu);
}
