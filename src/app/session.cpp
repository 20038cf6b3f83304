/*
 * Decides from the time of the last log write whether a new session has begun, and if so clears
 * the culled-ticket figures and the average time kept in G.
 */
#include "app/session.h"

#include "app/dates.h"
#include "globals.h"
#include "modules/logging.h"
#include "platform/clock.h"

#include <cmath>
#include <tuple>

void checkSessionTime()
{
    const qint64 now = plat::clock().epochSeconds();
    const DateTable today = dateTable(now);
    bool reset = false;
    if (!G.lastLogTimeStamp
        || std::floor(double(now - *G.lastLogTimeStamp) / 3600.0) >= 24) {
        reset = true;
    } else {
        // With a last write at 23:30 on 31 December, a check at 02:00 changes nothing, while one
        // at 04:00 resets.
        const DateTable last = G.lastLogTime ? *G.lastLogTime : dateTable(*G.lastLogTimeStamp);
        // Whole dates, year first, so that New Year begins a session too.
        const bool earlierDate = std::tie(last.year, last.month, last.day) < std::tie(today.year, today.month, today.day);
        reset = earlierDate && today.hour > 3;
    }
    if (!reset) {
        lprint(QStringLiteral("Checked Session Time. No action required."));
        return;
    }
    lprint(QStringLiteral("Resetting Session Time"));
    G.culledTicketCount = 0;
    G.culledTicketElapsedTime = 0;
    G.allTicketsFormattedAverageTime = QStringLiteral("00:00");
    G.sessionAverageTimer = nullptr;
}
