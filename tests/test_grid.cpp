/*
 * Exercises the ticket grid from single tiles up to hundreds of simulated orders, mostly through
 * the global state G and the tile index kept per grid kind. The first tests build a grid, grow it
 * by calling the same function again, and compare tile numbers, positions, colours and rendered
 * pixels. The placement tests then search for a free run of tiles and claim it, two separate steps
 * that must follow each other before the next search. Ticket length is calculated from order
 * records without building a grid. The last group feeds orders in and finishes them on a simulated
 * clock, then checks that tiles, tickets and scroll area still agree.
 */
#include "globals.h"
#include "modules/flib.h"
#include "modules/logging.h"
#include "modules/orderLib/grid.h"
#include "modules/orderLib/orderLib.h"
#include "modules/orderLib/placement.h"
#include "modules/orderLib/ticket.h"
#include "modules/toolbar/toolbar.h"
#include "platform/kit/scrollview.h"
#include "platform/stage.h"
#include "support/fixture.h"
#include "support/ordersScreen.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QPointer>

#include <algorithm>
#include <map>
#include <random>

using namespace plvtest;
using oLib::GridKind;
using oLib::GridPos;

namespace {

// Shared base for the tests that call the grid functions directly. Seven columns by five rows give
// the 35 tiles that most expected numbers below are derived from, and console output is collected
// so that warnings can be counted.
class GridFixture : public PlatformTest {
protected:
    GridFixture()
        : PlatformTest(Needs()
                           .config({{"columns", 7}, {"rows", 5}})
                           .orderGrid(1000, 700)
                           .console([this](const QString &line) { console << line; })
                           .themeColours())
    {
    }

    // The mode has to be set before build(), because the tile size and the direction in which the
    // grid grows both follow from it.
    void setMode(bool horizontal) { G.config.set("horizontalMode", horizontal); }

    // Builds the grid of that kind and keeps its scroll view where the
    // screens keep it.
    plat::kit::ScrollView *build(GridKind kind = GridKind::Order)
    {
        // Empty column and row counts leave the block size to the configuration. With no scroll
        // view stored for that kind this makes a new grid; with one present the same call extends
        // it, as the grown-grid test does on purpose.
        auto *view = oLib::createScrollGrid({}, {}, kind);
        view->setParentItem(plat::stage().screenLayer());
        (kind == GridKind::Archive ? G.recallScrollView : G.orderScrollView) = view;
        return view;
    }

    // Counts lines containing the text, so a line that holds it twice still adds one.
    int consoleCount(const QString &text) const
    {
        int n = 0;
        for (const QString &line : console)
            n += line.contains(text) ? 1 : 0;
        return n;
    }

    // Rows and columns start at 1. A position outside the grid gives null, so tests that
    // dereference the result directly rely on the grid having the expected size.
    static oLib::GridTile *tileAt(int row, int col, GridKind kind = GridKind::Order)
    {
        const auto *e = oLib::tileIndex(kind).at(row, col);
        return e ? e->tile.get() : nullptr;
    }

