#pragma once

// Text modifiers typed on the till into a text message: an order's own
// timer length ("#PLVTIMER#", "#PLVTIMEROS#"), or a peg on arrival with its
// own peg time ("#PLVPEGFOR#", "#PLVDEFERFOR#").

#include "modules/orderLib/record.h"

#include <QString>

#include <optional>

namespace oLib {

class OrderTicket;

// The longest a modifier may ask for: one day, in minutes.
constexpr double kModifierMaxMinutes = 1440;
// The parameter of a keyword as the number of minutes it asks for, fractions
// allowed: more than 0 and at most a day, and for "#PLVDEFERFOR#" also 0.
// None when it is no number or out of that range.
std::optional<double> modifierMinutes(const QString &modType, const QString &param);
// The modifier's parameter in seconds, by modifierMinutes. None when the
// parameter is not taken; such a modifier changes no timer.
std::optional<qint64> modifierSeconds(const TicketModifier &modifier);

// The settings the modifier rules read, taken from `config` by the caller.
struct ModifierSettings {
    bool ignoreModifiers = false;
    bool timersCountDown = false;
    qint64 timerStartValue = 0;
    qint64 timerAmberValue = 0;
    bool pegtimersCountDown = false;
    qint64 pegtimerStartValue = 0;
    bool peggingEnabled = false;

    static ModifierSettings fromConfig();
};

// Applies a timer modifier to the record's `maxTime` and `amberTime` (each
// time a live or recalled ticket is drawn), unless `ignoreModifiers` is on.
void applyTimerModifiers(OrderRecord &record, const ModifierSettings &settings);
// Starts the order's timer value when it has none: counting down from
// `maxTime` (else `timerStartValue`), counting up from 0. A value already
// set is kept.
void startTimerValue(OrderRecord &record, const ModifierSettings &settings);

// The value a peg timer starts at when the order is pegged, by the peg
// timer direction, `ignoreModifiers` and the order's peg modifier.
// `runningValue` is the peg value of a pegged order being re-created.
qint64 pegTimerStartValue(const OrderRecord &record, const ModifierSettings &settings,
                          std::optional<qint64> runningValue = std::nullopt);
// Drops a peg modifier from an order being unpegged, unless
// `ignoreModifiers` is on; timer modifiers stay.
void removePegModifier(OrderRecord &record, const ModifierSettings &settings);

// What a newly drawn ticket's modifier does on arrival: a peg modifier pegs
// while pegging is on.
enum class ArrivalAction { None, Peg };
ArrivalAction arrivalAction(const OrderRecord &record, const ModifierSettings &settings);

} // namespace oLib
