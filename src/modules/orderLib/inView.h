#pragma once

// Which tickets stand in the visible part of their grid. A ticket out of
// view costs nothing to keep: its lists draw no rows and its timer text is
// left as it stands while the tick advances its order. When it comes into
// view (a scroll of the grid, a move of the ticket, a new view size) its
// rows are drawn and its timer shows the clock and colour of its order.

namespace plat::kit {
class ScrollView;
}

namespace oLib {

class OrderTicket;

// Whether any part of the ticket lies in the part of its grid in view. A
// ticket on no grid counts as in view.
bool ticketInView(const OrderTicket *ticket);
// Whether the ticket would be in view at its place in that grid.
bool ticketInView(const OrderTicket *ticket, const plat::kit::ScrollView &grid);
// Brings the ticket's rows and timer face in line with where it stands.
void updateTicketInView(OrderTicket *ticket);
// The same for every ticket of a grid.
void updateTicketsInView(plat::kit::ScrollView *grid);

} // namespace oLib