    QStringList console;
};

class GridTest : public GridFixture {};

// The bar takes its room from the side across the scrolling. In vertical mode the full 700 is
// shared by five rows, giving 140, while the width drops to 141 although 1000 / 7 rounds down to
// 142. In horizontal mode it is the reverse: the width keeps 142 and the height falls from 140 to
// 137.
TEST_F(GridTest, tileSizeLeavesRoomForTheScrollBarAcrossTheScrolling)
{
    setMode(false);
    build();
    EXPECT_EQ(G.tileWidth, 141);
    EXPECT_EQ(G.tileHeight, 140);

    // Without the reset the second build() would meet the grid of the first mode. The grid
    // dimensions are then set again, since the tile size is computed from them.
    resetGlobals();
    G.orderGridWidth = 1000;
    G.orderGridHeight = 700;
    setMode(true);
    build();
    EXPECT_EQ(G.tileWidth, 142);
    EXPECT_EQ(G.tileHeight, 137);
}

TEST_F(GridTest, verticalExtensionAddsRowsNumberedOnFromTheBuild)
{
    setMode(false);
    build();
    // The reference is taken once and read again after the extension, so the index has to be grown
    // in place and not replaced by another object.
    const oLib::TileIndex &index = oLib::tileIndex(oLib::GridKind::Order);
    // These stop the test on a wrong size, because tileAt() would return null below and the
    // dereference would crash.
    ASSERT_EQ(index.rowCount(), 5);
    ASSERT_EQ(index.colCount(), 7);
    EXPECT_EQ(tileAt(1, 1)->num, 1);
    EXPECT_EQ(tileAt(2, 1)->num, 8);
    EXPECT_EQ(tileAt(5, 7)->num, 35);

    oLib::createScrollGrid(G.showGridCols, G.showGridRows, GridKind::Order);
    ASSERT_EQ(index.rowCount(), 10);
    EXPECT_EQ(index.colCount(), 7);
    // Numbering carries on after the 35 tiles of the first block: row 6 starts at 36, and row 10
    // ends at 35 + 35 = 70.
    EXPECT_EQ(tileAt(6, 1)->num, 36);
    EXPECT_EQ(tileAt(6, 7)->num, 42);
    EXPECT_EQ(tileAt(10, 7)->num, 70);
    // Positions count from zero while rows and columns count from one, so row 6 lies five tile
    // heights down and column 3 two tile widths across.
    EXPECT_EQ(tileAt(6, 1)->yPos, 5 * G.tileHeight);
    EXPECT_EQ(tileAt(6, 3)->xPos, 2 * G.tileWidth);
    // The content grew, so the view can scroll down to the new rows.
    EXPECT_GE(G.orderScrollView->scrollSize().height(), 10 * G.tileHeight);
    // Together with the check above this allows at most one unit beyond the last row: enough to
    // reach it, with no empty space to scroll into.
    EXPECT_NEAR(G.orderScrollView->scrollSize().height(), 10 * G.tileHeight, 1) << "it scrolls no further";
}

// Numbers run through the added block row by row and don't continue the row they stand in. Row 1
// therefore jumps from 7 in column 7 to 36 in column 8, row 2 continues at 43, and the last tile
// of row 5 is 35 + 4 × 7 + 7 = 70.
TEST_F(GridTest, horizontalExtensionAddsColumnsToEveryRow)
{
    setMode(true);
    build();
    oLib::createScrollGrid(G.showGridCols, G.showGridRows, GridKind::Order);
    const oLib::TileIndex &index = oLib::tileIndex(oLib::GridKind::Order);
    ASSERT_EQ(index.rowCount(), 5);
    ASSERT_EQ(index.colCount(), 14);
    EXPECT_EQ(tileAt(1, 7)->num, 7);
    EXPECT_EQ(tileAt(1, 8)->num, 36);
    EXPECT_EQ(tileAt(1, 14)->num, 42);
    EXPECT_EQ(tileAt(2, 8)->num, 43);
    EXPECT_EQ(tileAt(5, 14)->num, 70);
    EXPECT_EQ(tileAt(3, 8)->xPos, 7 * G.tileWidth);
    EXPECT_EQ(tileAt(3, 8)->yPos, 2 * G.tileHeight);
    EXPECT_GE(G.orderScrollView->scrollSize().width(), 14 * G.tileWidth);
    EXPECT_NEAR(G.orderScrollView->scrollSize().width(), 14 * G.tileWidth, 1) << "it scrolls no further";
}

// Both grids are built side by side to show that each has its own index, with 35 free tiles of its
// own.
TEST_F(GridTest, freshGridIsFreeAndDrawnInTheFreeColour)
{
    build(GridKind::Order);
    build(GridKind::Archive);
    const QColor free = G.themeColors[0].color();
    for (GridKind kind : {GridKind::Order, GridKind::Archive}) {
        const oLib::TileIndex &index = oLib::tileIndex(kind);
        EXPECT_EQ(index.tileCount(), 35);
        EXPECT_EQ(index.occupiedCount(), 0);
        for (int row = 1; row <= 5; ++row)
            for (int col = 1; col <= 7; ++col)
                EXPECT_EQ(tileAt(row, col, kind)->fillColor(), free) << row << "," << col;
    }
    // The tiles lie under everything later put into the content.
    EXPECT_EQ(G.orderScrollView->content()->childItems().first(), G.dropTargetGroup.data());
    EXPECT_EQ(plat::objectName(G.dropTargetGroup), "Order Drop Target Grid");
    EXPECT_EQ(plat::objectName(G.recallScrollView->content()), "Archive Scroll View CONTENT GROUP");
}

// The order status picks the grid that is read: Live and Pegged read the order grid, Finished
// reads the archive. Marking 2,3 on one grid and 4,7 on the other shows that neither leaks into
// its neighbour.
TEST_F(GridTest, tileStateRecoloursAndStaysInItsGrid)
{
    build(GridKind::Order);
    build(GridKind::Archive);
    oLib::setTileState(2, 3, true);
    EXPECT_TRUE(oLib::getTileState(2, 3, oLib::OrderStatus::Live));
    // A pegged order has no grid of its own; it is looked up on the order grid.
    EXPECT_TRUE(oLib::getTileState(2, 3, oLib::OrderStatus::Pegged));
    EXPECT_FALSE(oLib::getTileState(2, 3, oLib::OrderStatus::Finished));
    EXPECT_EQ(tileAt(2, 3)->fillColor(), G.themeColors[1].color());

    oLib::setTileState(4, 7, true, GridKind::Archive);
    EXPECT_TRUE(oLib::getTileState(4, 7, oLib::OrderStatus::Finished));
    EXPECT_FALSE(oLib::getTileState(4, 7, oLib::OrderStatus::Live));

    // Freeing a tile that is already free must change nothing, hence the same call twice.
    oLib::setTileState(2, 3, false);
    oLib::setTileState(2, 3, false);
    EXPECT_FALSE(oLib::getTileState(2, 3, oLib::OrderStatus::Live));
    EXPECT_EQ(tileAt(2, 3)->fillColor(), G.themeColors[0].color());
}

TEST_F(GridTest, outOfBoundsTilesAreRefusedWithAWarning)
{
    build();
    // One case per edge, each a single step outside the valid ranges of rows 1 to 5 and columns 1
    // to 7.
    struct Row {
        const char *edge;
        int row, col;
        const char *warning;
    };
    for (const Row &r : {Row{"rowZero", 0, 1, "Row is out of bounds!"}, Row{"rowBelowGrid", 6, 1, "Row is out of bounds!"},
                         Row{"columnZero", 1, 0, "Column is out of bounds!"},
                         Row{"columnEightOfSeven", 1, 8, "Column is out of bounds!"}}) {
        // Cleared for each case, so that the count of one belongs to this call and not to an
        // earlier edge with the same warning text.
        console.clear();
        oLib::setTileState(r.row, r.col, true);
        EXPECT_EQ(consoleCount(r.warning), 1) << r.edge;
        // A refused position must not be wrapped or clamped onto a neighbouring tile, which would
        // show up here as an occupied one.
        EXPECT_EQ(oLib::tileIndex(oLib::GridKind::Order).occupiedCount(), 0) << r.edge;
        EXPECT_FALSE(oLib::getTileState(r.row, r.col, oLib::OrderStatus::Live)) << r.edge;
    }
}

TEST_F(GridTest, customImagesMakeTheGridFaint)
{
    // The theme name and the logo setting are in place before the grids are built, and the opacity
    // is read from the finished tiles.
    QJsonObject theme = G.config.object("currentTheme");
    theme.insert("name", "Brindleau");
    G.config.set("currentTheme", theme);
    G.config.set("customLogoEnabled", true);
    build(GridKind::Order);
    build(GridKind::Archive);
    EXPECT_DOUBLE_EQ(tileAt(1, 1)->opacity(), 0.01);
    // With one custom image the faint tiles still show occupancy.
    oLib::setTileState(1, 1, true);
    EXPECT_EQ(tileAt(1, 1)->fillColor(), G.themeColors[1].color());

    // Switched on after the build and still effective, so the setting is looked up when a tile
    // changes state. With logo and background both enabled, a claimed tile on the order grid keeps
    // the colour it had.
    G.config.set("customBackgroundEnabled", true);
    const QColor before = tileAt(1, 2)->fillColor();
    oLib::setTileState(1, 2, true);
    EXPECT_EQ(tileAt(1, 2)->fillColor(), before);
    // The archive grid is always recoloured.
    oLib::setTileState(1, 2, true, GridKind::Archive);
    EXPECT_EQ(tileAt(1, 2, GridKind::Archive)->fillColor(), G.themeColors[1].color());
}

// A grid lives as long as its scroll view. Once that is destroyed, the next build has to start
// over with 35 free tiles numbered from 1; treating the old index as still valid would extend it
// to 70 and keep tile 1,1 occupied.
TEST_F(GridTest, gridOfADroppedScrollViewIsBuiltAgain)
{
    build();
    oLib::setTileState(1, 1, true);
    plat::destroyItem(G.orderScrollView);
    // The global pointer clears itself when the item is destroyed, which is how the next build can
    // tell that there is no grid.
    EXPECT_TRUE(G.orderScrollView.isNull());
    build();
    EXPECT_EQ(oLib::tileIndex(oLib::GridKind::Order).tileCount(), 35);
    EXPECT_EQ(oLib::tileIndex(oLib::GridKind::Order).occupiedCount(), 0);
    EXPECT_EQ(tileAt(1, 1)->num, 1);
}

TEST_F(GridTest, screenShowsTakenTilesInTheOccupiedColour)
{
    G.orderGridWidth = 320;
    G.orderGridHeight = 480;
    setMode(false);
    build();
    // A run names its top tile and its length and goes down the column: this one covers rows 1 to
    // 3 of column 1, the next rows 2 and 3 of column 4.
    oLib::claimTiles({{1, 1}, 3, GridKind::Order});
    oLib::claimTiles({{2, 4}, 2, GridKind::Order});
    const QImage img = renderStage(QSize(320, 480));
    saveScreen(img, "grid-occupancy");
    const QColor free = G.themeColors[0].color();
    const QColor taken = G.themeColors[1].color();
    // Subtracting a half turns a 1-based position into the middle of its tile, so the sampled
    // pixel stays away from the tile edges. With a width of 40, column 4 would give 1 + 3.5 × 40 =
    // 141.
    auto centre = [](int row, int col) {
        return QPointF(1 + (col - 0.5) * G.tileWidth, (row - 0.5) * G.tileHeight);
    };
    for (const auto &[row, col] : std::vector<std::pair<int, int>>{{1, 1}, {3, 1}, {2, 4}, {3, 4}})
        EXPECT_TRUE(near(colourAtContent(img, centre(row, col)), taken)) << row << "," << col;
    // Chosen next to the claimed runs: 4,1 and 4,4 lie just below their ends and 1,4 just above a
    // start, so a run drawn one tile too long or too early is noticed.
    for (const auto &[row, col] : std::vector<std::pair<int, int>>{{4, 1}, {1, 4}, {4, 4}, {5, 7}})
        EXPECT_TRUE(near(colourAtContent(img, centre(row, col)), free)) << row << "," << col;
}

TEST_F(GridTest, screenFollowsTileChangesAndTheGrownGrid)
{
    G.orderGridWidth = 320;
    G.orderGridHeight = 480;
    setMode(false);
    plat::kit::ScrollView *view = build();
    const QColor free = G.themeColors[0].color();
    const QColor taken = G.themeColors[1].color();
    // The offset shifts the sampling point by as much as the content was scrolled, so callers can
    // keep using grid rows after scrolling.
    auto colourOf = [](const QImage &img, int row, int col, double offsetY = 0) {
        return colourAtContent(img, QPointF(1 + (col - 0.5) * G.tileWidth, (row - 0.5) * G.tileHeight + offsetY));
    };
    oLib::setTileState(2, 2, true);
    EXPECT_TRUE(near(colourOf(renderStage(QSize(320, 480)), 2, 2), taken));
    oLib::setTileState(2, 2, false);
    EXPECT_TRUE(near(colourOf(renderStage(QSize(320, 480)), 2, 2), free)) << "a freed tile is drawn free again";

    // The rows a grown grid adds are drawn when scrolled into view, and
    // take their colour like the first ones.
    oLib::createScrollGrid({}, {}, GridKind::Order);
    ASSERT_EQ(oLib::tileIndex(GridKind::Order).rowCount(), 10);
    oLib::setTileState(8, 3, true);
    const double shift = 5 * G.tileHeight;
    // Scrolling down moves the content up, hence the negative offset. Five tile heights bring row
    // 6 to the top, and the centre of row 8 goes from 7.5 to 2.5 tile heights.
    view->setContentOffset(QPointF(0, -shift));
    const QImage img = renderStage(QSize(320, 480));
    saveScreen(img, "grid-grown");
    EXPECT_TRUE(near(colourOf(img, 8, 3, -shift), taken));
    for (const auto &[row, col] : std::vector<std::pair<int, int>>{{6, 1}, {8, 2}, {10, 7}})
        EXPECT_TRUE(near(colourOf(img, row, col, -shift), free)) << row << "," << col;
}

// -- placement --

class PlacementTest : public GridFixture {
protected:
    // Places and claims one ticket, as the ticket builder does.
    GridPos place(int length, oLib::OrderStatus status = oLib::OrderStatus::Live)
    {
        // The search reserves nothing. Without the claim that follows, the next call would be
        // offered the same place again.
        const auto pos = oLib::getNextFreeSpace(length, status);
        EXPECT_TRUE(pos) << "no place for a ticket of " << length;
        // An ASSERT can't be used in a function that returns a value, so the failure is recorded
        // and a default position returned, which keeps the empty optional from being dereferenced.
        if (!pos)
            return {};
        EXPECT_TRUE(oLib::claimTiles({*pos, length, oLib::gridKindForStatus(status)}));
        return *pos;
    }
    // Takes the column first and then an inclusive range of rows, unlike the row, column order of
    // the grid functions.
    void occupy(int col, int fromRow, int toRow)
    {
        for (int row = fromRow; row <= toRow; ++row)
            oLib::setTileState(row, col, true);
    }
};

// Vertical mode takes the first tile in reading order that has enough free tiles below it. The
// eighth ticket, of length 4, finds row 1 full and fits exactly into rows 2 to 5 of column 1. The
// tenth, of length 2, passes over row 2 because its columns are all taken by then, and lands in
// 3,2.
TEST_F(PlacementTest, verticalFillsInReadingOrderThenExtendsNearTheBottom)
{
    setMode(false);
    build();
    struct Step {
        int length;
        GridPos pos;
    };
    const std::vector<Step> steps{
        {1, {1, 1}}, {2, {1, 2}}, {3, {1, 3}}, {4, {1, 4}}, {1, {1, 5}}, {2, {1, 6}},
        {3, {1, 7}}, {4, {2, 1}}, {1, {2, 5}}, {2, {3, 2}}, {3, {3, 5}},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        const GridPos got = place(steps[i].length);
        EXPECT_EQ(got, steps[i].pos) << "ticket " << i + 1 << " of length " << steps[i].length << " went to "
                                     << got.row << "," << got.col;
    }
    EXPECT_EQ(consoleCount("Warning: No space to put the ticket - extending grid"), 0);
    // No column has four free tiles left: the grid grows by five rows, and
    // the ticket starts in the old block, in column 6 whose rows 3 to 5 were free.
    EXPECT_EQ(place(4), (GridPos{3, 6}));
    EXPECT_EQ(consoleCount("Warning: No space to put the ticket - extending grid"), 1);
    EXPECT_EQ(oLib::tileIndex(oLib::GridKind::Order).rowCount(), 10);
    // The twelve tickets add up to 30 tiles, so none was claimed twice or lost while the grid
    // grew.
    EXPECT_EQ(oLib::tileIndex(oLib::GridKind::Order).occupiedCount(), 1 + 2 + 3 + 4 + 1 + 2 + 3 + 4 + 1 + 2 + 3 + 4);
}

TEST_F(PlacementTest, verticalFirstTicketsFromTheSpecExamples)
{
    setMode(false);
    build();
    EXPECT_EQ(place(3), (GridPos{1, 1}));
    EXPECT_EQ(place(5), (GridPos{1, 2}));
}

// With rows 1 to 3 taken, two free rows remain in each column, one too few for a ticket of three.
// After the extension the ticket takes rows 4 to 6, so the free rows at the bottom aren't wasted.
TEST_F(PlacementTest, verticalFullTopGridGrowsToTenRows)
{
    setMode(false);
    build();
    for (int col = 1; col <= 7; ++col)
        occupy(col, 1, 3);
    EXPECT_EQ(place(3), (GridPos{4, 1}));
    EXPECT_EQ(oLib::tileIndex(oLib::GridKind::Order).rowCount(), 10);
    EXPECT_EQ(consoleCount("Warning: No space to put the ticket - extending grid"), 1);
}

TEST_F(PlacementTest, horizontalGoesBehindTheRightmostTicket)
{
    setMode(true);
    struct Case {
        const char *edge;
        std::vector<std::tuple<int, int, int>> occupied; // column, first row, last row
        int length;
        GridPos expected;
    };
    // Horizontal mode looks for the rightmost ticket and continues below it, or in the next column
    // if the rest is too short. That look leaves out column 1 and row 1. Tiles 4 and 5 of column 1
    // thus go unseen, and a ticket of three starts at 1,1. A lone tile at the top of column 3 is
    // unseen too, so the ticket goes under the one in column 2, at 4,2.
    const std::vector<Case> cases{
        {"belowTicketInColumnOne", {{1, 1, 3}}, 2, {4, 1}},
        {"nextColumnWhenColumnOneIsFull", {{1, 1, 3}, {1, 4, 5}}, 2, {1, 2}},
        {"columnOneIsNotScanned", {{1, 4, 5}}, 3, {1, 1}},
        {"rowOneIsNotScanned", {{2, 1, 3}, {3, 1, 1}}, 2, {4, 2}},
        {"emptyGridStartsTopLeft", {}, 5, {1, 1}},
    };
    for (const Case &c : cases) {
        // Each case needs an empty grid; otherwise build() would extend the previous one and its
        // occupied tiles would steer the search.
        resetGlobals();
        G.orderGridWidth = 1000;
        G.orderGridHeight = 700;
        setMode(true);
        build();
        for (const auto &[col, from, to] : c.occupied)
            occupy(col, from, to);
        const auto got = oLib::getNextFreeSpace(c.length, oLib::OrderStatus::Live);
        ASSERT_TRUE(got) << c.edge;
        EXPECT_EQ(*got, c.expected) << c.edge << ": went to " << got->row << "," << got->col;
    }
}

// Gaps further left aren't filled again. Rows 4 and 5 of columns 1 and 2 stay free after the third
// and fourth tickets, yet the later tickets of length 2 go to new columns.
TEST_F(PlacementTest, horizontalFillsColumnByColumnAndExtendsByColumns)
{
    setMode(true);
    build();
    int placedTiles = 0;
    // Lengths 1 to 4 in turn: each column takes what fits below the last
    // ticket, the rest starts the next column.
    const std::vector<std::pair<int, GridPos>> steps{
        {1, {1, 1}}, {2, {2, 1}}, {3, {1, 2}}, {4, {1, 3}}, {1, {5, 3}}, {2, {1, 4}}, {3, {3, 4}},
        {4, {1, 5}}, {1, {5, 5}}, {2, {1, 6}}, {3, {3, 6}}, {4, {1, 7}}, {1, {5, 7}},
    };
    for (const auto &[length, expected] : steps) {
        EXPECT_EQ(place(length), expected) << "length " << length;
        placedTiles += length;
    }
    EXPECT_EQ(consoleCount("Warning: No space to put the ticket - extending grid"), 0);
    // Column 7 is full, with its last tile at row 5, so the grid grows although four tiles are
    // still free in columns 1 and 2.
    EXPECT_EQ(place(2), (GridPos{1, 8}));
    EXPECT_EQ(consoleCount("Warning: No space to put the ticket - extending grid"), 1);
    EXPECT_EQ(oLib::tileIndex(oLib::GridKind::Order).colCount(), 14);
    // 31 tiles from the listed steps and 2 from the ticket that made the grid grow.
    EXPECT_EQ(oLib::tileIndex(oLib::GridKind::Order).occupiedCount(), placedTiles + 2);
}

// Both searches run on the same occupancy and claim nothing, so they can be compared. From the
// start, the gap under the tiles in column 1 is found at 3,1; the default search goes behind the
// full column 4 and ignores that gap.
TEST_F(PlacementTest, fromStartLooksFromTheTopLeftTile)
{
    setMode(true);
    build();
    occupy(1, 1, 2);
    occupy(4, 1, 5);
    EXPECT_EQ(*oLib::getNextFreeSpace(2, oLib::OrderStatus::Live, true), (GridPos{3, 1}));
    EXPECT_EQ(*oLib::getNextFreeSpace(2, oLib::OrderStatus::Live), (GridPos{1, 5}));
}

TEST_F(PlacementTest, extensionBlockFollowsTheShownGridSize)
{
    setMode(true);
    build();
    for (int col = 1; col <= 7; ++col)
        occupy(col, 1, 5);
    // Changed after the build, so the seven existing columns stay and just the next block is three
    // wide: 7 + 3 = 10.
    G.showGridCols = 3;
    G.showGridRows = 5;
    EXPECT_EQ(place(1), (GridPos{1, 8}));
    EXPECT_EQ(oLib::tileIndex(oLib::GridKind::Order).colCount(), 10);
}

// Seven tiles can't fit into five rows, and adding columns would never help. Such a ticket
// therefore gets the first entirely free column, with a warning and without growing the grid.
TEST_F(PlacementTest, horizontalTicketLongerThanTheGridTakesAFreeColumn)
{
    setMode(true);
    build();
    occupy(1, 1, 2);
    console.clear();
    const auto pos = oLib::getNextFreeSpace(7, oLib::OrderStatus::Live);
    ASSERT_TRUE(pos);
    EXPECT_EQ(*pos, (GridPos{1, 2}));
    EXPECT_EQ(consoleCount("longer than the grid"), 1);
    EXPECT_EQ(oLib::tileIndex(oLib::GridKind::Order).colCount(), 7);

    // Its claim covers the column it has; its release frees the same tiles.
    ASSERT_TRUE(oLib::claimTiles({*pos, 7, GridKind::Order}));
    // Two tiles from the setup and the five rows of column 2; the two tiles past the bottom aren't
    // counted.
    EXPECT_EQ(oLib::tileIndex(oLib::GridKind::Order).occupiedCount(), 2 + 5);
    oLib::releaseTiles({*pos, 7, GridKind::Order});
    EXPECT_EQ(oLib::tileIndex(oLib::GridKind::Order).occupiedCount(), 2);

    // With every column in use the grid grows instead.
    for (int col = 2; col <= 7; ++col)
        occupy(col, 3, 3);
    EXPECT_EQ(*oLib::getNextFreeSpace(7, oLib::OrderStatus::Live), (GridPos{1, 8}));
    EXPECT_EQ(consoleCount("Warning: No space to put the ticket - extending grid"), 1);
}

// Recalled orders are placed on the order grid and finished ones in the archive, while Pegged and
// Other get no place at all. The expected 2,1 depends on horizontal mode being in force: filling
// in reading order would give 1,2.
TEST_F(PlacementTest, statusChoosesTheGrid)
{
    build(GridKind::Order);
    build(GridKind::Archive);
    oLib::setTileState(1, 1, true);
    EXPECT_EQ(*oLib::getNextFreeSpace(1, oLib::OrderStatus::Recalled), (GridPos{2, 1}));
    EXPECT_EQ(*oLib::getNextFreeSpace(1, oLib::OrderStatus::Finished), (GridPos{1, 1}));
    EXPECT_FALSE(oLib::getNextFreeSpace(1, oLib::OrderStatus::Pegged));
    EXPECT_FALSE(oLib::getNextFreeSpace(1, oLib::OrderStatus::Other));
}

// A claim is all or nothing. The second one asks for rows 1 and 2, of which row 2 is taken, and
// row 1 must stay free as well. The third names column 9 of a grid with seven.
TEST_F(PlacementTest, claimRefusesATakenOrMissingTile)
{
    build();
    ASSERT_TRUE(oLib::claimTiles({{2, 1}, 3, GridKind::Order}));
    EXPECT_FALSE(oLib::claimTiles({{1, 1}, 2, GridKind::Order}));
    EXPECT_FALSE(oLib::claimTiles({{1, 9}, 1, GridKind::Order}));
    EXPECT_EQ(oLib::tileIndex(oLib::GridKind::Order).occupiedCount(), 3);
    EXPECT_FALSE(oLib::getTileState(1, 1, oLib::OrderStatus::Live));
}

// Compares the index with a simple model, the sum of the lengths of the tickets still held, after
// each of 300 random steps. A tile leaked or freed twice shows up in the round where it happens.
TEST_F(PlacementTest, tilesFreedAndClaimedAgainNeverDrift)
{
    for (bool horizontal : {false, true}) {
        SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
        resetGlobals();
        G.orderGridWidth = 1000;
        G.orderGridHeight = 700;
        setMode(horizontal);
        build();
        // Fixed seeds repeat the same sequence on each run, so a reported round number can be
        // reproduced.
        std::mt19937 random(horizontal ? 7 : 11);
        std::map<int, oLib::TileRun> tickets;
        int next = 0;
        for (int round = 0; round < 300; ++round) {
            // Placing is about twice as likely as releasing, so tickets pile up and the grid has
            // to grow during the run. An empty set forces a placement, which also keeps the modulo
            // below from dividing by zero.
            if (tickets.empty() || random() % 3 != 0) {
                // Lengths stay between 1 and 4, below the five rows. A longer ticket could claim
                // fewer tiles than its length in horizontal mode, and the sum of lengths would no
                // longer match.
                const int length = int(random() % 4) + 1;
                const auto pos = oLib::getNextFreeSpace(length, oLib::OrderStatus::Live);
                ASSERT_TRUE(pos);
                const oLib::TileRun run{*pos, length, GridKind::Order};
                ASSERT_TRUE(oLib::claimTiles(run)) << "round " << round;
                tickets[next++] = run;
            } else {
                auto it = tickets.begin();
                std::advance(it, long(random() % tickets.size()));
                oLib::releaseTiles(it->second);
                tickets.erase(it);
            }
            int claimed = 0;
            for (const auto &[id, run] : tickets)
                claimed += run.length;
            ASSERT_EQ(oLib::tileIndex(oLib::GridKind::Order).occupiedCount(), claimed) << "round " << round;
        }
        for (const auto &[id, run] : tickets)
            oLib::releaseTiles(run);
        EXPECT_EQ(oLib::tileIndex(oLib::GridKind::Order).occupiedCount(), 0);
    }
}

// -- ticket length --

class TicketLengthTest : public GridFixture {
protected:
    // The tile height is set by hand because no grid is built here. Base setup runs first, so that
    // these values are the ones in force during the test.
    void SetUp() override
    {
        GridFixture::SetUp();
        G.config.set("itemTextSize", 6);
        G.config.set("headerHeightPixels", 30);
        G.config.set("footerHeightPixels", 21);
        G.config.set("fixedLengthTickets", false);
        G.tileHeight = 140;
    }
    // Adds a live order with the given number of plain items and returns its key. The eat-in text
    // counts as one more row, so tests that want the bare item count pass false. The running
    // number keeps keys distinct within a test.
    QString addOrder(int lines, bool eatIn = true)
    {
        oLib::OrderRecord r;
        r.orderStatus = oLib::OrderStatus::Live;
        for (int i = 0; i < lines; ++i) {
            oLib::OrderItem item;
            item.name = QStringLiteral("Item %1").arg(i);
            r.items.push_back(item);
        }
        if (eatIn)
            r.eatinText = QStringLiteral("EAT IN");
        const QString key = QStringLiteral("order%1").arg(++m_orders);
        G.orderData.insert(key, r);
        return key;
    }
    int m_orders = 0;
};

TEST_F(TicketLengthTest, tilesFollowTheRowsOnTheTileHeight)
{
    struct Row {
        const char *edge;
        int lines;
        int tiles;
    };
    // Each row is 9 high here. Four items and the eat-in row make 45 and fit one tile of 140. Ten
    // items make 99, which would fit alone, but header and footer add 30 and 21 for 150, so two
    // tiles are needed. Ninety items would need seven and are held at the five configured rows.
    for (const Row &r : {Row{"fourLinesFitOneTile", 4, 1}, Row{"tenLinesNeedTwo", 10, 2},
                         Row{"longOrderIsCappedAtTheRowSetting", 90, 5}}) {
        const QString key = addOrder(r.lines);
        EXPECT_EQ(oLib::calculateTicketLength(key), r.tiles) << r.edge;
        const oLib::OrderRecord *rec = G.orderData.find(key);
        // The cap applies to the tiles alone; the row count and the height keep their full values.
        EXPECT_EQ(rec->totalRows, r.lines + 1) << r.edge;
        EXPECT_DOUBLE_EQ(*rec->ticketLength, (r.lines + 1) * 9.0) << r.edge;
    }
}

TEST_F(TicketLengthTest, fixedLengthTicketsAreOneTile)
{
    // A missing setting has to behave like true, so the second pass removes the key instead of
    // storing a value.
    for (const QJsonValue &fixed : {QJsonValue(true), QJsonValue(QJsonValue::Undefined)}) {
        if (fixed.isUndefined())
            G.config.remove("fixedLengthTickets");
        else
            G.config.set("fixedLengthTickets", fixed);
        const QString key = addOrder(40);
        EXPECT_EQ(oLib::calculateTicketLength(key), 1);
        // The height is set to zero while the row count stays unset: with a fixed length the rows
        // are not counted.
        EXPECT_EQ(G.orderData.find(key)->ticketLength, 0.0);
        EXPECT_FALSE(G.orderData.find(key)->totalRows);
    }
}

TEST_F(TicketLengthTest, sortGroupHeadersCountEachKeyValueOnce)
{
    // Built without the eat-in row, so the five entries below are the whole count before headers.
    const QString key = addOrder(0, false);
    oLib::OrderRecord *r = G.orderData.find(key);
    for (const char *cat : {"1", "2", "1"}) {
        oLib::OrderItem item;
        item.catNum = QString::fromLatin1(cat);
        r->items.push_back(item);
    }
    oLib::OrderItem condiment;
    condiment.catNum = "3";
    condiment.condiment = true;
    r->items.push_back(condiment);
    oLib::OrderItem unsorted;
    unsorted.catNum = "99999999";
    r->items.push_back(unsorted);

    G.config.set("sortGroupHeader", true);
    oLib::calculateTicketLength(key);
    EXPECT_EQ(*r->totalRows, 5) << "no sort key chosen: no headers";
    G.config.set("sortByCat", true);
    oLib::calculateTicketLength(key);
    // Categories 1 and 2 each add a header and the repeated 1 adds none. Neither the condiment's 3
    // nor the 99999999 adds one either.
    EXPECT_EQ(*r->totalRows, 5 + 2);
}

TEST_F(TicketLengthTest, webShopNotesAreRowsAndMeasuredHeight)
{
    const QString key = addOrder(2, false);
    oLib::OrderRecord *r = G.orderData.find(key);
    oLib::OrderWebshopInfo web;
    web.orderNotes = QStringList{"Ring twice", "No onions"};
    web.orderInfo = QStringList{"Paid online", "Deliver by 19:30"};
    r->webshopInfo = web;
    // Removed to show that the calculation also writes: a missing setting is treated as on and
    // stored as true, which is checked below.
    G.config.remove("showOrderNotesLines");
    oLib::calculateTicketLength(key);
    // Two items, a heading and two notes, a heading and the info lines after the first.
    EXPECT_EQ(*r->totalRows, 2 + 3 + 2);
    EXPECT_TRUE(G.config.boolean("showOrderNotesLines"));
    // Seven plain rows would be 63. The note and info rows count by their measured height, so the
    // total comes out larger.
    EXPECT_GT(*r->ticketLength, 7 * 9.0);

    G.config.set("showOrderNotesLines", false);
    G.config.set("showOrderInfoLines", false);
    oLib::calculateTicketLength(key);
    EXPECT_EQ(*r->totalRows, 2);
    EXPECT_DOUBLE_EQ(*r->ticketLength, 2 * 9.0);
}

} // namespace

