#include "modules/orderLib/placement.h"

#include "globals.h"
#include "modules/logging.h"
#include "modules/orderLib/arrange.h"
#include "modules/orderLib/orderLib.h"
#include "modules/orderLib/ticket.h"
#include "modules/orderLib/ticketRows.h"
#include "platform/kit/scrollview.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace oLib {

namespace {

const QString kModule = QStringLiteral("ORDERLIB");

// A grid that is extended this often for one ticket has gone wrong; the
// search gives up rather than grow the grid without end.
constexpr int kMaxExtensions = 1000;

bool horizontalMode()
{
    return G.config.boolean(QStringLiteral("horizontalMode"));
}

bool tileFree(const TileIndex &index, int row, int col)
{
    const TileIndex::Entry *e = index.at(row, col);
    return e && e->tile && !e->occupied;
}

// The top tile of the rightmost ticket: columns from the last, rows from
// the bottom; row 1 and column 1 are not looked at.
GridPos rightmostTicket(const TileIndex &index)
{
    for (int col = index.colCount(); col >= 2; --col) {
        for (int row = index.rowCount(); row >= 2; --row) {
            const TileIndex::Entry *e = index.at(row, col);
            if (e && e->tile && e->occupied)
                return {row, col};
        }
    }
    return {1, 1};
}

std::optional<GridPos> searchVertical(const TileIndex &index, int length)
{
    const int cols = gridCountSetting(QStringLiteral("columns"));
    for (int row = 1; row <= index.rowCount(); ++row)
        for (int col = 1; col <= cols; ++col)
            if (fitsAt(index, {row, col}, length))
                return GridPos{row, col};
    return std::nullopt;
}

std::optional<GridPos> searchHorizontal(const TileIndex &index, int length, bool fromStart)
{
    const GridPos start = fromStart ? GridPos{1, 1} : rightmostTicket(index);
    for (int col = start.col; col <= index.colCount(); ++col)
        for (int row = col == start.col ? start.row : 1; row <= index.rowCount(); ++row)
            if (fitsAt(index, {row, col}, length))
                return GridPos{row, col};
    return std::nullopt;
}

// Only new columns can make room on a horizontal grid, so a ticket longer
// than the grid is tall would never fit: it takes row 1 of the first column
// that is free from top to bottom behind the rightmost ticket instead, and
// shows what the column holds.
std::optional<GridPos> searchWholeColumn(const TileIndex &index, bool fromStart)
{
    const GridPos start = fromStart ? GridPos{1, 1} : rightmostTicket(index);
    for (int col = start.col; col <= index.colCount(); ++col)
        if (fitsAt(index, {1, col}, index.rowCount()))
            return GridPos{1, col};
    return std::nullopt;
}

// How many columns from column 1 on hold no claimed tile.
int freeLeadingColumns(const TileIndex &index)
{
    int free = 0;
    for (int col = 1; col <= index.colCount(); ++col) {
        for (int row = 1; row <= index.rowCount(); ++row) {
            const TileIndex::Entry *e = index.at(row, col);
            if (e && e->occupied)
                return free;
        }
        ++free;
    }
    return free;
}

// A horizontal grid fills behind its rightmost ticket, so the columns that
// finished, culled or pegged tickets leave at its start are never used
// again. Before the grid grows, those columns (all but the first, which the
// search for the rightmost ticket never looks at) are taken from its start
// and put behind its end: every ticket moves left by as many columns, the
// view scrolls with them, and the grid keeps its size. Returns whether
// columns were moved.
bool recycleFreeColumns(GridKind kind, plat::kit::ScrollView *view)
{
    TileIndex &index = tileIndex(kind);
    const int cols = index.colCount();
    for (int row = 1; row <= index.rowCount(); ++row)
        if (index.rowLength(row) != cols)
            return false;
    const int shift = freeLeadingColumns(index) - 1;
    if (shift < 1 || shift >= cols)
        return false;

    // Only tiles that a ticket of this view stands on can move with it; a
    // claim held by anything else keeps the grid as it is.
    std::vector<OrderTicket *> tickets;
    std::set<std::pair<int, int>> covered;
    for (QGraphicsItem *child : view->content()->childItems()) {
        auto *ticket = dynamic_cast<OrderTicket *>(child);
        if (!ticket || !ticket->pos)
            continue;
        tickets.push_back(ticket);
        for (int i = 0; i < std::max(1, ticket->ticketLength); ++i)
            covered.insert({ticket->pos->row + i, ticket->pos->col});
    }
    for (int row = 1; row <= index.rowCount(); ++row)
        for (int col = 1; col <= cols; ++col)
            if (index.at(row, col)->occupied && !covered.contains({row, col}))
                return false;

    const TileIndex::Entry *first = index.at(1, 1);
    const TileIndex::Entry *second = index.at(1, 2);
    if (!first || !first->tile || !second || !second->tile)
        return false;
    const double left = first->tile->xPos;
    const double step = second->tile->xPos - left;

    index.moveColumnsToEnd(shift);
    for (int row = 1; row <= index.rowCount(); ++row) {
        for (int col = 1; col <= cols; ++col) {
            GridTile *tile = index.at(row, col)->tile.get();
            if (!tile)
                continue;
            tile->col = col;
            tile->xPos = left + step * (col - 1);
        }
    }
    if (index.layer())
        index.layer()->tilesMoved();
    for (OrderTicket *ticket : tickets) {
        ticket->pos->col -= shift;
        if (const std::optional<QPointF> origin = tileOrigin(*ticket->pos, kind))
            ticket->setPos(*origin);
    }
    view->setContentOffset(view->contentOffset() + QPointF(step * shift, 0));
    lprint(QStringLiteral("Reusing %1 free columns at the start of the grid").arg(shift));
    return true;
}

int lengthOfRun(const TileRun &run)
{
    return std::max(1, run.length);
}

} // namespace

