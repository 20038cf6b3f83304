/*
 * Checks the dragging of order tickets in two layers: first the decisions as plain functions on
 * numbers and small tile indexes, then whole touches on a running orders screen. TicketDrag sets
 * up that screen with three tickets, and its helpers turn tiles into stage points for the finger.
 * A ticket's tiles and its visible position are separate state: the tiles change at the release,
 * while the ticket arrives only after the clock has been advanced. Settings that a test changes
 * have to be set before start() builds the screen.
 */
#include "globals.h"
#include "modules/orderLib/orderLib.h"
#include "modules/orderLib/drag.h"
#include "modules/orderLib/grid.h"
#include "modules/orderLib/ticket.h"
#include "modules/toolbar/toolbar.h"
#include "platform/kit/scrollview.h"
#include "platform/stage.h"
#include "scenetouch.h"
#include "support/fixture.h"
#include "support/ordersScreen.h"

using namespace plvtest;
using oLib::GridKind;
using oLib::GridPos;
using oLib::OrderTicket;
using oLib::SnapDrop;

namespace {

// Used for the window and for the rendered pictures alike, so both have the same proportions.
const QSize kWindow(1920, 1080);

// -- the rules --

TEST(DragRules, aTouchBecomesADragBeyondTenUnitsAlongEitherAxis)
{
    // Each axis is judged alone, and ten itself still counts as a tap: (10, 10) is about 14 units
    // away in a straight line and yet no drag, while (10.5, 0) is one.
    const struct {
        QPointF move;
        bool drag;
    } moves[] = {{{10, 10}, false}, {{-10, -10}, false}, {{10.5, 0}, true}, {{0, -11}, true},
                 {{3, 4}, false},   {{-20, 2}, true}};
    for (const auto &m : moves)
        EXPECT_EQ(oLib::isDragMove({100, 100}, QPointF(100, 100) + m.move), m.drag)
            << m.move.x() << "," << m.move.y();
}

TEST(DragRules, theNearestCornerIsTheFirstOfEqualOnes)
{
    // The result is an index into this list. For (60, 80) the squared distance is 2000 to the last
    // corner and 4000 to the one at (0, 100), so 3 wins.
    const std::vector<QPointF> corners = {{0, 0}, {100, 0}, {0, 100}, {100, 100}};
    EXPECT_EQ(oLib::nearestCorner(corners, {10, 10}), 0u);
    EXPECT_EQ(oLib::nearestCorner(corners, {100, 100}), 3u);
    EXPECT_EQ(oLib::nearestCorner(corners, {50, 0}), 0u); // halfway: the first
    EXPECT_EQ(oLib::nearestCorner(corners, {60, 80}), 3u);
    // With no corners at all, or with the only one 20000 units away, there is no index, so a
    // caller has to be ready for an empty result.
    EXPECT_EQ(oLib::nearestCorner({}, {10, 10}), std::nullopt);
    EXPECT_EQ(oLib::nearestCorner({{0, 0}}, {20000, 0}), std::nullopt);
}

// A tile index of `rows` rows of `cols` columns, with the tiles in `taken`
// occupied.
oLib::TileIndex tiles(int rows, int cols, std::initializer_list<GridPos> taken = {})
{
    // Rows and columns count from 1. The tiles get no graphics item, since the drop decision is
    // tested on positions and occupied flags alone. Positions in `taken` must lie within the grid.
    oLib::TileIndex index;
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c)
            index.put(r, c, nullptr);
    for (GridPos p : taken)
        index.at(p.row, p.col)->occupied = true;
    return index;
}