// -- a steady evening on horizontal grids --

// An order a second, each finished three seconds after it came, with the
// statistics tick culling the archive down to its maximum: the orders and
// the archive screens' grids, with the toolbar's finish.
class SteadyEveningTest : public PlatformTest {
protected:
    SteadyEveningTest()
        : PlatformTest(Needs()
                           .content(480, 320)
                           .window({960, 640})
                           .config({{"horizontalMode", true}})
                           .quietConsole()
                           .sound()
                           .standIns({"scenes.orders", "scenes.archive"})
                           .toolbar())
    {
    }
    // The timer runs on the test clock, so advance(1000) in second() gives one statistics tick for
    // each simulated second.
    void SetUp() override
    {
        PlatformTest::SetUp();
        showGrids();
        goTo(QStringLiteral("scenes.orders"));
        G.liveStatsTimer = clock().repeat(1000, [](plat::TimerId) { oLib::countLiveTickets(); });
    }
    // One second of the evening: the next order arrives and the one that
    // came three seconds ago is finished.
    void second()
    {
        oLib::processXML(orderFile(QStringLiteral("simple.xml")), oLib::OrderSource::Demo);
        // The newest order is taken to be the last key, so nothing else may be added between
        // processing the file and this line.
        m_arrived.push_back(G.orderData.keys().constLast());
        if (m_arrived.size() > 3) {
            // With four orders arrived the index is 0, the first one. Finishing therefore starts
            // in the fourth second and leaves three live orders at the end of each second.
            const QString key = m_arrived[m_arrived.size() - 4];
            const oLib::OrderRecord *r = G.orderData.find(key);
            // A failed ASSERT leaves just this helper; the test calling it carries on with its
            // loop.
            ASSERT_TRUE(r && r->ticketObject) << "order " << m_arrived.size() - 3 << " has no ticket";
            // The toolbar acts on the selected ticket, so the selection and the pressed Finish
            // mode must both be set before the action is triggered.
            G.orderTicketSelected = r->ticketObject;
            toolBar::togglePressed(toolBar::Mode::Finish, true);
            toolBar::actionOrderTicket(toolBar::InputMethod::Touch);
        }
        // Comes after the finish, so the tick already sees the new archive ticket and can cull in
        // the same second.
        advance(1000);
        QCoreApplication::processEvents();
        // Deferred deletions can stay pending after processEvents() when no event loop is running,
        // so they are delivered explicitly. Objects given to deleteLater() are then gone before
        // the next second starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The content also holds items that aren't tickets, such as the tile group, which the cast
    // filters out. The result keeps the stacking order of childItems().
    static std::vector<oLib::OrderTicket *> ticketsOn(plat::kit::ScrollView *view)
    {
        std::vector<oLib::OrderTicket *> out;
        for (QGraphicsItem *child : view->content()->childItems())
            if (auto *t = dynamic_cast<oLib::OrderTicket *>(child))
                out.push_back(t);
        return out;
    }
    // Every ticket stands on the tiles it claimed, and nothing else is
    // claimed; the archive's tickets stand left to right in finish order.
    static void expectTicketsOnTheirTiles(GridKind kind)
    {
        plat::kit::ScrollView *view = kind == GridKind::Archive ? G.recallScrollView : G.orderScrollView;
        int claimed = 0;
        std::vector<std::pair<qint64, int>> finishedAt; // finish time, column
        for (oLib::OrderTicket *t : ticketsOn(view)) {
            ASSERT_TRUE(t->pos);
            const auto origin = oLib::tileOrigin(*t->pos, kind);
            ASSERT_TRUE(origin);
            // The ticket has a member named pos that hides the method of its base class, so the
            // item position must be asked for with the qualified name.
            EXPECT_EQ(t->QGraphicsItem::pos(), *origin);
            for (int i = 0; i < t->ticketLength; ++i)
                EXPECT_TRUE(oLib::tileIndex(kind).at(t->pos->row + i, t->pos->col)->occupied);
            claimed += t->ticketLength;
            const oLib::OrderRecord *r = G.orderData.find(t->orderInd);
            ASSERT_TRUE(r);
            finishedAt.emplace_back(r->timerValue.value_or(0), t->pos->col);
        }
        // Each ticket's tiles were found occupied above. An equal total then rules out tiles left
        // claimed by culled tickets, and also two tickets sharing a tile, which would make the sum
        // larger than the count.
        EXPECT_EQ(oLib::tileIndex(kind).occupiedCount(), claimed);
        if (kind == GridKind::Archive) {
            // Sorted by time, the columns may repeat but never decrease, since several short
            // tickets can stand in one column.
            std::sort(finishedAt.begin(), finishedAt.end());
            for (size_t i = 1; i < finishedAt.size(); ++i)
                EXPECT_LE(finishedAt[i - 1].second, finishedAt[i].second) << "a later finish stands further left";
        }
    }
    std::vector<QString> m_arrived;
};

// The first 150 seconds bring both grids to their working size, and the next 450 must not add a
// tile. Columns freed by culling therefore have to be used again, or the archive would keep
// growing with each finished order.
TEST_F(SteadyEveningTest, gridsKeepTheirSizeWhileTheArchiveIsCulled)
{
    for (int i = 0; i < 150; ++i)
        second();
    // The tick after each finish culls the archive back to 20.
    ASSERT_EQ(ticketsOn(G.recallScrollView).size(), 20u);
    // Of 150 orders three are still live and 20 remain in the archive, which leaves 127 culled.
    // After 600 orders the same sum gives 577.
    ASSERT_EQ(G.culledTicketCount, 150 - 3 - 20);
    const int archiveTiles = oLib::tileIndex(GridKind::Archive).tileCount();
    const int orderTiles = oLib::tileIndex(GridKind::Order).tileCount();

    for (int i = 0; i < 450; ++i)
        second();
    EXPECT_EQ(G.culledTicketCount, 600 - 3 - 20);
    EXPECT_EQ(ticketsOn(G.recallScrollView).size(), 20u);
    EXPECT_EQ(oLib::tileIndex(GridKind::Archive).tileCount(), archiveTiles) << "the archive grid grew";
    EXPECT_EQ(oLib::tileIndex(GridKind::Order).tileCount(), orderTiles) << "the order grid grew";
    // A block of 7 × 5 tiles holds more than the three live tickets, and
    // three blocks the 21 finished ones with the free column before them.
    EXPECT_LE(orderTiles, 2 * 35);
    EXPECT_LE(archiveTiles, 4 * 35);
    expectTicketsOnTheirTiles(GridKind::Archive);
    expectTicketsOnTheirTiles(GridKind::Order);
}

// When the free columns at the start of the grid are put behind its end,
// the view scrolls with its tickets: a ticket in view stays where it was.
TEST_F(SteadyEveningTest, recycledColumnsLeaveTheShownTicketsInPlace)
{
    for (int i = 0; i < 40; ++i)
        second();
    plat::kit::ScrollView *view = G.recallScrollView;
    std::vector<oLib::OrderTicket *> shown = ticketsOn(view);
    ASSERT_FALSE(shown.empty());
    // Children come in stacking order, so with equal z values the last one is the ticket added
    // most recently. It is picked because it should stay in the archive longest.
    oLib::OrderTicket *newest = shown.back();
    // Puts the left edge of that ticket at the left edge of the view, so it is in sight when
    // columns are moved.
    view->setContentOffset(QPointF(-(newest->QGraphicsItem::pos().x()), 0));
    // Clears itself when the ticket is deleted, so the loop can end instead of touching a ticket
    // that was culled.
    const QPointer<oLib::OrderTicket> watched(newest);
    bool recycled = false;
    for (int i = 0; i < 60 && watched; ++i) {
        const int offsetBefore = int(view->contentOffset().x());
        // Scene coordinates include the scrolling, so this stays equal only if the ticket's move
        // within the content and the change of the offset cancel out.
        const QPointF at = watched->mapToScene(QPointF());
        second();
        if (!watched)
            break;
        // A changed offset is the sign that columns were moved. Seconds without one are skipped,
        // and the final check fails if none occurred while the ticket existed.
        if (int(view->contentOffset().x()) != offsetBefore) {
            recycled = true;
            EXPECT_EQ(watched->mapToScene(QPointF()), at) << "the ticket moved on screen";
            break;
        }
    }
    EXPECT_TRUE(recycled) << "no columns were reused";
}

// However often the archive's columns are reused and it grows, its scroll
// area ends at its last column and holds every ticket, so scrolling reaches
// each one.
TEST_F(SteadyEveningTest, archiveScrollAreaEndsAtItsLastColumnAfterReuseAndGrowth)
{
    for (int i = 0; i < 100; ++i)
        second();
    plat::kit::ScrollView *view = G.recallScrollView;
    const oLib::TileIndex &index = oLib::tileIndex(GridKind::Archive);
    // An archive that still fits its view would need no scrolling, and the checks below would say
    // little about reuse and growth.
    ASSERT_GT(index.colCount() * G.tileWidth, view->viewWidth()) << "the archive never grew past its view";
    EXPECT_NEAR(view->scrollSize().width(), index.colCount() * G.tileWidth, 1);
    // Compares the right edge of each ticket with the end of the scroll area; the half unit allows
    // for rounding.
    for (const oLib::OrderTicket *t : ticketsOn(view))
        EXPECT_LE(t->QGraphicsItem::pos().x() + G.tileWidth, view->scrollSize().width() + 0.5);
}
