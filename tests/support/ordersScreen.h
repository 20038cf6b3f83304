#pragma once

// The tickets on the orders screen's grid, for the suites that work on them.

#include <QString>

#include <vector>

namespace oLib {
class OrderTicket;
}

namespace plvtest {

// Makes the order grid and the archive grid at the sizes the settings give
// and puts them on the stage's screen layer, as the orders screen does.
void showGrids();

// The tickets on the order grid, in the order they were drawn.
std::vector<oLib::OrderTicket *> orderTickets();
// The ticket of the order whose check number is `check`, or nullptr.
oLib::OrderTicket *ticketWithCheck(const QString &check);

} // namespace plvtest
