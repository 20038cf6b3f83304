/*
 * Tests whether a ticket's card overlaps the visible window of its grid, and switches its row
 * drawing, timer face and item visibility to match. updateTicketsInView walks the grid's content
 * and passes the tickets it finds to updateTicketInView, which combines the geometry of
 * ticketInView with the touch check of holdsTouch.
 */
#include "modules/orderLib/inView.h"

#include "globals.h"
#include "modules/orderLib/ticket.h"
#include "modules/orderLib/ticketList.h"
#include "modules/orderLib/timers.h"
#include "platform/kit/scrollview.h"

#include <QGraphicsScene>

namespace oLib {

bool ticketInView(const OrderTicket *ticket)
{
    const plat::kit::ScrollView *grid = plat::kit::ScrollView::enclosing(ticket);
    if (!ticket || !grid || ticket->parentItem() != grid->content())
        return true;
    return ticketInView(ticket, *grid);
}

bool ticketInView(const OrderTicket *ticket, const plat::kit::ScrollView &grid)
{
    const QPointF offset = grid.contentOffset();
    // The offset is negated to get the window in content coordinates: with an offset of y = -300
    // and a view height of 600, the window covers 300 to 900.
    const QRectF shown(-offset.x(), -offset.y(), grid.viewWidth(), grid.viewHeight());
    const QRectF card(0, 0, G.tileWidth, G.tileHeight * ticket->ticketLength);
    return ticket->mapRectToParent(card).intersects(shown);
}

namespace {

// A ticket that holds a touch stays shown: hiding it would end the touch.
bool holdsTouch(const OrderTicket *ticket)
{
    if (ticket->isFocus)
        return true;
    const QGraphicsScene *scene = ticket->scene();
    const QGraphicsItem *grabber = scene ? scene->mouseGrabberItem() : nullptr;
    // The grabber may also be an item inside the ticket, such as one in a list, so descendants
    // count too.
    return grabber && (grabber == ticket || ticket->isAncestorOf(grabber));
}

} // namespace

void updateTicketInView(OrderTicket *ticket)
{
    if (!ticket)
        return;
    const bool shown = ticketInView(ticket) || holdsTouch(ticket);
    for (TicketList *list : {ticket->orderScrollView.data(), ticket->flipScrollView.data()})
        if (list)
            list->setDrawsRows(shown);
    setTimerFaceHidden(ticket, !shown);
    // Out of view it is left out of every pass of the scene.
    ticket->setVisible(shown);
}

void updateTicketsInView(plat::kit::ScrollView *grid)
{
    if (!grid || !grid->content())
        return;
    for (QGraphicsItem *child : grid->content()->childItems())
        if (auto *ticket = dynamic_cast<OrderTicket *>(child))
            updateTicketInView(ticket);
}

} // namespace oLib