bool fitsAt(const TileIndex &index, GridPos pos, int length)
{
    for (int i = 0; i < std::max(1, length); ++i)
        if (!tileFree(index, pos.row + i, pos.col))
            return false;
    return true;
}

std::optional<GridPos> getNextFreeSpace(int length, OrderStatus status, bool fromStart)
{
    if (!isLiveOrRecalled(status) && status != OrderStatus::Finished)
        return std::nullopt;
    const GridKind kind = gridKindForStatus(status);
    plat::kit::ScrollView *view = kind == GridKind::Archive ? G.recallScrollView.data() : G.orderScrollView.data();
    if (!view) {
        lprint(logging::tag(kModule, QStringLiteral("getNextFreeSpace")), "ERROR: no grid to place a ticket on");
        return std::nullopt;
    }
    length = std::max(1, length);
    const bool horizontal = horizontalMode();
    bool warnedTooLong = false;

    for (int extensions = 0; extensions <= kMaxExtensions; ++extensions) {
        const TileIndex &index = tileIndex(kind);
        std::optional<GridPos> found;
        if (!horizontal) {
            found = searchVertical(index, length);
        } else if (length > index.rowCount() && index.rowCount() > 0) {
            if (!warnedTooLong) {
                lprint(QStringLiteral("Warning: Ticket of %1 tiles is longer than the grid of %2 rows - placing it in a free column")
                           .arg(length)
                           .arg(index.rowCount()));
                warnedTooLong = true;
            }
            found = searchWholeColumn(index, fromStart);
        } else {
            found = searchHorizontal(index, length, fromStart);
        }
        if (found)
            return found;
        if (horizontal && recycleFreeColumns(kind, view)) {
            fromStart = false;
            continue;
        }

        lprint("Warning: No space to put the ticket - extending grid");
        createScrollGrid(G.showGridCols, G.showGridRows, kind);
        fromStart = false;
    }
    lprint(logging::tag(kModule, QStringLiteral("getNextFreeSpace")), "ERROR: no place found after extending the grid",
           kMaxExtensions, "times");
    return std::nullopt;
}

