#pragma once

// The order library: order intake, the order store, tickets, timers and
// statistics.

#include "modules/orderLib/grid.h"
#include "modules/orderLib/record.h"

#include <QString>

#include <optional>

namespace oLib {

// The display object of one order on the order or archive grid.
class OrderTicket;

// Where an order document comes from. Only a till's order restarts the
// order receiver's accept poll when its intake ends.
enum class OrderSource { Till, Demo, Preview };

// Reads one "KPPRINT" document into an order record, arranges its items,
// keys it and stores it in G.orderData (a preview in G.fakeOrderData), then
// has its ticket drawn unless its status key suppresses it here. Returns the
// example ticket of a preview, otherwise nothing. Bad documents are logged
// and dropped. A till's order starts the receiver's accept poll again on
// every way out.
OrderTicket *processXML(const QString &text, OrderSource source = OrderSource::Till);
// The same for a document that came as the bytes `utf8`, of which `text` is
// the decoding.
OrderTicket *processXML(const QString &text, const QByteArray &utf8, OrderSource source = OrderSource::Till);

// White space removed at the start, at the end of a text.
QString ltrim(const QString &text);
QString rtrim(const QString &text);

// The ticket's length in tiles for the order under `key`.
int calculateTicketLength(const QString &key);

struct TicketOptions {
    QString index; // the order key; ignored for a preview
    int length = 1; // in tiles
    std::optional<GridPos> pos; // the top tile; found on the grid when absent
    bool hasListener = true;
    bool isFake = false; // the theme preview, drawn from G.fakeOrderData
};
// Whether drawing a finished ticket sends its kitchen print. The screens
// that re-create tickets skip it.
enum class FinishedPrint { Send, Skip };
// Draws the order's ticket on its grid and returns it, or nothing (an index
// of 0, an unknown order, a status that stands on no grid). The drawing
// writes only what the ticket shows of the record: its covers as shown, its
// ticket number and, for a live or recalled order, its timer modifiers and a
// fresh running timer. The preview (`isFake`) is drawn from G.fakeOrderData.
OrderTicket *drawOrderTicket(const TicketOptions &options);
// What the appearance of an order's ticket sets off: the throttled backup,
// the selection of a new live ticket when `autoScrollToNewTicket` asks for
// it, the kitchen print of a finished order, the collection display feed,
// the record's `ticketObject`, and a rebuild of the mag panel and of the
// order summary screen when they are shown. Nothing for the preview. The
// ticket may be gone when it returns.
void orderTicketPlaced(OrderTicket *ticket, FinishedPrint print = FinishedPrint::Send);
// Draws the order's ticket and places it: drawOrderTicket, then
// orderTicketPlaced. Returns the ticket, or nothing.
OrderTicket *createOrderTicket(const TicketOptions &options, FinishedPrint print = FinishedPrint::Send);
// Lets the text modifier of a newly drawn ticket's order act.
void actionTicketModifiers(OrderTicket *ticket);
// Plays the sound with that number of the sound list; 1 is "NONE".
void playSoundFile(int soundIndex);

// The one-second ticks of the run frame: statistics and culling, and the
// ticket and peg timers.
void countLiveTickets();
void doTimers();

} // namespace oLib
