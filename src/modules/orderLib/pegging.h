#pragma once

// Pegging parks an order: its ticket leaves the order grid and a small cell
// for it stands on the peg board below the grid, with a peg timer of its own
// when peg timers are on, until it is unpegged back onto the order grid as a
// live order. Callers check `peggingEnabled` before they peg.

#include "modules/orderLib/pegboard.h"
#include "modules/orderLib/record.h"
#include "modules/orderLib/timers.h"
#include "platform/display.h"

#include <QPointF>
#include <QPointer>
#include <QString>

#include <optional>

namespace oLib {

class OrderTicket;

// The cell of a pegged order on the peg board ("PEGGED TICKET"). It has no
// item list; a tap on it unpegs the order, a drag scrolls the board.
class PeggedTicket : public plat::Group {
    Q_OBJECT
public:
    explicit PeggedTicket(QGraphicsItem *parent = nullptr);

    QString name;     // "PEGGED TICKET for " and the ticket title
    QString orderInd; // the order key; empty once the cell has been unpegged
    plat::RectItem *bg = nullptr; // owned by the cell; takes its touches
    QPointer<plat::TextItem> orderNotxt;   // the ticket title
    QPointer<plat::TextItem> ticketNumber; // the order's ticket number
    QPointer<plat::TextItem> timertxt;     // the peg timer, or the time of day
    QPointer<plat::TextItem> qtyTxt;       // "Qty:" and the item count
    QPointer<plat::TextItem> coverTxt;     // "Cvr:" and the covers, when it has covers
    TimerFaceState timerFace;              // never hidden: the board is small
    // What the cell and its texts cover in its own coordinates, measured
    // once it is drawn; the board's scroll area is made of these.
    QRectF extent;
};

// Pegs the order of a ticket on the order grid (live or recalled): the
// order becomes pegged in the first free slot, its order timer's value is
// set aside for the unpeg, its tiles are freed and the ticket goes (it may
// be the ticket whose touch is running: it is taken off the grid at once
// and deleted later). The selection is cleared and the backup written.
// Returns the new cell, or nullptr when the board is missing (the order is
// pegged all the same and gets its cell when the orders screen is rebuilt)
// or the ticket's order cannot be pegged.
PeggedTicket *pegOrder(OrderTicket *ticket);
// Draws again the cell of an order that is already pegged (the orders
// screen rebuilding its tickets). The peg timer starts again by the peg
// rules, a count-down one from its running value.
enum class PegForm { Recreate };
PeggedTicket *pegOrder(const QString &key, PegForm form);

// Brings the cell's order back to the order grid as live: stops the peg
// timer, restores or clears the order timer's value, drops a peg modifier,
// frees the slot and removes the cell; 100 ms later the ticket is drawn on
// the order grid, once, unless the order has been drawn, changed or deleted
// meanwhile. Callers must not draw the ticket themselves. The cell is gone
// when this returns, so it must not be the cell whose touch handler is
// running (a tap on a cell unpegs it by itself).
void unpegOrder(PeggedTicket *cell);

// The slots of G.pegIndex, numbered from 1. getPegSpace gives the key the
// first free slot (a key that holds a slot already gives that one up
// first), adding one at the end when all are taken, and returns its number.
// freePegSpace frees the key's slot and, with `peggingEnabled` and
// `pegBoardAutoRefresh`, closes the gaps; it returns true.
int getPegSpace(const QString &key);
bool freePegSpace(const QString &key);
// Frees slots 1 to `count` (as many of them as exist), as the orders
// screen does before it draws the pegged orders again.
void freePegSlots(int count);
// Rebuilds the slot list from its taken slots, keys in their order, and
// moves each cell to the place of its new slot.
void refreshPegboard();

// Where the cell of slot `slot` stands in the board's content: column
// (slot - 1) mod cols and row (slot - 1) div cols, each of the given cell
// size; a newly drawn cell one pixel in from there.
enum class CellInset { None, OnePixel };
QPointF pegCellOrigin(int slot, int cols, double cellWidth, double cellHeight, CellInset inset);

// The cell of that order on the board, or nullptr.
PeggedTicket *findPeggedTicket(const QString &key);

// The item count a cell shows: the numeric quantities of the main items
// (neither condiments nor text messages).
int peggedItemCount(const OrderRecord &record);

} // namespace oLib