TEST(DragRules, aSnapDropPlacesExtendsOrGoesBack)
{
    // A ticket covers `length` tiles downwards from its target. In five rows, length 3 at row 3
    // just fits in rows 3 to 5; at row 4 it lacks row 6, so the grid is to grow. An occupied tile
    // among those that exist outweighs this and sends the ticket home. Only rows can be added:
    // column 4 of 3 is no place at all.
    const struct {
        const char *edge;
        oLib::TileIndex index;
        GridPos target;
        int length;
        SnapDrop drop;
    } cases[] = {
        {"freeTiles", tiles(5, 3), {1, 2}, 3, SnapDrop::Place},
        {"toTheLastRow", tiles(5, 3), {3, 2}, 3, SnapDrop::Place},
        {"pastTheLastRow", tiles(5, 3), {4, 1}, 3, SnapDrop::ExtendGrid},
        {"pastTheLastRowOverATicket", tiles(5, 3, {{5, 1}}), {4, 1}, 3, SnapDrop::ReturnHome},
        {"aboveAnotherTicket", tiles(5, 3, {{3, 2}}), {1, 2}, 2, SnapDrop::Place},
        {"coveringAnotherTicket", tiles(5, 3, {{2, 2}}), {1, 2}, 3, SnapDrop::ReturnHome},
        {"ontoAnotherTicket", tiles(5, 3, {{1, 3}}), {1, 3}, 1, SnapDrop::ReturnHome},
        {"noSuchTile", tiles(5, 3), {1, 4}, 1, SnapDrop::ReturnHome},
    };
    for (const auto &c : cases)
        EXPECT_EQ(oLib::decideSnapDrop(c.index, c.target, c.length), c.drop) << c.edge;
}

// -- on the orders screen, with the grid scrolling vertically --

OrderTicket *drawTicket(const QString &key, int length)
{
    // The ticket is tied to its order by the key alone, so the tests put the record into
    // G.orderData before they call this.
    oLib::TicketOptions options;
    options.index = key;
    options.length = length;
    return oLib::createOrderTicket(options);
}

// Most tests compare three things that can disagree: the ticket's own pos, the occupied flags of
// the tile index and the position on the stage. A change to the drag code has to keep all three in
// step.
class TicketDrag : public PlatformTest {
protected:
    // Four columns leave one free tile beside the three tickets in row 1. Console lines are
    // collected for logged(), as some outcomes are told apart by their message.
    TicketDrag()
        : PlatformTest(Needs()
                           .content(480, 320)
                           .window(kWindow)
                           .config({{"horizontalMode", false}, {"columns", 4}, {"rows", 3}})
                           .console([this](const QString &line) { console << line; })
                           .toolbar())
    {
    }
    // Three tickets of one tile each, in row 1, columns 1 to 3.
    void start()
    {
        // The screen comes first because the tickets need its grid. They are then drawn in the
        // order of their numbers, so 11 stands in column 1, 12 in column 2 and 13 in column 3.
        startOrdersScreen();
        for (const char *table : {"11", "12", "13"}) {
            oLib::OrderRecord r;
            r.orderStatus = oLib::OrderStatus::Live;
            r.tableNumber = QLatin1String(table);
            r.checkNumber = QLatin1String(table);
            r.receivedTime = clock().epochSeconds();
            r.items = {item(QStringLiteral("Soup"), QStringLiteral("1"))};
            const QString key = QStringLiteral("key") + QLatin1String(table);
            G.orderData.insert(key, r);
            drawTicket(key, 1);
        }
        ASSERT_EQ(orderTickets().size(), 3u);
    }
    static bool taken(int row, int col)
    {
        // A tile that the grid does not have counts as not taken.
        const oLib::TileIndex::Entry *e = oLib::tileIndex(GridKind::Order).at(row, col);
        return e && e->occupied;
    }
    // Where a ticket standing on the tile has its top-left corner, on the stage.
    static QPointF tileOnStage(GridPos pos)
    {
        // Mapping through the scroll view's content takes its scrolling into account. The tile
        // must exist, because the origin is taken from an optional without a check.
        return G.orderScrollView->content()->mapToScene(*oLib::tileOrigin(pos, GridKind::Order));
    }
    // The point of the ticket's header band that a finger takes.
    static QPointF grip(const OrderTicket *t) { return t->bg->sceneBoundingRect().topLeft() + QPointF(8, 4); }
    // Drags the ticket so that it is let go a little off the tile `to`.
    void dragTo(OrderTicket *t, GridPos to)
    {
        // The finger has to travel as far as the ticket's corner does, so the way from the corner
        // to the tile is added to the grip point. The extra (6, 5) keeps the release off the exact
        // spot, so a ticket found precisely on the tile was put there by the snap.
        const QPointF from = grip(t);
        drag(from, from + tileOnStage(to) - t->scenePos() + QPointF(6, 5));
    }
    // Relative to the ticket's parent, unlike scenePos(), which the tests compare with
    // tileOnStage().
    static QPointF place(const OrderTicket *t) { return {t->x(), t->y()}; }
    bool logged(const QString &text) const { return console.join(QLatin1Char('\n')).contains(text); }
    QStringList console;
};

