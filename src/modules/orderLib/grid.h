#pragma once

// The two tile grids, the order grid and the archive grid: equal tiles in
// rows and columns inside a scroll view, one occupancy flag per tile. A
// ticket stands on a run of tiles down one column.

#include "modules/orderLib/record.h"
#include "platform/display.h"

#include <QColor>
#include <QGraphicsItem>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace plat::kit {
class ScrollView;
}

namespace oLib {

// Which grid: the order grid holds every order that is not finished, the
// archive grid the finished ones.
enum class GridKind { Order, Archive };
// A finished order stands on the archive grid, any other on the order grid.
GridKind gridKindForStatus(OrderStatus orderStatus);
// "ORDER" or "ARCHIVE".
QString gridKindName(GridKind kind);
// A count setting of the grids (`columns` or `rows`). A settings file may
// hold less than 1, which counts as 1.
int gridCountSetting(const QString &key);

// A place on a grid, both counted from 1 (row 1 at the top).
struct GridPos {
    int row = 0;
    int col = 0;
    friend bool operator==(const GridPos &, const GridPos &) = default;
};

// One tile: plain data, drawn by its grid's TileLayer. A ticket standing on
// the tile has its top-left corner at (xPos, yPos) of the grid's content.
struct GridTile {
    int num = 0; // running number in its grid, from 1
    int row = 0;
    int col = 0;
    double xPos = 0;
    double yPos = 0;
    double width = 0;
    double height = 0;
    QColor fill = Qt::white;
    double alpha = 1; // the tile's own opacity

    QRectF rect() const { return QRectF(xPos, yPos, width, height); }
    QColor fillColor() const { return fill; }
    double opacity() const { return alpha; }
};

class TileIndex;

// The one display object of a grid's tiles: it paints every tile of its
// index under the tickets and takes no touches, so that they reach what
// lies below. When it goes, the index keeps its entries and flags but no
// tiles, as when the grid's screen is dropped.
class TileLayer : public QGraphicsItem {
public:
    TileLayer(GridKind kind, QGraphicsItem *parent);
    ~TileLayer() override;
    // A tile was added to the index, or changed its look.
    void tileAdded(const GridTile &tile);
    void tileChanged(const GridTile &tile);
    // Tiles have moved: everything is measured and drawn again.
    void tilesMoved();
    // What the tiles cover, their outlines included.
    QRectF tilesRect() const { return m_tiles; }
    // Keeps room far ahead of the tiles, so that a growing grid seldom
    // changes it: each change redraws all of the layer that is in view.
    QRectF boundingRect() const override { return m_bounds; }
    void paint(QPainter *p, const QStyleOptionGraphicsItem *o, QWidget *) override;

private:
    // The index whose layer this is, or nullptr once another has taken it.
    TileIndex *ownIndex() const;
    GridKind m_kind;
    QRectF m_tiles;
    QRectF m_bounds;
};

// The tile index of one grid: rows of entries, both counted from 1. Its row
// count is the number of rows; its column count is the length of row 1.
class TileIndex {
public:
    struct Entry {
        std::unique_ptr<GridTile> tile;
        bool occupied = false;
    };

    int rowCount() const { return int(m_rows.size()); }
    int colCount() const { return m_rows.empty() ? 0 : int(m_rows.front().size()); }
    // The entry at (row, col), or nullptr outside the index.
    Entry *at(int row, int col);
    const Entry *at(int row, int col) const;
    bool hasRow(int row) const { return row >= 1 && row <= rowCount(); }
    int rowLength(int row) const { return hasRow(row) ? int(m_rows[size_t(row - 1)].size()) : 0; }
    // Stores a new entry at (row, col), creating the row and the columns up
    // to it as needed.
    void put(int row, int col, std::unique_ptr<GridTile> tile);
    // Moves the first `count` entries of every row behind its last one;
    // rows no longer than `count` stay as they are. The tiles keep their
    // own row, column and place: the caller renumbers them.
    void moveColumnsToEnd(int count);
    // How many entries are occupied.
    int occupiedCount() const;
    int tileCount() const;
    void clear() { m_rows.clear(); }
    // Removes every tile and keeps the entries with their flags.
    void dropTiles();
    // Repaints one tile, when the index has a layer.
    void repaint(const GridTile &tile);
    TileLayer *layer() const { return m_layer; }
    void setLayer(TileLayer *layer) { m_layer = layer; }

private:
    std::vector<std::vector<Entry>> m_rows;
    TileLayer *m_layer = nullptr; // not owned: it is a display object
};

// The index of that grid, kept in G and made on first use.
TileIndex &tileIndex(GridKind kind);

// A new, empty scroll view over the order-grid area, scrolling across the
// grid mode's direction only.
plat::kit::ScrollView *createScrollView();

// Returns the grid's scroll view. Builds the grid, cols × rows tiles, when
// the kind's drop-target group does not exist yet; otherwise extends it by
// one block of that size (cols more columns in horizontal mode, rows more
// rows in vertical mode). Missing cols and rows take the `columns` and
// `rows` settings. The tile size of G is recomputed from cols and rows on
// every call. The caller keeps a new scroll view in G.
plat::kit::ScrollView *createScrollGrid(std::optional<int> cols = {}, std::optional<int> rows = {},
                                        GridKind kind = GridKind::Order);

// Sets the tile's flag and recolours it. Rows and columns outside the index
// are refused with a console warning.
void setTileState(int row, int col, bool occupied, GridKind kind = GridKind::Order);
// The tile's flag on the grid of an order in that status; false outside the
// index.
bool getTileState(int row, int col, OrderStatus orderStatus);
// Recolour one tile of the order grid, one of the archive grid.
void markOccupied(int row, int col, bool occupied);
void recallMarkOccupied(int row, int col, bool occupied);

// Where a ticket standing on that tile has its top-left corner, in the
// grid's content; nothing for a tile that is not in the index.
std::optional<QPointF> tileOrigin(GridPos pos, GridKind kind);

} // namespace oLib
