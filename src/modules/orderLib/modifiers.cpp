/*
 * Works out what a text modifier does to an order's timers and whether the order is pegged on
 * arrival. Parameters pass through modifierMinutes and modifierSeconds, so one range check serves
 * the timer and the peg rules alike. The rules work on a record and a ModifierSettings passed in;
 * only fromConfig and actionTicketModifiers read global state. applyTimerModifiers should run
 * before startTimerValue, which takes its countdown start from the maxTime set there.
 */
#include "modules/orderLib/modifiers.h"

#include "globals.h"
#include "modules/logging.h"
#include "modules/orderLib/orderLib.h"
#include "modules/orderLib/ticket.h"
#include "modules/toolbar/toolbar.h"
#include "platform/scene.h"
#include "scenes/sceneRegistry.h"

#include <cmath>

namespace oLib {

namespace {

const QString kTimer = QStringLiteral("#PLVTIMER#");
const QString kTimerOneShot = QStringLiteral("#PLVTIMEROS#");
const QString kPegFor = QStringLiteral("#PLVPEGFOR#");
const QString kDeferFor = QStringLiteral("#PLVDEFERFOR#");

bool isPegModifier(const std::optional<TicketModifier> &m)
{
    return m && (m->modType == kPegFor || m->modType == kDeferFor);
}

void setOwnMaxTime(OrderRecord &record, qint64 maxTime, const ModifierSettings &settings)
{
    record.maxTime = maxTime;
    // Counting up, amber comes a fixed time before the maximum: a maxTime of 600 with an amber
    // value of 120 gives 480. Counting down, amberTime is left untouched.
    if (!settings.timersCountDown)
        record.amberTime = maxTime - settings.timerAmberValue;
}

} // namespace

std::optional<double> modifierMinutes(const QString &modType, const QString &param)
{
    bool ok = false;
    const double minutes = param.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    // Written so that "nan" fails every test.
    const bool aboveLeast = modType == kDeferFor ? minutes >= 0 : minutes > 0;
    // The negated comparison also turns away infinity, so the rounding in modifierSeconds gets a
    // finite number.
    if (!aboveLeast || !(minutes <= kModifierMaxMinutes))
        return std::nullopt;
    return minutes;
}

std::optional<qint64> modifierSeconds(const TicketModifier &modifier)
{
    const std::optional<double> minutes = modifierMinutes(modifier.modType, modifier.param);
    if (!minutes)
        return std::nullopt;
    // "0.5" gives 30 seconds. A very small parameter can still round to 0: "0.001" is 0.06
    // seconds.
    return qint64(std::llround(*minutes * 60));
}

ModifierSettings ModifierSettings::fromConfig()
{
    ModifierSettings s;
    s.ignoreModifiers = G.config.boolean(QStringLiteral("ignoreModifiers"));
    s.timersCountDown = G.config.boolean(QStringLiteral("timersCountDown"));
    s.timerStartValue = qint64(G.config.number(QStringLiteral("timerStartValue")));
    s.timerAmberValue = qint64(G.config.number(QStringLiteral("timerAmberValue")));
    s.pegtimersCountDown = G.config.boolean(QStringLiteral("pegtimersCountDown"));
    s.pegtimerStartValue = qint64(G.config.number(QStringLiteral("pegtimerStartValue")));
    s.peggingEnabled = G.config.boolean(QStringLiteral("peggingEnabled"));
    return s;
}

void applyTimerModifiers(OrderRecord &record, const ModifierSettings &settings)
{
    if (!record.modifier || settings.ignoreModifiers)
        return;
    const TicketModifier &m = *record.modifier;
    if (m.modType != kTimer && m.modType != kTimerOneShot)
        return;
    const std::optional<qint64> seconds = modifierSeconds(m);
    // An unusable parameter leaves maxTime and amberTime as they were.
    if (!seconds)
        return;
    // The value is computed from the parameter and not from the current maxTime, so applying it
    // again at the next drawing gives the same result.
    if (m.modType == kTimer) {
        lprint(QStringLiteral("Modified order timer found"));
        setOwnMaxTime(record, *seconds, settings);
        return;
    }
    // A one-shot timer holds until the order has been pegged; an unset wasPegged counts as not
    // pegged. Afterwards maxTime returns to the configured start value.
    if (!record.wasPegged.value_or(false)) {
        lprint(QStringLiteral("----- ONE SHOT Modified order timer found -----"));
        setOwnMaxTime(record, *seconds, settings);
        return;
    }
    lprint(QStringLiteral("----- ONE SHOT Modified order timer IGNORED -----"));
    record.maxTime = settings.timerStartValue;
    if (!settings.timersCountDown)
        record.amberTime = settings.timerAmberValue;
}

void startTimerValue(OrderRecord &record, const ModifierSettings &settings)
{
    // Tests whether a value is present, not whether it is zero, so a timer that stands at 0 is not
    // restarted.
    if (record.timerValue)
        return;
    if (settings.timersCountDown)
        record.timerValue = record.maxTime.value_or(settings.timerStartValue);
    else
        record.timerValue = 0;
}

qint64 pegTimerStartValue(const OrderRecord &record, const ModifierSettings &settings,
                          std::optional<qint64> runningValue)
{
    const qint64 start = settings.pegtimerStartValue;
    const bool countDown = settings.pegtimersCountDown;
    // Empty for a timer modifier and for a peg modifier with an unusable parameter; both then fall
    // through to the running value or the default start.
    const std::optional<qint64> p =
        isPegModifier(record.modifier) ? modifierSeconds(*record.modifier) : std::nullopt;
    if (countDown) {
        // With a start of 300 and a parameter of 2 minutes, "peg for" starts at 120 and "defer
        // for" at 420. The modifier takes precedence over a running value.
        if (p)
            return record.modifier->modType == kPegFor ? *p : start + *p;
        return runningValue.value_or(start);
    }
    if (p && !settings.ignoreModifiers) {
        if (record.modifier->modType == kPegFor) {
            lprint(QStringLiteral("#PLVPEGFOR#: Timer OVERRIDDEN, set to: "), start - *p);
            // Counting up towards 300, a 2 minute "peg for" starts at 180 and so has 120 seconds
            // left. The result is negative when the parameter is longer than the start value.
            return start - *p;
        }
        lprint(QStringLiteral("#PLVDEFERFOR#: Timer ADJUSTED, set to: "), -*p);
        // Starting at -120 puts the arrival at 300 off by 2 minutes, which matches the 420 seconds
        // of the countdown.
        return -*p;
    }
    return runningValue.value_or(0);
}

void removePegModifier(OrderRecord &record, const ModifierSettings &settings)
{
    if (!isPegModifier(record.modifier) || settings.ignoreModifiers)
        return;
    lprint(record.modifier->modType == kPegFor ? QStringLiteral("Removing PLVPEGFOR modifier...")
                                               : QStringLiteral("Removing PLVDEFERFOR modifier..."));
    // Once the modifier is gone, a later peg of this order starts from the ordinary values, and
    // arrivalAction no longer asks for a peg.
    record.modifier.reset();
}

ArrivalAction arrivalAction(const OrderRecord &record, const ModifierSettings &settings)
{
    // Only the keyword is tested, so an order with an unusable peg parameter is still pegged, with
    // the ordinary start value.
    if (isPegModifier(record.modifier) && settings.peggingEnabled)
        return ArrivalAction::Peg;
    return ArrivalAction::None;
}

void actionTicketModifiers(OrderTicket *ticket)
{
    lprint(QStringLiteral("Actioning Ticket Modifier!"));
    if (!ticket)
        return;
    OrderRecord *record = G.orderData.find(ticket->orderInd);
    if (!record || !record->modifier)
        return;
    const TicketModifier m = *record->modifier;
    // Both timer keywords are only logged here; applyTimerModifiers is what changes the record.
    if (m.modType == kTimer) {
        lprint(QStringLiteral("Actioning 'Set Timer' with value:"), m.param);
        return;
    }
    if (m.modType == kTimerOneShot) {
        lprint(QStringLiteral("Actioning 'Set ONE SHOT Timer' with value:"), m.param);
        return;
    }
    if (arrivalAction(*record, ModifierSettings::fromConfig()) != ArrivalAction::Peg)
        return;
    lprint(m.modType == kPegFor ? QStringLiteral("Actioning 'Peg For' with value:")
                                : QStringLiteral("Actioning 'Defer For' with value:"),
           m.param);
    // The dispatcher pegs the order itself, without the PEG button: a PEG
    // mode armed here would be left behind on a screen where the order cannot
    // be pegged, and would act on the next ticket staff touch.
    if (plat::director().currentName() != scenes::kOrders) {
        lprint(QStringLiteral("The orders screen is not shown: the order stays on the order grid"));
        return;
    }
    // The call below takes no ticket, so the selection has to be set before it.
    G.orderTicketSelected = ticket;
    toolBar::actionOrderTicket(toolBar::InputMethod::PegModifier);
}

} // namespace oLib