TEST_F(TicketDrag, aSnapDragGlidesOntoTheNearestTilesAndTakesThem)
{
    start();
    OrderTicket *t = ticketWithCheck(QStringLiteral("11"));
    ASSERT_TRUE(t && t->pos);
    ASSERT_EQ(*t->pos, (GridPos{1, 1}));

    const QPointF from = grip(t);
    // Aims the ticket's corner 30 to the right of and 20 below that of tile (2, 3): close enough
    // for this tile to be the nearest, and far enough to tell the held position from the landed
    // one.
    const QPointF to = from + tileOnStage({2, 3}) - t->scenePos() + QPointF(30, 20);
    touchDown(from);
    // The last of the eight steps reaches `to` itself, so the release that follows adds no
    // movement.
    for (int i = 1; i <= 8; ++i)
        touchMove(from + (to - from) * (i / 8.0));
    // Held over the grid: it follows the finger, the nearest tile is marked.
    EXPECT_NEAR(t->scenePos().x(), tileOnStage({2, 3}).x() + 30, 0.5);
    ASSERT_TRUE(t->dropTarget);
    EXPECT_EQ(*t->dropTarget, (GridPos{2, 3}));
    saveScreen(renderStage(kWindow), QStringLiteral("drag-before-snap"));
    touchUp(to);

    // The tiles change at the release; the ticket glides in 200 ms.
    EXPECT_EQ(*t->pos, (GridPos{2, 3}));
    EXPECT_TRUE(taken(2, 3));
    EXPECT_FALSE(taken(1, 1));
    // Halfway through the glide the ticket must not have arrived yet; the second half then brings
    // it exactly onto the tile.
    advance(100);
    EXPECT_NE(t->scenePos(), tileOnStage({2, 3}));
    advance(100);
    EXPECT_EQ(t->scenePos(), tileOnStage({2, 3}));
    EXPECT_FALSE(t->dropTarget);
    EXPECT_EQ(t->zValue(), 0);
    saveScreen(renderStage(kWindow), QStringLiteral("drag-after-snap"));

    // No action: the selection is as it was, and the marked tile has its
    // own colour back.
    EXPECT_EQ(G.orderTicketSelected.data(), nullptr);
    // Still one tile for each of the three tickets: a tile left taken behind the ticket would make
    // it four.
    EXPECT_EQ(oLib::tileIndex(GridKind::Order).occupiedCount(), 3);
}

TEST_F(TicketDrag, theMarkedTileShowsRedOnScreenAndGivesItBackWhenTheMarkMoves)
{
    start();
    OrderTicket *t = ticketWithCheck(QStringLiteral("11"));
    ASSERT_TRUE(t && t->pos);
    // The colour of an unmarked, free tile, against which the neighbour and the tile left behind
    // are compared.
    const QColor free = G.themeColors[0].color();
    // A corner of the tile that the held ticket, 30 × 20 units off the
    // tile's corner, leaves uncovered.
    auto cornerOf = [](GridPos pos) { return tileOnStage(pos) + QPointF(10, 8); };
    // Tests for a clear lead of red instead of one exact colour: (200, 100, 100) passes, (160,
    // 100, 100) does not.
    auto reddish = [](const QColor &c) { return c.red() > c.green() + 60 && c.red() > c.blue() + 60; };

    const QPointF from = grip(t);
    const QPointF over23 = from + tileOnStage({2, 3}) - t->scenePos() + QPointF(30, 20);
    touchDown(from);
    for (int i = 1; i <= 8; ++i)
        touchMove(from + (over23 - from) * (i / 8.0));
    ASSERT_TRUE(t->dropTarget);
    ASSERT_EQ(*t->dropTarget, (GridPos{2, 3}));
    QImage img = renderStage(kWindow);
    EXPECT_TRUE(reddish(colourAtContent(img, cornerOf({2, 3}))));
    EXPECT_TRUE(near(colourAtContent(img, cornerOf({2, 4})), free));

    // Shifts the finger by one column and keeps the offset of (30, 20), so the same corner of the
    // new tile stays uncovered.
    const QPointF over24 = over23 + tileOnStage({2, 4}) - tileOnStage({2, 3});
    for (int i = 1; i <= 4; ++i)
        touchMove(over23 + (over24 - over23) * (i / 4.0));
    ASSERT_EQ(*t->dropTarget, (GridPos{2, 4}));
    // The earlier picture is a snapshot, so the moved mark needs a new one.
    img = renderStage(kWindow);
    EXPECT_TRUE(near(colourAtContent(img, cornerOf({2, 3})), free)) << "the tile left has its own colour back";
    EXPECT_TRUE(reddish(colourAtContent(img, cornerOf({2, 4}))));
    touchUp(over24);
    advance(300);
    EXPECT_EQ(*t->pos, (GridPos{2, 4}));
}

