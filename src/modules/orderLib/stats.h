#pragma once

// The statistics tick: once a second the orders are counted by status and
// timer colour into the toolbar's count tiles, the finished ticket that has
// waited longest goes from the archive once more orders are finished than
// `maxFinishedTickets`, and the current and session average preparation
// times are worked out again.

#include "modules/orderLib/record.h"

#include <QString>

#include <optional>

namespace oLib {

// The orders of G.orderData by status; finished ones also by the traffic
// light colour of their last timer second (red, green and blue compared
// exactly). A finished order without a timer colour, or with another
// colour, counts only as finished.
struct TicketCounts {
    int live = 0; // live and recalled
    int pegged = 0;
    int finished = 0;
    int green = 0;
    int amber = 0;
    int red = 0;
    friend bool operator==(const TicketCounts &, const TicketCounts &) = default;
};
TicketCounts countTickets();

// Writes the counts into the count tile texts of G.countTiles that exist;
// the pegged count only while `peggingEnabled` is on.
void showTicketCounts(const TicketCounts &counts);

// The one-second tick (G.liveStatsTimer): counts, shows the counts, culls
// and recomputes the averages. Anything missing on the display is skipped.
void countLiveTickets();

// With more than `maxFinishedTickets` finished orders (`finishedCount`),
// removes the one ticket of the archive grid finished longest ago (of equal
// ages the one drawn first; never one finished in the current second or
// later), frees its tiles, adds its preparation time to the session figures
// and deletes its order. A selection that pointed at it is cleared.
void cullFinishedTickets(int finishedCount);

// Works out the count, the summed and the average preparation time of the
// finished tickets on the archive grid, and the session average that also
// takes in every ticket culled so far; writes them into G and into the order
// summary's texts when they exist.
void calcAverageTime();

// A finished order's preparation time, from its arrival to its last finish,
// in seconds; nothing without both times.
std::optional<qint64> preparationTime(const OrderRecord &record);
// An average as MM:SS: whole seconds, the minutes within the hour.
QString averageTimeText(double seconds);

} // namespace oLib
