#pragma once

// Touching and dragging a ticket on the order or archive grid. A tap
// selects the ticket or lets it go. While the grids scroll vertically
// (`horizontalMode` off) a ticket can also be dragged: with `snapToGrid` on
// it glides onto the tiles nearest to where it is let go and takes them,
// otherwise it stays where it is let go and gives its tiles up. In
// horizontal mode a drag scrolls the grid instead.

#include "modules/orderLib/grid.h"
#include "platform/display.h"

#include <QPointF>

#include <optional>
#include <vector>

namespace oLib {

class OrderTicket;

// A touch becomes a drag once it is more than the kit's drag threshold
// (10 units) from where it began, along x or along y; a touch that moves
// exactly that far is still a tap.
bool isDragMove(QPointF start, QPointF pos);

// Hands a touch that has become a drag to the scroll view around `item`.
// Returns whether the touch has become a drag.
bool handOverDrag(QGraphicsItem *item, const plat::TouchEvent &event);

// The position in `corners` nearest to `point`, the first of equal ones;
// nothing when none lies nearer than 9999.
std::optional<size_t> nearestCorner(const std::vector<QPointF> &corners, QPointF point);

// What a snap drop of a ticket of `length` tiles onto the tile `target`
// does, with the ticket's own tiles already counted free in `index`:
// - Place: the tile and the length - 1 tiles below it exist and are free;
// - ExtendGrid: those of them that exist are free and the rest lie below
//   the last row, so the grid grows by a block of rows before it is placed;
// - ReturnHome: one of them is another ticket's, or the target is no tile;
//   the ticket goes back to the tiles it came from, so that no two tickets
//   ever claim the same tile.
enum class SnapDrop { Place, ExtendGrid, ReturnHome };
SnapDrop decideSnapDrop(const TileIndex &index, GridPos target, int length);

// Installs the ticket's touch listener (on its background), which runs the
// snap drag or the free drag as `snapToGrid` says when it is drawn.
void installTicketTouch(OrderTicket *ticket);

} // namespace oLib
