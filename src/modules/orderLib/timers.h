#pragma once

// The ticket timers: once a second every running timer of the order grid
// and the peg board counts one step up or down, shows its clock and takes
// its traffic-light colour; where the settings ask, an order whose time is
// up is finished or unpegged and the max-time alert sounds.

#include "modules/orderLib/record.h"

#include <QString>

#include <array>
#include <optional>

class QGraphicsItem;

namespace plat {
class RectItem;
class TextItem;
} // namespace plat

namespace oLib {

using TimerColour = std::array<double, 4>; // red, green, blue, alpha
inline constexpr TimerColour kTimerGreen{0, 1, 0, 1};
inline constexpr TimerColour kTimerAmber{1, 0.75, 0, 1};
inline constexpr TimerColour kTimerRed{1, 0, 0, 1};

// One tick over the tickets of the order grid and the cells of the peg
// board (`orderTickTimer` runs it every second).
void doTimers();
// One count-up or count-down step of the timer of the object's order. The
// object may not exist any more when the step returns (unpeg, finish).
void increaseTime(QGraphicsItem *object);
void decreaseTime(QGraphicsItem *object);

// A new running timer record; the direction comes from `timersCountDown`
// (order timers) or `pegtimersCountDown` (peg timers). The object it is
// made for is not looked at.
OrderTimer newCreateOrderTimer(const QGraphicsItem *ticket = nullptr);
OrderTimer newCreatePegTimer(const QGraphicsItem *cell = nullptr);

// Stores the colour in the order's `timerColour` and paints the object as
// its status and the colour settings say.
void setTimerColour(QGraphicsItem *object, const TimerColour &colour);
void setTimerGreen(QGraphicsItem *object);
void setTimerAmber(QGraphicsItem *object);
void setTimerRed(QGraphicsItem *object);

// The clock text of a timer value: `SecondsToClock`, with "-" in front of a
// negative value.
QString timerClockText(qint64 value, bool withHours);

// How far the face of a ticket or pegged cell is behind its order. While
// the face is hidden (out of view), a step advances the order, its colour
// and its actions, and leaves the face as it stands; the face is brought up
// to date when it comes into view (showTimerFace).
struct TimerFaceState {
    bool hidden = false;
    bool stale = false;                // the clock text lags behind the order
    std::optional<TimerColour> colour; // the colour the face is due
    bool shiftDue = false;             // the clock text is to move left for a "-" when next drawn
};

// What the timer steps read of a ticket or pegged cell: its order key, its
// timer text and its background, either of which may be absent.
struct TimerFace {
    QString orderInd;
    plat::TextItem *timertxt = nullptr;
    plat::RectItem *bg = nullptr;
    TimerFaceState *state = nullptr;
};
// The face of an order ticket or a pegged cell; nothing for anything else
// (the grid's tiles, for one).
std::optional<TimerFace> timerFaceOf(QGraphicsItem *object);

// Hides or shows the face of a ticket or pegged cell; a face shown again
// takes the clock and the colour of its order at once.
void setTimerFaceHidden(QGraphicsItem *object, bool hidden);
// Brings a face that lags behind its order up to date.
void showTimerFace(QGraphicsItem *object);

// The rules of one step, apart from any drawing.
enum class TimerDirection { Down, Up };
enum class TimerAction { None, Finish, Unpeg };

// The settings the rules of a step read, taken from `config` by the caller.
struct TimerSettings {
    qint64 timerStartValue = 0;
    qint64 timerAmberValue = 0;
    qint64 pegtimerStartValue = 0;
    qint64 pegtimerAmberValue = 0;
    bool autoFinishOnTimer = false;
    bool autoUnpegOnTimer = false;
    bool unpegAtAmber = false;

    static TimerSettings fromConfig();
};

struct TimerThresholds {
    std::optional<qint64> max; // none when counting down
    qint64 amber = 0;
};
// The thresholds of an order in its present status; nothing for a status
// that has none (only live, recalled and pegged orders have them).
std::optional<TimerThresholds> timerThresholds(const OrderRecord &record, TimerDirection direction,
                                               const TimerSettings &settings);

struct TimerDecision {
    TimerAction action = TimerAction::None;
    std::optional<TimerColour> colour; // none: keep the colour it had
    bool alert = false;
};
// What a step does for a timer that has just taken `value`.
TimerDecision decideTimerStep(TimerDirection direction, OrderStatus orderStatus, qint64 value,
                              const TimerThresholds &thresholds, const TimerSettings &settings);

} // namespace oLib
