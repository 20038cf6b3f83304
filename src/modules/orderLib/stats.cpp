/*
 * Counts the orders by status and timer colour, shows the counts, removes at most one surplus
 * finished ticket and works out the average times, in that order, on every tick. Counting reads
 * the order store, while culling and averaging walk the tickets drawn on the archive grid, so a
 * finished order with no ticket there is counted but neither removed nor averaged. What a removed
 * ticket contributed stays in the culled figures in G, which feed the session average.
 */
#include "modules/orderLib/stats.h"

#include "globals.h"
#include "modules/orderLib/orderLib.h"
#include "modules/orderLib/placement.h"
#include "modules/orderLib/ticket.h"
#include "modules/orderLib/timers.h"
#include "platform/clock.h"
#include "platform/kit/scrollview.h"

#include <cmath>

namespace oLib {

namespace {

bool sameLight(const TimerColour &a, const TimerColour &b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// A count keeps the centre it was placed at on its tile, however many
// digits it grows or loses.
void writeCount(plat::TextItem *text, int count)
{
    if (!text)
        return;
    // The centre is taken in the parent's coordinates before the text changes, because the new
    // text has its own width: going from 9 to 10 would otherwise move the number off centre.
    const QPointF centre = text->mapToParent(text->boundingRect().center());
    text->setText(QString::number(count));
    plat::placeAnchored(text, centre, QPointF(0.5, 0.5));
}

// The finished tickets of the archive grid, in drawing order, with their
// records; children without an order key or a finished record are left out.
template <class Visit>
void forEachFinishedTicket(Visit visit)
{
    if (!G.recallScrollView || !G.recallScrollView->content())
        return;
    // A visitor must not destroy tickets during the walk, since the list holds plain pointers;
    // cullFinishedTickets destroys its pick only afterwards.
    for (QGraphicsItem *child : G.recallScrollView->content()->childItems()) {
        auto *ticket = dynamic_cast<OrderTicket *>(child);
        if (!ticket || ticket->orderInd.isEmpty())
            continue;
        OrderRecord *record = G.orderData.find(ticket->orderInd);
        if (!record || record->orderStatus != OrderStatus::Finished)
            continue;
        visit(ticket, *record);
    }
}

// Nothing may act on a ticket that is gone: a selection of it, or of a row
// of it, goes with it.
void dropSelectionOf(const OrderTicket *ticket)
{
    // The selected ticket and the selected row's ticket are separate pointers; a match on either
    // resets the whole selection.
    if (G.orderTicketSelected != ticket && G.selectedItemTicket != ticket)
        return;
    G.orderTicketSelected = nullptr;
    G.selectedItemTicket = nullptr;
    G.selectedItemRow.reset();
    G.selectedRowCount = 1;
}

} // namespace

TicketCounts countTickets()
{
    TicketCounts n;
    for (const auto &[key, record] : G.orderData) {
        const OrderStatus status = record.orderStatus;
        if (isLiveOrRecalled(status)) {
            ++n.live;
        } else if (status == OrderStatus::Pegged) {
            ++n.pegged;
        } else if (status == OrderStatus::Finished) {
            ++n.finished;
            if (!record.timerColour)
                continue;
            if (sameLight(*record.timerColour, kTimerGreen))
                ++n.green;
            else if (sameLight(*record.timerColour, kTimerAmber))
                ++n.amber;
            else if (sameLight(*record.timerColour, kTimerRed))
                ++n.red;
        }
    }
    return n;
}

void showTicketCounts(const TicketCounts &counts)
{
    const Globals::CountTiles &tiles = G.countTiles;
    writeCount(tiles.liveStatTxt, counts.live);
    if (G.config.boolean(QStringLiteral("peggingEnabled")))
        writeCount(tiles.pegStatTxt, counts.pegged);
    writeCount(tiles.greenStatText, counts.green);
    writeCount(tiles.amberStatText, counts.amber);
    writeCount(tiles.redStatText, counts.red);
}

// The averages come after the cull, so a ticket removed now has already moved from the current
// figures to the session ones. The tiles are written before it and include that ticket until the
// next tick.
void countLiveTickets()
{
    const TicketCounts counts = countTickets();
    showTicketCounts(counts);
    cullFinishedTickets(counts.finished);
    calcAverageTime();
}

void cullFinishedTickets(int finishedCount)
{
    if (finishedCount <= G.config.number(QStringLiteral("maxFinishedTickets")))
        return;
    const qint64 now = plat::clock().epochSeconds();
    OrderTicket *oldest = nullptr;
    // Starting at 0 with a strict comparison rules out ages of 0 or less and keeps the first of
    // equals: with ages 40, 90 and 90 the second ticket is chosen.
    qint64 bestAge = 0;
    forEachFinishedTicket([&](OrderTicket *ticket, const OrderRecord &record) {
        if (!record.timerValue)
            return;
        const qint64 age = now - *record.timerValue;
        if (age > bestAge) {
            bestAge = age;
            oldest = ticket;
        }
    });
    if (!oldest)
        return;

    // The key is copied and the tiles are released while the ticket still exists; the preparation
    // time is read before the order is erased.
    const QString key = oldest->orderInd;
    if (oldest->pos)
        releaseTiles(TileRun{*oldest->pos, oldest->ticketLength, GridKind::Archive});
    if (const OrderRecord *record = G.orderData.find(key)) {
        ++G.culledTicketCount;
        G.culledTicketElapsedTime += double(preparationTime(*record).value_or(0));
    }
    dropSelectionOf(oldest);
    plat::destroyItem(oldest);
    G.orderData.erase(key);
}

// Tickets of 120 and 180 seconds on the grid and one culled ticket of 60 give a current average of
// 300 / 2 = 150, "02:30", and a session average of 360 / 3 = 120, "02:00".
void calcAverageTime()
{
    int count = 0;
    double sum = 0;
    forEachFinishedTicket([&](OrderTicket *, const OrderRecord &record) {
        if (const std::optional<qint64> t = preparationTime(record)) {
            ++count;
            sum += double(*t);
        }
    });
    const double current = count > 0 && sum > 0 ? sum / count : 0;
    const int sessionCount = G.culledTicketCount + count;
    const double sessionSum = G.culledTicketElapsedTime + sum;
    const double session = sessionCount > 0 && sessionSum > 0 ? sessionSum / sessionCount : 0;

    G.currentTicketsCount = count;
    G.currentTicketsElapsedTime = sum;
    G.currentTicketsFormattedAverageTime = averageTimeText(current);
    G.allTicketsFormattedAverageTime = averageTimeText(session);
    if (G.sessionAverageTimer)
        G.sessionAverageTimer->setText(G.allTicketsFormattedAverageTime);
    if (G.currentAverageTimer)
        G.currentAverageTimer->setText(G.currentTicketsFormattedAverageTime);
}

std::optional<qint64> preparationTime(const OrderRecord &record)
{
    if (!record.timerValue || !record.receivedTime)
        return std::nullopt;
    return *record.timerValue - *record.receivedTime;
}

QString averageTimeText(double seconds)
{
    if (!std::isfinite(seconds) || seconds <= 0)
        return QStringLiteral("00:00");
    // 125.9 becomes 125 and "02:05"; 3725 gives the same text, because the hour is dropped.
    const qint64 whole = qint64(std::floor(seconds));
    return QStringLiteral("%1:%2")
        .arg((whole / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'));
}

} // namespace oLib