TEST_F(TicketDrag, aDropOverItsOwnPlaceKeepsItsTiles)
{
    start();
    OrderTicket *t = ticketWithCheck(QStringLiteral("12"));
    const int rows = oLib::tileIndex(GridKind::Order).rowCount();
    dragTo(t, {1, 2});
    advance(200);
    EXPECT_EQ(*t->pos, (GridPos{1, 2}));
    EXPECT_TRUE(taken(1, 2));
    EXPECT_EQ(oLib::tileIndex(GridKind::Order).rowCount(), rows);
    EXPECT_EQ(t->scenePos(), tileOnStage({1, 2}));
}

TEST_F(TicketDrag, aTicketLongerThanTheRowsLeftExtendsTheGrid)
{
    start();
    oLib::OrderRecord r;
    r.orderStatus = oLib::OrderStatus::Live;
    r.checkNumber = QStringLiteral("40");
    r.items = {item(QStringLiteral("Roast"), QStringLiteral("1"))};
    G.orderData.insert(QStringLiteral("key40"), r);
    OrderTicket *t = drawTicket(QStringLiteral("key40"), 2);
    ASSERT_TRUE(t && t->pos);

    // A ticket of two tiles let go at row 3 also needs row 4, which the grid of three rows does
    // not have yet.
    dragTo(t, {3, 4});
    EXPECT_TRUE(logged(QStringLiteral("onTouchSnap: No space to put the ticket - extending grid")));
    // The grid grows by more than the one row that was lacking: from 3 rows to 6.
    EXPECT_EQ(oLib::tileIndex(GridKind::Order).rowCount(), 6);
    EXPECT_EQ(*t->pos, (GridPos{3, 4}));
    EXPECT_TRUE(taken(3, 4));
    EXPECT_TRUE(taken(4, 4));
    advance(200);
    EXPECT_EQ(t->scenePos(), tileOnStage({3, 4}));
}

TEST_F(TicketDrag, aDropOntoAnotherTicketSendsItBack)
{
    start();
    OrderTicket *t = ticketWithCheck(QStringLiteral("11"));
    OrderTicket *other = ticketWithCheck(QStringLiteral("13"));
    dragTo(t, {1, 3});
    EXPECT_TRUE(logged(QStringLiteral("WARNING: no room for the ticket there, it goes back to its place")));
    // Checked before the clock moves: the ticket owns its old tile from the release on, and only
    // the glide back takes time.
    EXPECT_EQ(*t->pos, (GridPos{1, 1}));
    EXPECT_EQ(*other->pos, (GridPos{1, 3}));
    EXPECT_TRUE(taken(1, 1));
    EXPECT_EQ(oLib::tileIndex(GridKind::Order).occupiedCount(), 3);
    advance(200);
    EXPECT_EQ(t->scenePos(), tileOnStage({1, 1}));
}

