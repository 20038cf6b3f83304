/*
 * Puts the order and archive grids on the stage and finds tickets by walking the order grid's
 * children, with the order data in G linking a ticket to its check number.
 */
#include "support/ordersScreen.h"

#include "globals.h"
#include "modules/orderLib/grid.h"
#include "modules/orderLib/ticket.h"
#include "platform/kit/scrollview.h"
#include "platform/stage.h"

namespace plvtest {

void showGrids()
{
    G.orderScrollView = oLib::createScrollGrid({}, {}, oLib::GridKind::Order);
    G.orderScrollView->setParentItem(plat::stage().screenLayer());
    G.recallScrollView = oLib::createScrollGrid({}, {}, oLib::GridKind::Archive);
    G.recallScrollView->setParentItem(plat::stage().screenLayer());
}

std::vector<oLib::OrderTicket *> orderTickets()
{
    std::vector<oLib::OrderTicket *> out;
    if (!G.orderScrollView)
        return out;
    // The cast skips children that are not tickets.
    for (QGraphicsItem *child : G.orderScrollView->content()->childItems())
        if (auto *t = dynamic_cast<oLib::OrderTicket *>(child))
            out.push_back(t);
    return out;
}

// A ticket whose order is no longer in G.orderData is passed over; with duplicate check numbers
// the first ticket wins.
oLib::OrderTicket *ticketWithCheck(const QString &check)
{
    for (oLib::OrderTicket *t : orderTickets()) {
        const oLib::OrderRecord *r = G.orderData.find(t->orderInd);
        if (r && r->checkNumber == check)
            return t;
    }
    return nullptr;
}

} // namespace plvtest