bool claimTiles(const TileRun &run)
{
    TileIndex &index = tileIndex(run.kind);
    const int length = std::min(lengthOfRun(run), std::max(0, index.rowCount() - run.pos.row + 1));
    if (length < 1 || !index.at(run.pos.row, run.pos.col)) {
        lprint(logging::tag(kModule, QStringLiteral("claimTiles")), "ERROR: no tile at row", run.pos.row, "column",
               run.pos.col);
        return false;
    }
    for (int i = 0; i < length; ++i) {
        const TileIndex::Entry *e = index.at(run.pos.row + i, run.pos.col);
        if (!e || e->occupied) {
            lprint(logging::tag(kModule, QStringLiteral("claimTiles")), "ERROR: tile at row", run.pos.row + i, "column",
                   run.pos.col, e ? "is taken" : "does not exist");
            return false;
        }
    }
    for (int i = 0; i < length; ++i)
        setTileState(run.pos.row + i, run.pos.col, true, run.kind);
    return true;
}

void releaseTiles(const TileRun &run)
{
    TileIndex &index = tileIndex(run.kind);
    const int length = lengthOfRun(run);
    for (int i = 0; i < length; ++i)
        if (index.at(run.pos.row + i, run.pos.col))
            setTileState(run.pos.row + i, run.pos.col, false, run.kind);
}

int calculateTicketLength(const QString &key)
{
    OrderRecord *record = G.orderData.find(key);
    if (!record) {
        lprint(logging::tag(kModule, QStringLiteral("calculateTicketLength")), "ERROR: no order", key);
        return 1;
    }
    const QJsonValue fixed = G.config.value(QStringLiteral("fixedLengthTickets"));
    if (!(fixed.isBool() && !fixed.toBool())) {
        record->ticketLength = 0;
        return 1;
    }

    int rowCount = int(record->items.size());
    if (record->eatinText)
        ++rowCount;
    if (record->locationText)
        ++rowCount;

    QStringList measuredLines;
    if (record->webshopInfo) {
        for (const char *setting : {"showOrderNotesLines", "showOrderInfoLines"})
            G.config.fillIn(QLatin1String(setting));
        const OrderWebshopInfo &web = *record->webshopInfo;
        if (G.config.boolean(QStringLiteral("showOrderNotesLines")) && web.orderNotes && !web.orderNotes->isEmpty()) {
            rowCount += 1 + int(web.orderNotes->size());
            measuredLines += *web.orderNotes;
        }
        if (G.config.boolean(QStringLiteral("showOrderInfoLines")) && web.orderInfo && !web.orderInfo->isEmpty()) {
            rowCount += 1 + int(web.orderInfo->size()) - 1;
            measuredLines += web.orderInfo->mid(1);
        }
    }

    if (G.config.boolean(QStringLiteral("sortGroupHeader"))) {
        if (OptionalText OrderItem::*sortKey = sortField(sortKeyFromConfig())) {
            std::set<QString> seen;
            for (const OrderItem &item : record->items) {
                if (item.condiment || item.textMessage.value_or(false) || item.isSetMenu)
                    continue;
                const std::optional<QString> &value = item.*sortKey;
                if (!value || *value == QLatin1String("99999999"))
                    continue;
                if (seen.insert(*value).second)
                    ++rowCount;
            }
        }
    }
    record->totalRows = rowCount;

    double measured = 0;
    for (const QString &line : measuredLines)
        measured += getMsgRowHeight(line);
    // The header is reserved as the ticket draws it, so that rows counted
    // here as fitting fit its item list; `headerHeightPixels` is smaller.
    const double margin =
        std::ceil(spaceAboveItemList() + G.config.number(QStringLiteral("footerHeightPixels")));
    const double content = rowCount * double(getRowHeight()) + measured;
    record->ticketLength = content;

    const double tiles = std::ceil((margin + content) / std::max(1.0, G.tileHeight));
    return int(std::clamp(tiles, 1.0, double(gridCountSetting(QStringLiteral("rows")))));
}

} // namespace oLib