TEST_F(TicketDrag, aTouchThatMovesTenUnitsIsATap)
{
    start();
    OrderTicket *t = ticketWithCheck(QStringLiteral("12"));
    const QPointF before = place(t);
    // Whole coordinates keep the move at ten exactly; with fractions, rounding could push the
    // difference just above ten and turn the tap into a drag.
    const QPointF from(std::floor(grip(t).x()), std::floor(grip(t).y()));
    drag(from, from + QPointF(10, 10));
    EXPECT_EQ(place(t), before);
    EXPECT_EQ(G.orderTicketSelected.data(), t);
    // The second tap on the same ticket takes the selection away again, which shows that a move to
    // the left counts by its size too.
    drag(from, from + QPointF(-10, 10));
    EXPECT_EQ(G.orderTicketSelected.data(), nullptr);
}

TEST_F(TicketDrag, aTouchDuringTheGlideLandsTheTicketAndIsATap)
{
    start();
    OrderTicket *t = ticketWithCheck(QStringLiteral("11"));
    dragTo(t, {2, 1});
    advance(50);
    // The grip is worked out from where the ticket is at 50 of the 200 ms. The clock is not
    // advanced after this, so the touch itself must have put the ticket on its tile.
    tap(grip(t));
    EXPECT_EQ(t->scenePos(), tileOnStage({2, 1}));
    EXPECT_EQ(G.orderTicketSelected.data(), t);
    EXPECT_EQ(oLib::tileIndex(GridKind::Order).occupiedCount(), 3);
}

TEST_F(TicketDrag, inHorizontalModeTicketsStayWhereTheyAre)
{
    G.config.set("horizontalMode", true);
    start();
    OrderTicket *t = ticketWithCheck(QStringLiteral("11"));
    const GridPos home = *t->pos;
    const QPointF before = place(t);
    // Far beyond ten units, so this is no tap either: the ticket neither moves nor becomes
    // selected.
    drag(grip(t), grip(t) + QPointF(40, 60));
    EXPECT_EQ(place(t), before);
    EXPECT_EQ(*t->pos, home);
    EXPECT_EQ(G.orderTicketSelected.data(), nullptr);
}

TEST_F(TicketDrag, aFreeDragLeavesTheTicketWhereItIsLetGoAndFreesItsTilesOnce)
{
    G.config.set("snapToGrid", false);
    start();
    OrderTicket *t = ticketWithCheck(QStringLiteral("11"));
    tap(grip(t));
    ASSERT_EQ(G.orderTicketSelected.data(), t);

    const QPointF from = grip(t);
    const QPointF by(150, 90);
    drag(from, from + by);
    advance(300);
    // Ticket 11 starts at the origin of the grid's content, so its new place equals the distance
    // dragged.
    EXPECT_NEAR(place(t).x(), by.x(), 0.5);
    EXPECT_NEAR(place(t).y(), by.y(), 0.5);
    EXPECT_FALSE(taken(1, 1));
    // An empty pos says that the ticket holds no tiles. Were (1, 1) still stored here, finishing
    // the ticket later would free a tile that belongs to another by then.
    EXPECT_FALSE(t->pos);
    EXPECT_EQ(G.orderTicketSelected.data(), nullptr);
    saveScreen(renderStage(kWindow), QStringLiteral("drag-free"));

    // A new ticket takes the freed tile; finishing the dragged one then
    // leaves that tile to it.
    oLib::OrderRecord r;
    r.orderStatus = oLib::OrderStatus::Live;
    r.items = {item(QStringLiteral("Stew"), QStringLiteral("1"))};
    G.orderData.insert(QStringLiteral("key50"), r);
    OrderTicket *newcomer = drawTicket(QStringLiteral("key50"), 1);
    ASSERT_TRUE(newcomer && newcomer->pos);
    EXPECT_EQ(*newcomer->pos, (GridPos{1, 1}));

    tap(grip(t));
    ASSERT_EQ(G.orderTicketSelected.data(), t);
    // Finishing acts on the selected ticket, which is why the dragged one is tapped first.
    toolBar::finishButtonPress();
    EXPECT_EQ(G.orderData.find(QStringLiteral("key11"))->orderStatus, oLib::OrderStatus::Finished);
    EXPECT_TRUE(taken(1, 1));
    // The three tiles are those of 12, 13 and the newcomer; freeing (1, 1) a second time would
    // leave two.
    EXPECT_EQ(oLib::tileIndex(GridKind::Order).occupiedCount(), 3);
}

} // namespace
