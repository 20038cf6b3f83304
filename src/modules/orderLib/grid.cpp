/*
 * Builds, extends, recolours and paints the two tile grids. createScrollGrid makes each tile,
 * reports it to the grid's layer and stores it in the grid's index, and the layer's paint() reads
 * the tiles back from there. The index entries hold the occupancy flags; setTileState writes a
 * flag and then has the tile's fill follow through markOccupied or recallMarkOccupied. Views,
 * groups, indexes and the tile size are all kept in G, and both grids share that one tile size.
 * Layer and index are tied by a pointer that ownIndex() checks, so a layer that has been replaced
 * no longer touches the tiles.
 */
#include "modules/orderLib/grid.h"

#include "globals.h"
#include "modules/flib.h"
#include "modules/logging.h"
#include "modules/orderLib/inView.h"
#include "platform/kit/scrollview.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>

// The tile indexes of the two grids.
struct Globals::TileIndexes {
    oLib::TileIndex order;
    oLib::TileIndex archive;
};

namespace oLib {

namespace {

const QString kModule = QStringLiteral("ORDERLIB");

// The 12 units taken across the direction of scrolling leave room for the
// scroll bar.
constexpr double kScrollBarRoom = 12;

// The view and group are references to the pointers in G, so assigning slots.group in
// createScrollGrid changes G itself. The view is only read through its slot.
struct GridSlots {
    QPointer<plat::kit::ScrollView> &view;
    QPointer<plat::Group> &group;
    TileIndex &index;
    QString viewName;
    QString groupName;
};

GridSlots slotsOf(GridKind kind)
{
    if (kind == GridKind::Archive)
        return {G.recallScrollView, G.recallDropTargetGroup, tileIndex(GridKind::Archive),
                QStringLiteral("Archive Scroll View"), QStringLiteral("Archive Drop Target Grid")};
    return {G.orderScrollView, G.dropTargetGroup, tileIndex(GridKind::Order), QStringLiteral("Order Scroll View"),
            QStringLiteral("Order Drop Target Grid")};
}

QString themeName()
{
    return G.config.memberText(QStringLiteral("currentTheme"), QStringLiteral("name"));
}

// The custom background or logo shows through the grid: the grid is then
// all but invisible.
bool gridOverCustomImage()
{
    // Any one of the three is enough to make the grid faint, whereas markOccupied leaves out the
    // recolouring only when all three hold.
    return themeName() == QLatin1String("Brindleau") || G.config.boolean(QStringLiteral("customBackgroundEnabled"))
        || G.config.boolean(QStringLiteral("customLogoEnabled"));
}

bool horizontalMode()
{
    return G.config.boolean(QStringLiteral("horizontalMode"));
}

// Theme colour 0 is for a free tile and colour 1 for an occupied one. If the list is still too
// short after filling, the missing colour is replaced by a plain grey, so the index below never
// runs past the end.
QColor tileColour(bool occupied)
{
    if (G.themeColors.size() < 2)
        fLib::fillThemeColors();
    const size_t i = occupied ? 1 : 0;
    if (G.themeColors.size() <= i)
        return occupied ? Qt::darkGray : Qt::lightGray;
    return G.themeColors[i].color(1.0);
}

void fillTile(TileIndex &index, int row, int col, bool occupied)
{
    TileIndex::Entry *e = index.at(row, col);
    // An entry can lack a tile, after dropTiles() or where put() padded a row, and then there is
    // nothing to colour.
    if (!e || !e->tile)
        return;
    const QColor colour = tileColour(occupied);
    // Setting a tile to the colour it already has causes no repaint.
    if (e->tile->fill == colour)
        return;
    e->tile->fill = colour;
    index.repaint(*e->tile);
}

// The tiles' faint grey outline, one unit wide.
const QPen &tilePen()
{
    static const QPen pen = [] {
        QPen p(plat::rgbF(0.5, 0.5, 0.5, 0.05), 1);
        p.setJoinStyle(Qt::MiterJoin);
        return p;
    }();
    return pen;
}

// A tile's rectangle with the outline that reaches outside it.
QRectF paintedRect(const GridTile &tile)
{
    // Half of the one-unit pen falls outside the rectangle: a tile from 0 to 100 is painted from
    // -0.5 to 100.5.
    const double half = tilePen().widthF() / 2;
    return tile.rect().adjusted(-half, -half, half, half);
}

// Room away from the tiles' first corner, the way a grid grows: eight times
// the tiles, and never less than a reach no evening's grid comes near, so
// that a grid growing while orders stream in does not redraw all of itself
// on screen with each extension.
QRectF roomAhead(const QRectF &tiles)
{
    // The reach is 1048576 units, so the factor of eight takes over only once the tiles span more
    // than 131072 units.
    constexpr double kReach = 1 << 20;
    return QRectF(tiles.topLeft(), QSizeF(std::max(8 * tiles.width(), kReach), std::max(8 * tiles.height(), kReach)));
}

} // namespace

GridKind gridKindForStatus(OrderStatus orderStatus)
{
    return orderStatus == OrderStatus::Finished ? GridKind::Archive : GridKind::Order;
}

QString gridKindName(GridKind kind)
{
    return kind == GridKind::Archive ? QStringLiteral("ARCHIVE") : QStringLiteral("ORDER");
}

int gridCountSetting(const QString &key)
{
    return std::max(1, G.config.integer(key));
}

// The layer does not register itself. Until createScrollGrid passes it to setLayer(), ownIndex()
// gives nullptr and paint() draws nothing.
TileLayer::TileLayer(GridKind kind, QGraphicsItem *parent) : QGraphicsItem(parent), m_kind(kind)
{
    // The view tells paint() which part to draw, so that a frame that
    // redraws one timer text draws only the tiles under it.
    setFlag(ItemUsesExtendedStyleOption);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setAcceptTouchEvents(false);
}

// A layer whose index already belongs to another layer finds no index here, and so leaves the
// newer layer's tiles in place.
TileLayer::~TileLayer()
{
    if (TileIndex *index = ownIndex()) {
        index->dropTiles();
        index->setLayer(nullptr);
    }
}

TileIndex *TileLayer::ownIndex() const
{
    // Looks at G directly instead of calling tileIndex(), which would create the indexes anew,
    // even from the destructor.
    if (!G.tileIndexes)
        return nullptr;
    TileIndex &index = m_kind == GridKind::Archive ? G.tileIndexes->archive : G.tileIndexes->order;
    return index.layer() == this ? &index : nullptr;
}

void TileLayer::tileAdded(const GridTile &tile)
{
    m_tiles = m_tiles.isEmpty() ? paintedRect(tile) : m_tiles.united(paintedRect(tile));
    if (m_bounds.contains(m_tiles))
        return;
    // The scene must hear of the change while boundingRect() still returns the old bounds, so this
    // comes before m_bounds is assigned.
    prepareGeometryChange();
    m_bounds = roomAhead(m_tiles);
}

void TileLayer::tileChanged(const GridTile &tile)
{
    update(paintedRect(tile));
}

void TileLayer::tilesMoved()
{
    prepareGeometryChange();
    // Measured again from nothing, because uniting rectangles can only grow the area and moved
    // tiles may have left part of it.
    m_tiles = QRectF();
    if (const TileIndex *index = ownIndex()) {
        for (int row = 1; row <= index->rowCount(); ++row)
            for (int col = 1; col <= index->rowLength(row); ++col)
                if (const GridTile *tile = index->at(row, col)->tile.get())
                    m_tiles = m_tiles.isEmpty() ? paintedRect(*tile) : m_tiles.united(paintedRect(*tile));
    }
    m_bounds = roomAhead(m_tiles);
    update();
}

void TileLayer::paint(QPainter *p, const QStyleOptionGraphicsItem *o, QWidget *)
{
    const TileIndex *index = ownIndex();
    if (!index)
        return;
    const QRectF exposed = o ? o->exposedRect : m_tiles;
    // setOpacity() replaces the painter's opacity instead of multiplying it, so the inherited
    // value is kept and worked in per tile: 0.5 inherited and an alpha of 0.01 give 0.005.
    const double opacity = p->opacity();
    p->save();
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setPen(tilePen());
    // Tiles are drawn in the order they were made, as one object each was.
    // A row's tiles share their height and lie left to right, so a row out
    // of the way is passed over whole and a row's walk ends at the first
    // tile right of the exposed part.
    std::vector<const GridTile *> shown;
    for (int row = 1; row <= index->rowCount(); ++row) {
        for (int col = 1; col <= index->rowLength(row); ++col) {
            const GridTile *tile = index->at(row, col)->tile.get();
            if (!tile)
                continue;
            const QRectF painted = paintedRect(*tile);
            if (painted.top() >= exposed.bottom() || painted.bottom() <= exposed.top()
                || painted.left() >= exposed.right())
                break;
            if (painted.intersects(exposed))
                shown.push_back(tile);
        }
    }
    // Index order is not the order of making once a horizontal grid has grown: with 2 rows of 3
    // columns extended once, row 1 holds numbers 1, 2, 3, 7, 8, 9 and row 2 holds 4, 5, 6, 10, 11,
    // 12.
    std::sort(shown.begin(), shown.end(), [](const GridTile *a, const GridTile *b) { return a->num < b->num; });
    for (const GridTile *tile : shown) {
        p->setOpacity(opacity * tile->alpha);
        p->setBrush(tile->fill);
        p->drawRect(tile->rect());
    }
    p->restore();
}

TileIndex::Entry *TileIndex::at(int row, int col)
{
    if (row < 1 || row > rowCount())
        return nullptr;
    // Positions count from 1 and the vectors from 0, so (3, 2) is m_rows[2][1]. The column is
    // checked against its own row, as rows may differ in length.
    auto &r = m_rows[size_t(row - 1)];
    if (col < 1 || col > int(r.size()))
        return nullptr;
    return &r[size_t(col - 1)];
}

const TileIndex::Entry *TileIndex::at(int row, int col) const
{
    return const_cast<TileIndex *>(this)->at(row, col);
}

// Growing a row can move its entries, so an Entry pointer obtained from at() must not be kept
// across a call. A row or column below 1 is ignored and the tile passed in is destroyed.
void TileIndex::put(int row, int col, std::unique_ptr<GridTile> tile)
{
    if (row < 1 || col < 1)
        return;
    if (int(m_rows.size()) < row)
        m_rows.resize(size_t(row));
    auto &r = m_rows[size_t(row - 1)];
    if (int(r.size()) < col)
        r.resize(size_t(col));
    // Replaces whatever was there, flag included: the new entry starts free.
    r[size_t(col - 1)] = Entry{std::move(tile), false};
}

void TileIndex::dropTiles()
{
    for (auto &r : m_rows)
        for (Entry &e : r)
            e.tile.reset();
}

void TileIndex::repaint(const GridTile &tile)
{
    if (m_layer)
        m_layer->tileChanged(tile);
}

void TileIndex::moveColumnsToEnd(int count)
{
    for (auto &r : m_rows) {
        // With a count of 2, a row A B C D E becomes C D E A B. The size check also keeps
        // r.begin() + count from running past the end of a short row.
        if (count > 0 && int(r.size()) > count)
            std::rotate(r.begin(), r.begin() + count, r.end());
    }
}

int TileIndex::occupiedCount() const
{
    // Flags survive dropTiles(), but an entry without a tile is not counted, so the result is then
    // 0 whatever the flags say.
    int n = 0;
    for (const auto &r : m_rows)
        n += int(std::count_if(r.begin(), r.end(), [](const Entry &e) { return e.tile != nullptr && e.occupied; }));
    return n;
}

int TileIndex::tileCount() const
{
    int n = 0;
    for (const auto &r : m_rows)
        n += int(std::count_if(r.begin(), r.end(), [](const Entry &e) { return e.tile != nullptr; }));
    return n;
}

TileIndex &tileIndex(GridKind kind)
{
    // Both indexes are made together, empty and without a layer.
    if (!G.tileIndexes)
        G.tileIndexes = std::make_shared<Globals::TileIndexes>();
    return kind == GridKind::Archive ? G.tileIndexes->archive : G.tileIndexes->order;
}

namespace {

// The grid's scroll area reaches its last tile and whatever stands beyond
// it. The tile group holds only the tile layer, measured by its tiles and not
// by the room it keeps ahead of them.
void remeasureGrid(plat::kit::ScrollView *view, const plat::Group *group, const TileLayer *layer)
{
    QRectF extent;
    for (const QGraphicsItem *child : view->content()->childItems()) {
        // The tiles are measured in the layer's coordinates, hence two mappings: layer to group,
        // then group to content.
        if (child == group && layer && layer->parentItem() == group)
            extent |= group->mapRectToParent(layer->mapRectToParent(layer->tilesRect()));
        else
            extent |= child->mapRectToParent(plat::kit::itemExtent(child));
    }
    view->setContentExtent(extent);
}

} // namespace

plat::kit::ScrollView *createScrollView()
{
    // One unit is left free at either side of the grid area: the width is 2 less and the view
    // starts 1 further right.
    auto *view = new plat::kit::ScrollView(G.orderGridWidth - 2, G.orderGridHeight);
    view->setPos(G.orderGridX + 1, G.orderGridY);
    view->setBackgroundVisible(!gridOverCustomImage());
    view->setScrollSize(G.orderGridWidth, G.orderGridHeight);
    const bool horizontal = horizontalMode();
    view->setScrollsHorizontally(horizontal);
    view->setScrollsVertically(!horizontal);
    // The callback is stored in the view whose pointer it captures.
    view->onViewChanged = [view] { updateTicketsInView(view); };
    return view;
}

plat::kit::ScrollView *createScrollGrid(std::optional<int> colsArg, std::optional<int> rowsArg, GridKind kind)
{
    logging::enterFunction(QStringLiteral("createScrollGrid"), kModule);
    // At least one column and one row, also for arguments passed in, because both are divisors
    // below.
    const int cols = std::max(1, colsArg.value_or(gridCountSetting(QStringLiteral("columns"))));
    const int rows = std::max(1, rowsArg.value_or(gridCountSetting(QStringLiteral("rows"))));
    const bool horizontal = horizontalMode();

    GridSlots slots = slotsOf(kind);
    plat::kit::ScrollView *view = slots.view;
    if (!view) {
        view = createScrollView();
        plat::setObjectName(view, slots.viewName);
    }
    plat::setObjectName(view->content(), slots.viewName + QStringLiteral(" CONTENT GROUP"));

    if (horizontal) {
        // Rounded down so that the block fits the view: a width of 1000 with 6 columns gives 166
        // here, and 164 in vertical mode, where the scroll bar's 12 units come off the width. The
        // floor of 1 keeps tiles from vanishing when there are more of them than units.
        G.tileWidth = std::max(1.0, std::floor(G.orderGridWidth / cols));
        G.tileHeight = std::max(1.0, std::floor((G.orderGridHeight - kScrollBarRoom) / rows));
    } else {
        G.tileWidth = std::max(1.0, std::floor((G.orderGridWidth - kScrollBarRoom) / cols));
        G.tileHeight = std::max(1.0, std::floor(G.orderGridHeight / rows));
    }

    // A group left in another scroll view (one its screen has dropped)
    // cannot be extended: the grid is built again.
    plat::Group *group = slots.group;
    const bool building = !group || group->parentItem() != view->content();
    if (building) {
        group = new plat::Group(view->content());
        plat::setObjectName(group, slots.groupName);
        plat::toBack(group);
        // The old entries and flags go before the new layer takes over the index. The layer is a
        // child of the group and is destroyed with it; the index only points to it.
        slots.index.clear();
        slots.index.setLayer(new TileLayer(kind, group));
    }
    slots.group = group;
    TileIndex &index = slots.index;

    int num = 1;
    int firstRow = 1;
    int firstCol = 1;
    double x = 0;
    double y = 0;
    // An extension goes on where the grid ends: after 3 rows of 4 tiles in vertical mode, num is
    // 13, firstRow is 4 and y is three tile heights. This start is worked out from the current
    // tile size, so it meets the old tiles only if they were made in that size.
    if (!building) {
        num = index.tileCount() + 1;
        if (horizontal) {
            firstCol = index.colCount() + 1;
            x = G.tileWidth * (firstCol - 1);
        } else {
            firstRow = index.rowCount() + 1;
            y = G.tileHeight * index.rowCount();
        }
    }

    const bool faint = gridOverCustomImage();
    // Makes one tile at the running x and y, then moves num and x on; the loops below set x back
    // and advance y for each row.
    auto makeTile = [&](int row, int col) {
        auto tile = std::make_unique<GridTile>(
            GridTile{num++, row, col, x, y, G.tileWidth, G.tileHeight, Qt::white, 1.0});
        if (faint) {
            tile->fill = plat::rgbF(1, 1, 1, 0.1);
            tile->alpha = 0.01;
        }
        // The layer has to measure the tile before put() takes it over, and marking must follow
        // put(), because it looks the tile up in the index.
        if (index.layer())
            index.layer()->tileAdded(*tile);
        index.put(row, col, std::move(tile));
        if (kind == GridKind::Archive)
            recallMarkOccupied(row, col, false);
        else
            markOccupied(row, col, false);
        x += G.tileWidth;
    };

    if (horizontal) {
        // In an extension x starts at the right edge of the existing columns, and each row must
        // return there, not to 0.
        const double rowStartX = x;
        for (int row = 1; row <= rows; ++row) {
            x = rowStartX;
            for (int col = firstCol; col < firstCol + cols; ++col)
                makeTile(row, col);
            y += G.tileHeight;
        }
    } else {
        for (int row = firstRow; row < firstRow + rows; ++row) {
            for (int col = 1; col <= cols; ++col)
                makeTile(row, col);
            y += G.tileHeight;
            x = 0;
        }
    }

    // Done last, since the scroll extent is measured from the tiles just added.
    remeasureGrid(view, group, index.layer());
    logging::exitFunction(QStringLiteral("createScrollGrid"), kModule);
    return view;
}

void setTileState(int row, int col, bool occupied, GridKind kind)
{
    TileIndex &index = tileIndex(kind);
    if (!index.hasRow(row)) {
        logging::print("Row is out of bounds!");
        return;
    }
    TileIndex::Entry *e = index.at(row, col);
    if (!e) {
        logging::print("Column is out of bounds!");
        return;
    }
    // The flag is stored even if the entry has no tile; only the recolouring is then left out.
    e->occupied = occupied;
    if (kind == GridKind::Archive)
        recallMarkOccupied(row, col, occupied);
    else
        markOccupied(row, col, occupied);
}

bool getTileState(int row, int col, OrderStatus orderStatus)
{
    // Reads the flag without asking for a tile, so it still answers after dropTiles().
    const TileIndex::Entry *e = tileIndex(gridKindForStatus(orderStatus)).at(row, col);
    return e && e->occupied;
}

void markOccupied(int row, int col, bool occupied)
{
    // Over both custom images the grid keeps the faint fill it was made with.
    if (themeName() == QLatin1String("Brindleau") && G.config.boolean(QStringLiteral("customLogoEnabled"))
        && G.config.boolean(QStringLiteral("customBackgroundEnabled")))
        return;
    fillTile(tileIndex(GridKind::Order), row, col, occupied);
}

void recallMarkOccupied(int row, int col, bool occupied)
{
    fillTile(tileIndex(GridKind::Archive), row, col, occupied);
}

std::optional<QPointF> tileOrigin(GridPos pos, GridKind kind)
{
    const TileIndex::Entry *e = tileIndex(kind).at(pos.row, pos.col);
    // The position is stored in the tile, so an entry whose tile has been dropped has none to
    // give.
    if (!e || !e->tile)
        return std::nullopt;
    return QPointF(e->tile->xPos, e->tile->yPos);
}

} // namespace oLib
