#pragma once

// How many tiles an order's ticket needs, and where on a grid it goes.
// `calculateTicketLength` itself is declared with the public order library.

#include "modules/orderLib/grid.h"

#include <QString>

#include <optional>

namespace oLib {

// A proposed place for a ticket of `length` tiles on the grid of an order in
// `status` (live and recalled: order grid; finished: archive grid; any other
// status: nothing). Vertical mode takes the first fit in reading
// order; horizontal mode the first fit behind the rightmost ticket, or from
// row 1, column 1 with `fromStart`. A full grid is extended and searched
// again. The caller claims the tiles.
std::optional<GridPos> getNextFreeSpace(int length, OrderStatus status, bool fromStart = false);

// Whether `length` tiles down the column from `pos` all exist and are free.
bool fitsAt(const TileIndex &index, GridPos pos, int length);

// A ticket's tiles: `length` tiles down one column from its top tile. Every
// claim is matched by exactly one release of the same run.
struct TileRun {
    GridPos pos;
    int length = 1;
    GridKind kind = GridKind::Order;
};
// Marks the run occupied. Refuses, claiming nothing and logging why, when a
// tile of the run is missing or already taken; returns whether it claimed.
bool claimTiles(const TileRun &run);
// Marks the run free again.
void releaseTiles(const TileRun &run);

} // namespace oLib
