/*
 * Describes the timer settings page, first the order timers and then the peg timers, which have
 * the same kinds of setting under fields of their own. Small helpers build the repeated kinds of
 * row: a plain switch, a count direction and a time in seconds. The base page receives the
 * heading's text number and the address of timerItems().
 */
#include "scenes/controlPanel/timerOptions.h"

#include "modules/language.h"

using language::text;
using menus::OptionItem;

namespace {

constexpr int kHeading = 152; // "Timers"

// Takes the row's English name, the settings field and the number of its translated text. Name and
// field are read as Latin-1, so they must not hold characters outside it.
OptionItem toggle(const char *name, const char *field, int label)
{
    return OptionItem::onOff(QString::fromLatin1(name), QString::fromLatin1(field)).labelled(text(label));
}

// The direction switches: on counts down, off counts up.
OptionItem direction(const char *name, const char *field, int label)
{
    // Still an ordinary switch underneath, so the field stays a boolean; only the texts shown for
    // its two values differ.
    return toggle(name, field, label).valueTexts(text(102), text(101));
}

// A time in seconds, typed on the number pad.
OptionItem seconds(const char *name, const char *field, int label)
{
    // The value is in whole seconds, not minutes: a limit of five minutes is typed as 300.
    return OptionItem::textInput(QString::fromLatin1(name), QString::fromLatin1(field)).labelled(text(label));
}

std::vector<OptionItem> timerItems()
{
    return {
        OptionItem::heading(QStringLiteral("Order Timers")).labelled(text(56)),
        toggle("Order Timers Enabled", "timersEnabled", 57),
        OptionItem::description(text(91)),
        direction("Count UP or DOWN?", "timersCountDown", 58),
        seconds("Order Timer MAX Value (seconds)", "timerStartValue", 59),
        seconds("Order Timer Amber Value (seconds)", "timerAmberValue", 60),
        toggle("Auto-Finish Tickets after Timer?", "autoFinishOnTimer", 61),
        OptionItem::description(text(92)),
        toggle("Colour Order Tickets To Timer Traffic Light?", "ticketToTimerColors", 62),
        OptionItem::description(text(93)),
        toggle("Order Timers Persist After Pegging", "timersPersistAfterPeg", 63),
        toggle("Show Total Prep Time for Finished Tickets?", "prepTimestampEnabled", 172),
        OptionItem::separator(),
        OptionItem::heading(QStringLiteral("Pegged Orders")).labelled(text(64)),
        toggle("Peg Timers Enabled", "pegtimersEnabled", 66),
        direction("Peg Timers Count UP or DOWN?", "pegtimersCountDown", 67),
        seconds("Peg Timer MAX Value (seconds)", "pegtimerStartValue", 68),
        seconds("Peg Timer Amber Value (seconds)", "pegtimerAmberValue", 69),
        toggle("Colour Pegged Tickets To Timer Traffic Light?", "peggedTicketToTimerColors", 70),
        toggle("Auto-Unpeg Tickets after Timer?", "autoUnpegOnTimer", 193),
        toggle("If Auto-Unpegging, unpeg at Amber threshold instead of Max threshold?", "unpegAtAmber", 194),
        toggle("Auto Refresh Pegboard?", "pegBoardAutoRefresh", 198),
        OptionItem::separator(),
        OptionItem::description(text(229)),
        toggle("Ignore Timer Text Modifiers?", "ignoreModifiers", 230),
    };
}

} // namespace

TimerOptionsScene::TimerOptionsScene() : OptionPageScene({kHeading, &timerItems}) {}
