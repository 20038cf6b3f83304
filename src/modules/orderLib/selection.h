#pragma once

// Picking out rows of a ticket's item list: the selection of a row and its
// ticket, the edit marks that EDIT mode paints in the highlight colour, and
// the partial kitchen print of the items a touch marks as edited.
//
// A row is its list and its position in it (from 1); its marks live in its
// TicketRowParams, the item's highlight and printed mark in the order
// record, so they outlive the ticket.

#include "modules/orderLib/record.h"
#include "modules/orderLib/ticketList.h"

#include <QColor>
#include <QString>

#include <optional>
#include <vector>

namespace oLib {

// The order line a row stands for, or nullptr: headers, the eat-in and
// location rows, note rows and customer rows stand for none.
OrderItem *rowItem(OrderRecord &order, const TicketRowParams &row);

// Gives the row the highlight of its edit mark (the current highlight
// colour, or none), and its item in `order` (which may be null) the same.
// An item whose row has lost its mark may be printed again: it is no longer
// printed, and a partial print still with the till leaves it unprinted.
void applyEditMark(TicketRowParams &row, OrderRecord *order);

// Nothing is selected any more: no ticket, no cursor row.
void clearSelection();

// The outline of an order ticket or a pegged cell (anything else is passed
// over), and of every one among the children of `content`.
void outlineTicket(QGraphicsItem *object, const QColor &colour);
void outlineTickets(const QGraphicsItem *content, const QColor &colour);

// Selects the row and its ticket on the grid of the screen shown (the order
// grid elsewhere): every ticket there (and every pegged cell on the orders
// screen) is outlined black, the rows of this ticket and of the ticket
// selected before are unmarked, this ticket is outlined yellow and the row
// marked `selected` (true when not given), with its `edited` mark set when
// given. With EDIT pressed each marked row of the list then flips its edit
// mark and takes or loses the highlight colour, in the row and in its item.
// False, and nothing changed, when there is no such row or its ticket is
// not on that grid.
bool actionItemTouch(TicketList *list, int index, std::optional<bool> selected = std::nullopt,
                     std::optional<bool> edited = std::nullopt);

// A tap on a row. A sort-group header acts on the rows down to the next
// header, an item with condiments on itself and its condiments, any other
// row on itself. With EDIT pressed and `printWhenRowEdited` on, the items
// that the tap marks as edited and that have not been printed yet are sent
// to the kitchen printer as a partial print; they count as printed once the
// till has taken the job.
void doRowEvals(TicketList *list, int index);

// One item of a partial print: the order and the item's index in `items`.
struct PartialPrintItem {
    QString orderInd;
    int itemIndex = 0;
};
// Sends the items, in their order, under the title of the first item's
// order; marks each printed when the till answers that it took the job,
// unless its row has lost its edit mark meanwhile. A refusal, a till that
// cannot be reached or one too old for printing leaves them unprinted; the
// first two are shown to the cook, at most once in ten seconds.
void printEditedItems(const std::vector<PartialPrintItem> &items);

} // namespace oLib
