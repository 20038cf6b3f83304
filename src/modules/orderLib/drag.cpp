#include "modules/orderLib/drag.h"

#include "globals.h"
#include "modules/logging.h"
#include "modules/orderLib/magPanel.h"
#include "modules/orderLib/placement.h"
#include "modules/orderLib/selection.h"
#include "modules/orderLib/ticket.h"
#include "platform/anim.h"
#include "platform/errors.h"
#include "platform/kit/scrollview.h"

#include <cmath>
#include <memory>

namespace oLib {

namespace {

constexpr int kGlideMs = 200;
constexpr double kFarAway = 9999;
// A dragged ticket is drawn over the others until it has landed.
constexpr double kDraggedZ = 100;

// Where the ticket stands in its grid's content. (Its `pos` member names
// its tiles.)
QPointF placeOf(const OrderTicket *ticket)
{
    return {ticket->x(), ticket->y()};
}

bool horizontalMode()
{
    return G.config.boolean(QStringLiteral("horizontalMode"));
}

// What one ticket's listener keeps between the phases of a touch, and
// across touches while the ticket glides onto its tiles.
struct DragState {
    bool dragged = false;    // this touch has moved the ticket
    bool handedOver = false; // this touch went to the grid, which scrolls
    QPointF offset;          // from the touch point to the ticket, in the grid's content
    std::optional<GridPos> marked; // the tile painted as the nearest one
    plat::TimerId glide = 0;
    plat::AnimId glideAnim = 0;
    std::optional<QPointF> glideTo;
};

struct TicketGrid {
    GridKind kind = GridKind::Order;
    plat::kit::ScrollView *view = nullptr;
};

// The grid of the ticket's order; no view when the order or the grid is gone.
TicketGrid gridOf(const OrderTicket *ticket)
{
    const OrderRecord *record = G.orderData.find(ticket->orderInd);
    if (!record)
        return {};
    const GridKind kind = gridKindForStatus(record->orderStatus);
    return {kind, kind == GridKind::Archive ? G.recallScrollView.data() : G.orderScrollView.data()};
}

void paintTile(GridKind kind, GridPos pos)
{
    const TileIndex::Entry *e = tileIndex(kind).at(pos.row, pos.col);
    if (!e)
        return;
    if (kind == GridKind::Archive)
        recallMarkOccupied(pos.row, pos.col, e->occupied);
    else
        markOccupied(pos.row, pos.col, e->occupied);
}

// The tile whose corner is nearest to the ticket's, painted red; the tile
// painted before gets its own colour back.
std::optional<GridPos> markNearestTile(OrderTicket *ticket, DragState &state, GridKind kind)
{
    TileIndex &index = tileIndex(kind);
    std::vector<QPointF> corners;
    std::vector<GridTile *> tiles;
    for (int row = 1; row <= index.rowCount(); ++row) {
        for (int col = 1; col <= index.rowLength(row); ++col) {
            GridTile *tile = index.at(row, col)->tile.get();
            if (!tile)
                continue;
            corners.emplace_back(tile->xPos, tile->yPos);
            tiles.push_back(tile);
        }
    }
    const std::optional<size_t> nearest = nearestCorner(corners, placeOf(ticket));
    std::optional<GridPos> found;
    if (nearest)
        found = GridPos{tiles[*nearest]->row, tiles[*nearest]->col};
    if (state.marked && state.marked != found)
        paintTile(kind, *state.marked);
    if (found) {
        tiles[*nearest]->fill = plat::rgbF(1, 0, 0, 0.5);
        index.repaint(*tiles[*nearest]);
    }
    state.marked = found;
    return found;
}

void clearMark(DragState &state, GridKind kind)
{
    if (state.marked)
        paintTile(kind, *state.marked);
    state.marked.reset();
}

// Ends a glide at once: the ticket stands on its tile.
void land(OrderTicket *ticket, DragState &state)
{
    plat::clock().cancel(state.glide);
    state.glide = 0;
    plat::anim::cancel(state.glideAnim);
    state.glideAnim = 0;
    if (state.glideTo)
        ticket->setPos(*state.glideTo);
    state.glideTo.reset();
    ticket->dropTarget.reset();
    ticket->setZValue(0);
}

void startGlide(OrderTicket *ticket, const std::shared_ptr<DragState> &state, QPointF to)
{
    state->glideTo = to;
    plat::AnimProps props;
    props.x = to.x();
    props.y = to.y();
    plat::AnimOptions options;
    options.time = kGlideMs;
    state->glideAnim = plat::anim::to(ticket, props, options);
    // The landing does not wait for the animation's end: a change of screen
    // cancels every animation, and the ticket must still stand on its tile.
    const QPointer<OrderTicket> guard(ticket);
    state->glide = plat::clock().once(kGlideMs, [guard, state](plat::TimerId) {
        state->glide = 0;
        if (guard)
            land(guard, *state);
    });
}

// The ticket is let go over `target`: it takes the tiles there, or goes
// back to those it came from when they are another ticket's.
void dropTicket(OrderTicket *ticket, const std::shared_ptr<DragState> &state, const TicketGrid &grid, GridPos target)
{
    const QString tag = logging::tag(QStringLiteral("ORDERLIB"), QStringLiteral("onTouchSnap"));
    const int length = std::max(1, ticket->ticketLength);
    const std::optional<GridPos> home = ticket->pos;
    if (home)
        releaseTiles({*home, length, grid.kind});

    SnapDrop drop = decideSnapDrop(tileIndex(grid.kind), target, length);
    if (drop == SnapDrop::ExtendGrid) {
        lprint(QStringLiteral("onTouchSnap: No space to put the ticket - extending grid"));
        createScrollGrid(G.showGridCols, G.showGridRows, grid.kind);
        drop = decideSnapDrop(tileIndex(grid.kind), target, length);
    }
    std::optional<GridPos> place = target;
    if (drop != SnapDrop::Place) {
        lprint(tag + QStringLiteral("WARNING: no room for the ticket there, it goes back to its place"));
        // A ticket that held no tiles (let go by a free drag) has no home:
        // it takes the first free place, as a new ticket would.
        place = home;
        if (const OrderRecord *record = G.orderData.find(ticket->orderInd); !place && record)
            place = getNextFreeSpace(length, record->orderStatus);
    }
    clearMark(*state, grid.kind);
    if (!place || !claimTiles({*place, length, grid.kind})) {
        ticket->pos.reset();
        land(ticket, *state);
        return;
    }
    ticket->pos = place;
    ticket->dropTarget = place;
    startGlide(ticket, state, tileOrigin(*place, grid.kind).value_or(placeOf(ticket)));
}

// A tap: the selected ticket is let go, any other becomes the selection.
void tap(OrderTicket *ticket, RowCursor cursor)
{
    if (G.orderTicketSelected == ticket) {
        deselectTicket(ticket);
        refreshMagPanel();
        return;
    }
    selectTicket(ticket, cursor, toolBar::InputMethod::Touch);
}

void follow(OrderTicket *ticket, const DragState &state, const TicketGrid &grid, QPointF touch)
{
    ticket->setZValue(kDraggedZ);
    ticket->setPos(grid.view->content()->mapFromScene(touch) + state.offset);
}

// What a drag does while the touch moves the ticket and when it lets go.
struct DragSteps {
    void (*moved)(OrderTicket *ticket, DragState &state, const TicketGrid &grid, QPointF touch);
    // `ended` is false for a touch that was taken away.
    void (*released)(OrderTicket *ticket, const std::shared_ptr<DragState> &state, const TicketGrid &grid, bool ended);
};

// A move counts once it has gone past the threshold; from then on the
// ticket follows the touch until it is let go.
bool runDrag(OrderTicket *ticket, const std::shared_ptr<DragState> &state, const plat::TouchEvent &e,
             const DragSteps &steps)
{
    const TicketGrid grid = gridOf(ticket);
    if (!grid.view || e.phase == plat::TouchEvent::Phase::Began || !ticket->isFocus)
        return true;
    if (e.phase == plat::TouchEvent::Phase::Moved) {
        if (state->dragged || isDragMove(e.start, e.pos))
            steps.moved(ticket, *state, grid, e.pos);
        return true;
    }
    ticket->isFocus = false;
    steps.released(ticket, state, grid, e.phase == plat::TouchEvent::Phase::Ended);
    return true;
}

void snapMoved(OrderTicket *ticket, DragState &state, const TicketGrid &grid, QPointF touch)
{
    state.dragged = true;
    follow(ticket, state, grid, touch);
    ticket->dropTarget = markNearestTile(ticket, state, grid.kind);
}

void snapReleased(OrderTicket *ticket, const std::shared_ptr<DragState> &state, const TicketGrid &grid, bool ended)
{
    if (ticket->dropTarget)
        dropTicket(ticket, state, grid, *ticket->dropTarget);
    else if (ended)
        tap(ticket, RowCursor::FirstRow);
}

void freeMoved(OrderTicket *ticket, DragState &state, const TicketGrid &grid, QPointF touch)
{
    if (!state.dragged) {
        state.dragged = true;
        // The ticket gives its tiles up once, and then holds none: its next
        // finish, peg or drag must not free tiles that another ticket may
        // have claimed meanwhile.
        if (ticket->pos)
            releaseTiles({*ticket->pos, std::max(1, ticket->ticketLength), grid.kind});
        ticket->pos.reset();
        if (G.orderTicketSelected == ticket) {
            deselectTicket(ticket);
            refreshMagPanel();
        }
    }
    follow(ticket, state, grid, touch);
}

void freeReleased(OrderTicket *ticket, const std::shared_ptr<DragState> &state, const TicketGrid &, bool ended)
{
    ticket->setZValue(0);
    if (!state->dragged && ended)
        tap(ticket, RowCursor::Keep);
}

bool onTouchSnap(OrderTicket *ticket, const std::shared_ptr<DragState> &state, const plat::TouchEvent &e)
{
    return runDrag(ticket, state, e, {snapMoved, snapReleased});
}

bool onTouchNoSnap(OrderTicket *ticket, const std::shared_ptr<DragState> &state, const plat::TouchEvent &e)
{
    return runDrag(ticket, state, e, {freeMoved, freeReleased});
}

} // namespace

bool isDragMove(QPointF start, QPointF pos)
{
    const QPointF d = pos - start;
    return std::abs(d.x()) > plat::kit::kDragThreshold || std::abs(d.y()) > plat::kit::kDragThreshold;
}

bool handOverDrag(QGraphicsItem *item, const plat::TouchEvent &event)
{
    if (!isDragMove(event.start, event.pos))
        return false;
    if (auto *view = plat::kit::ScrollView::enclosing(item))
        view->offerTouch(event);
    return true;
}

std::optional<size_t> nearestCorner(const std::vector<QPointF> &corners, QPointF point)
{
    std::optional<size_t> nearest;
    double best = kFarAway;
    for (size_t i = 0; i < corners.size(); ++i) {
        const double distance = std::hypot(corners[i].x() - point.x(), corners[i].y() - point.y());
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

SnapDrop decideSnapDrop(const TileIndex &index, GridPos target, int length)
{
    if (!index.at(target.row, target.col))
        return SnapDrop::ReturnHome;
    for (int i = 0; i < std::max(1, length); ++i) {
        const int row = target.row + i;
        if (row > index.rowCount())
            return SnapDrop::ExtendGrid;
        const TileIndex::Entry *e = index.at(row, target.col);
        if (!e || e->occupied)
            return SnapDrop::ReturnHome;
    }
    return SnapDrop::Place;
}

void installTicketTouch(OrderTicket *ticket)
{
    PLV_VERIFY(ticket && ticket->bg, return);
    auto state = std::make_shared<DragState>();
    const bool snap = G.config.boolean(QStringLiteral("snapToGrid"));
    const QPointer<OrderTicket> self(ticket);
    // The listener sits on the ticket's background: the group itself has no
    // area to be touched, and touches on the header texts fall through to it.
    ticket->bg->onTouch = [self, state, snap](const plat::TouchEvent &e) {
        if (!self || self->orderInd.isEmpty())
            return false;
        if (e.phase == plat::TouchEvent::Phase::Began) {
            if (state->glideTo)
                land(self, *state);
            *state = DragState{};
            self->isFocus = true;
            if (const TicketGrid grid = gridOf(self); grid.view)
                state->offset = placeOf(self) - grid.view->content()->mapFromScene(e.pos);
        }
        if (horizontalMode()) {
            // Tickets stay where they are; a drag scrolls the grid.
            if (e.phase == plat::TouchEvent::Phase::Moved && !state->handedOver)
                state->handedOver = handOverDrag(self, e);
            if (e.phase == plat::TouchEvent::Phase::Moved || e.phase == plat::TouchEvent::Phase::Began)
                return true;
            const bool wasTap = self->isFocus && !state->handedOver && e.phase == plat::TouchEvent::Phase::Ended;
            self->isFocus = false;
            if (wasTap)
                tap(self, RowCursor::FirstRow);
            return true;
        }
        return snap ? onTouchSnap(self, state, e) : onTouchNoSnap(self, state, e);
    };
}

} // namespace oLib
