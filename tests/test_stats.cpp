/*
 * Tests the statistics tick, which counts orders by status and colour, culls the oldest finished
 * tickets above a maximum and works out average times. The cases plant records in the shared
 * globals, most through a helper that also draws a ticket on the archive grid, then run the tick
 * and read back the globals and the text tiles. A record must be in place before its ticket is
 * drawn, and the archive grid must exist before that. Ages are measured against the fixture's
 * clock, which a test moves on by hand. One derived fixture swaps the bare text tiles for those of
 * the real toolbar, and another runs the cull over a table of cases.
 */
#include "globals.h"
#include "modules/flib.h"
#include "modules/logging.h"
#include "modules/orderLib/grid.h"
#include "modules/orderLib/orderLib.h"
#include "modules/orderLib/stats.h"
#include "modules/orderLib/ticket.h"
#include "modules/orderLib/timers.h"
#include "modules/toolbar/toolbar.h"
#include "platform/kit/scrollview.h"
#include "platform/stage.h"
#include "support/fixture.h"

#include <memory>

using namespace plvtest;
using oLib::GridKind;
using oLib::OrderRecord;
using oLib::OrderTicket;

namespace {

class StatsTest : public PlatformTest {
protected:
    StatsTest()
        : PlatformTest(Needs()
                           .config({{"columns", 7}, {"rows", 5}, {"horizontalMode", false}})
                           .orderGrid(1000, 700)
                           .quietConsole()
                           .themeColours())
    {
    }
    // Both grids are created anew for each test and published through the globals. The helpers
    // below depend on this: drawing needs the archive grid, and the ticket count walks its
    // children.
    void SetUp() override
    {
        PlatformTest::SetUp();
        auto *archive = oLib::createScrollGrid({}, {}, GridKind::Archive);
        archive->setParentItem(plat::stage().screenLayer());
        G.recallScrollView = archive;
        auto *grid = oLib::createScrollGrid({}, {}, GridKind::Order);
        grid->setParentItem(plat::stage().screenLayer());
        G.orderScrollView = grid;
    }

    qint64 now() { return clock().epochSeconds(); }

    // A finished order that arrived `prep` seconds before it was finished
    // `age` seconds ago, with its ticket drawn on the archive grid.
    OrderTicket *finished(const QString &key, qint64 prep, qint64 age,
                          std::optional<oLib::TimerColour> colour = oLib::kTimerGreen)
    {
        OrderRecord r;
        r.orderStatus = oLib::OrderStatus::Finished;
        r.checkNumber = key;
        // The finish time is set back from the clock and the receipt time back from the finish, so
        // the difference between the two is exactly `prep`. At second 1000, a prep of 60 and an
        // age of 5 give a finish at 995 and a receipt at 935.
        r.timerValue = now() - age;
        r.receivedTime = *r.timerValue - prep;
        r.timerColour = colour;
        // The record goes in before the ticket is drawn, because the drawing options carry only
        // the key and a length.
        G.orderData.insert(key, r);
        return draw(key);
    }
    // Plants a bare record with no times and no ticket. It can take part in the counts by status,
    // but not in the cull or the averages, which work from tickets on the archive grid.
    void record(const QString &key, oLib::OrderStatus status)
    {
        OrderRecord r;
        r.orderStatus = status;
        G.orderData.insert(key, r);
    }
    static OrderTicket *draw(const QString &key)
    {
        oLib::TicketOptions o;
        o.index = key;
        o.length = 1;
        return oLib::createOrderTicket(o, oLib::FinishedPrint::Skip);
    }
    static int archiveTickets()
    {
        int n = 0;
        // Counts drawn tickets rather than records, so a ticket whose record has been erased is
        // still included. The cast passes over children of other kinds.
        for (QGraphicsItem *child : G.recallScrollView->content()->childItems())
            n += dynamic_cast<OrderTicket *>(child) ? 1 : 0;
        return n;
    }
    // The count tiles as the toolbar hands them over.
    void makeTiles()
    {
        // The vector owns the items and the globals only watch them: clearing the vector turns the
        // slots null. Each tile starts as "0", so a test that expects a zero to be written has to
        // plant another text first.
        for (auto *slot : {&G.countTiles.liveStatTxt, &G.countTiles.pegStatTxt, &G.countTiles.greenStatText,
                           &G.countTiles.amberStatText, &G.countTiles.redStatText}) {
            tiles.push_back(std::make_unique<plat::TextItem>("0", 10));
            *slot = tiles.back().get();
        }
    }
    // The order is live, pegged, green, amber, red. Each slot is dereferenced without a check, so
    // the tiles have to exist when this is called.
    static QStringList tileTexts()
    {
        const Globals::CountTiles &t = G.countTiles;
        return {t.liveStatTxt->text(), t.pegStatTxt->text(), t.greenStatText->text(), t.amberStatText->text(),
                t.redStatText->text()};
    }

    std::vector<std::unique_ptr<plat::TextItem>> tiles;
};

TEST_F(StatsTest, noOrdersShowZeroEverywhere)
{
    makeTiles();
    // With "7" planted, the zeros expected below can only come from the tick. The average over no
    // tickets must come out as "00:00" and not as a division by zero.
    for (auto *t : {&G.countTiles.liveStatTxt, &G.countTiles.greenStatText})
        (*t)->setText("7");
    oLib::countLiveTickets();
    EXPECT_EQ(tileTexts(), QStringList({"0", "0", "0", "0", "0"}));
    EXPECT_EQ(G.currentTicketsFormattedAverageTime, "00:00");
    EXPECT_EQ(G.allTicketsFormattedAverageTime, "00:00");
    EXPECT_EQ(G.currentTicketsCount, 0);
}

TEST_F(StatsTest, ordersCountByStatusAndFinishedOnesByExactColour)
{
    record("a", oLib::OrderStatus::Live);
    record("b", oLib::OrderStatus::Recalled);
    record("c", oLib::OrderStatus::Live);
    record("d", oLib::OrderStatus::Pegged);
    // A status text that is not a known one. Of the five bare records three count as live and one
    // as pegged, so this one and the recalled one cannot both be live.
    record("e", oLib::orderStatusFromText("SOMETHING ELSE"));
    finished("g1", 60, 5, oLib::kTimerGreen);
    finished("g2", 60, 5, oLib::TimerColour{0, 1, 0, 0.5}); // alpha is not compared
    finished("am", 60, 5, oLib::kTimerAmber);
    finished("rd", 60, 5, oLib::kTimerRed);
    finished("nearAmber", 60, 5, oLib::TimerColour{1, 0.74, 0, 1});
    finished("noColour", 60, 5, std::nullopt); // timers were off

    const oLib::TicketCounts n = oLib::countTickets();
    EXPECT_EQ(n.live, 3);
    EXPECT_EQ(n.pegged, 1);
    // All six finished orders count here, but the colours add up to only 2 + 1 + 1 = 4. The near
    // amber and the missing colour fall in no colour count, as a colour has to match exactly.
    EXPECT_EQ(n.finished, 6);
    EXPECT_EQ(n.green, 2);
    EXPECT_EQ(n.amber, 1);
    EXPECT_EQ(n.red, 1);

    makeTiles();
    oLib::countLiveTickets();
    EXPECT_EQ(tileTexts(), QStringList({"3", "1", "2", "1", "1"}));
}

TEST_F(StatsTest, peggedCountIsLeftAloneWithPeggingOffAndMissingTilesAreSkipped)
{
    record("d", oLib::OrderStatus::Pegged);
    record("a", oLib::OrderStatus::Live);
    G.config.set("peggingEnabled", false);
    makeTiles();
    // One order is pegged, so a tick that wrote this tile would show "1". The "9" surviving proves
    // that the tile is not touched.
    G.countTiles.pegStatTxt->setText("9");
    oLib::countLiveTickets();
    EXPECT_EQ(G.countTiles.liveStatTxt->text(), "1");
    EXPECT_EQ(G.countTiles.pegStatTxt->text(), "9");

    tiles.clear(); // the toolbar has been rebuilt and its tiles have gone
    // The slots are null by now, and the tick has to get through without dereferencing them.
    oLib::countLiveTickets();
    EXPECT_TRUE(G.countTiles.liveStatTxt.isNull());
}

// The count tiles of the real toolbar, written by the statistics tick.
class CountTilesTest : public StatsTest {
protected:
    void SetUp() override
    {
        StatsTest::SetUp();
        plat::stage().setContentSize(480, 320);
        plat::stage().setWindowSize({1440, 960});
        fLib::setGlobals();
        toolBar::createToolbar();
        // A fatal failure during set-up keeps the test body from running, so the body does not go
        // on to read tiles that are missing.
        ASSERT_TRUE(G.countTiles.liveStatTxt && G.countTiles.pegStatTxt && G.countTiles.amberStatText);
    }
    // Adds records without tickets. The cull removes only orders that have a ticket on the archive
    // grid, so counts as high as 999 stand through a tick.
    void orders(int n, oLib::OrderStatus status, std::optional<oLib::TimerColour> colour = std::nullopt)
    {
        for (int i = 0; i < n; ++i) {
            OrderRecord r;
            r.orderStatus = status;
            r.timerColour = colour;
            // The three finished colours share the status text and the index, so the current size
            // of the map is added to keep their keys apart. With 12 of each kind, the first green
            // key ends in 0 and 24 and the first amber one in 0 and 36. A repeated key would make
            // the count come out short.
            G.orderData.insert(oLib::orderStatusText(status) + QString::number(i) + QString::number(G.orderData.size()), r);
        }
    }
    // The face of the tile a count stands on, in scene units.
    static QRectF tileOf(const plat::TextItem *count)
    {
        // A count is a child of the tile it stands on, and the two kinds of tile have to be tried
        // in turn to reach the background. Any other parent gives an empty rectangle, which makes
        // the check for text running off its tile fail.
        QGraphicsItem *tile = count->parentItem();
        if (auto *live = dynamic_cast<toolBar::LiveTile *>(tile))
            return live->bg->sceneBoundingRect();
        if (auto *archive = dynamic_cast<toolBar::ArchiveTile *>(tile))
            return archive->bg->sceneBoundingRect();
        return {};
    }
    // Sideways the text must sit on the middle of its tile, but the height comes from the caller,
    // because several counts are stacked or set out on one tile and need not share its middle.
    static void expectCentred(const plat::TextItem *count, double centreY, const char *which)
    {
        const QRectF text = count->sceneBoundingRect();
        const QRectF tile = tileOf(count);
        EXPECT_NEAR(text.center().x(), tile.center().x(), 0.01) << which << " " << count->text().toStdString();
        EXPECT_NEAR(text.center().y(), centreY, 0.01) << which << " " << count->text().toStdString();
        EXPECT_TRUE(text.left() >= tile.left() && text.right() <= tile.right())
            << which << " " << count->text().toStdString() << " runs off its tile";
    }
    // The tile's part of a rendering, for a look.
    static QImage tileImage(const QImage &img, const plat::TextItem *count)
    {
        plat::Stage &s = plat::stage();
        const QRectF vis = s.visibleBounds();
        // Scene units become pixels by taking off the corner of the visible area and multiplying
        // by the stage's scale, so the image must be rendered at the window's size. With a visible
        // area starting at 0 and a scale of 3, a tile starting at 10 is cut from pixel (10 - 4) *
        // 3 = 18; the 4 is the margin left around it.
        const QRectF tile = tileOf(count).adjusted(-4, -4, 4, 4);
        const double k = s.scale();
        return img.copy(QRectF((tile.left() - vis.left()) * k, (tile.top() - vis.top()) * k, tile.width() * k,
                               tile.height() * k)
                            .toRect());
    }
};

TEST_F(CountTilesTest, countsOfTwoAndThreeDigitsStayCentredOnTheirTiles)
{
    const Globals::CountTiles &t = G.countTiles;
    const std::pair<const char *, plat::TextItem *> counts[] = {
        {"live", t.liveStatTxt}, {"pegged", t.pegStatTxt}, {"green", t.greenStatText},
        {"amber", t.amberStatText}, {"red", t.redStatText}};
    // Heights are taken before the first tick, in the order of `counts`, since the loop below
    // pairs the two by index.
    std::vector<double> centreY;
    for (const auto &[which, text] : counts)
        centreY.push_back(text->sceneBoundingRect().center().y());

    // Each tick writes the counts over the ones before; the centre must hold
    // as the digits come and go.
    for (int n : {7, 12, 100, 3, 999}) {
        // Without clearing, the records of the round before would add to this one and the texts
        // would not equal `n`. The numbers go up, down and up again in digits, so a position left
        // over from a wider or narrower text would show.
        G.orderData.clear();
        orders(n, oLib::OrderStatus::Live);
        orders(n, oLib::OrderStatus::Pegged);
        orders(n, oLib::OrderStatus::Finished, oLib::kTimerGreen);
        orders(n, oLib::OrderStatus::Finished, oLib::kTimerAmber);
        orders(n, oLib::OrderStatus::Finished, oLib::kTimerRed);
        oLib::countLiveTickets();
        for (size_t i = 0; i < std::size(counts); ++i) {
            // The text is settled first, and fatally, because centring means nothing if the tile
            // still shows the previous count.
            ASSERT_EQ(counts[i].second->text(), QString::number(n)) << counts[i].first;
            expectCentred(counts[i].second, centreY[i], counts[i].first);
        }
    }

    // The tiles at 12 and 100, for a look: LIVE 12 over PEGGED 100, and the
    // archive tile green 12, amber 100, red 12.
    G.orderData.clear();
    orders(12, oLib::OrderStatus::Live);
    orders(100, oLib::OrderStatus::Pegged);
    orders(12, oLib::OrderStatus::Finished, oLib::kTimerGreen);
    orders(100, oLib::OrderStatus::Finished, oLib::kTimerAmber);
    orders(12, oLib::OrderStatus::Finished, oLib::kTimerRed);
    oLib::countLiveTickets();
    toolBar::showButtonsFor(toolBar::ButtonSet::Orders);
    // This local hides the helper of the same name for the rest of the test, so the records have
    // to be planted above it.
    const QImage orders = renderStage(QSize(1440, 960));
    saveScreen(tileImage(orders, t.liveStatTxt), "count-tile-live-12-pegged-100");
    toolBar::showButtonsFor(toolBar::ButtonSet::Archive);
    const QImage archive = renderStage(QSize(1440, 960));
    saveScreen(tileImage(archive, t.amberStatText), "count-tile-archive-12-100-12");
    EXPECT_TRUE(stageShowsText("100"));
    EXPECT_TRUE(stageShowsText("12"));
}

// One row of the cull table. `left` is the number of orders minus the smaller of the ticks and the
// excess over the maximum: 25 orders and 3 ticks leave 22, while 8 ticks stop at 20. `name`
// becomes part of the test's name, so it must be unique and free of spaces.
struct CullCase {
    const char *name;
    int finishedOrders;
    int ticks;
    int left;
};

class CullTest : public StatsTest, public ::testing::WithParamInterface<CullCase> {};

// Order i finished i + 10 seconds ago, so the highest numbers go first.
TEST_P(CullTest, oneTicketGoesPerTickUntilTheMaximumIsReached)
{
    const CullCase c = GetParam();
    // The number is padded to two digits, so order 3 is "k03". The check of the survivors further
    // down builds its keys in the same way, and the two must stay alike.
    for (int i = 0; i < c.finishedOrders; ++i)
        finished(QString("k%1").arg(i, 2, 10, QChar('0')), 100, i + 10);
    std::vector<int> after;
    for (int t = 0; t < c.ticks; ++t) {
        oLib::countLiveTickets();
        // The size is noted after each tick and before the clock moves, so entry 0 belongs to the
        // first tick. That is why the last loop allows `t` + 1 tickets to have gone by entry `t`.
        after.push_back(G.orderData.size());
        advance(1000);
    }
    EXPECT_EQ(G.orderData.size(), c.left);
    EXPECT_EQ(archiveTickets(), c.left);
    EXPECT_EQ(G.culledTicketCount, c.finishedOrders - c.left);
    // Age grows with the number, so the survivors are exactly the numbers below `left`. This
    // catches a cull that removes the right amount but the wrong tickets.
    for (int i = 0; i < c.finishedOrders; ++i)
        EXPECT_EQ(G.orderData.contains(QString("k%1").arg(i, 2, 10, QChar('0'))), i < c.left) << i;
    // At most one ticket each second.
    for (size_t t = 0; t < after.size(); ++t)
        EXPECT_GE(after[t], c.finishedOrders - int(t) - 1);
}

INSTANTIATE_TEST_SUITE_P(Counts, CullTest,
                         ::testing::Values(CullCase{"twentyCullNothing", 20, 3, 20},
                                           CullCase{"twentyOneCullTheOldest", 21, 1, 20},
                                           CullCase{"twentyFiveTakeFiveSeconds", 25, 3, 22},
                                           CullCase{"twentyFiveStopAtTheMaximum", 25, 8, 20}),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(StatsTest, cullFreesTheTicketsTilesAndLeavesTheOthersAlone)
{
    G.config.set("maxFinishedTickets", 1);
    // Built by hand because the helper draws tickets of length 1 only. This one takes three tiles,
    // which with the single tile of the young ticket makes the four expected below.
    OrderRecord r;
    r.orderStatus = oLib::OrderStatus::Finished;
    r.timerValue = now() - 50;
    r.receivedTime = now() - 80;
    G.orderData.insert("long", r);
    oLib::TicketOptions o;
    o.index = "long";
    o.length = 3;
    OrderTicket *old = oLib::createOrderTicket(o, oLib::FinishedPrint::Skip);
    OrderTicket *young = finished("young", 10, 5);
    ASSERT_TRUE(old && old->pos && young && young->pos);
    // Copied before the cull, to show afterwards that the remaining ticket has not been moved into
    // the freed tiles.
    const oLib::GridPos youngPos = *young->pos;
    ASSERT_EQ(oLib::tileIndex(oLib::GridKind::Archive).occupiedCount(), 4);

    oLib::cullFinishedTickets(2);
    EXPECT_FALSE(G.orderData.contains("long"));
    EXPECT_EQ(oLib::tileIndex(oLib::GridKind::Archive).occupiedCount(), 1);
    EXPECT_TRUE(oLib::tileIndex(oLib::GridKind::Archive).at(youngPos.row, youngPos.col)->occupied);
    EXPECT_EQ(young->pos, youngPos);
    EXPECT_EQ(G.culledTicketCount, 1);
    // The time kept for a culled ticket runs from receipt to finish, 80 - 50 = 30 seconds, and not
    // up to the moment of the cull.
    EXPECT_EQ(G.culledTicketElapsedTime, 30);
}

TEST_F(StatsTest, ofEqualAgesTheTicketDrawnFirstGoesFirst)
{
    G.config.set("maxFinishedTickets", 1);
    finished("first", 10, 30);
    finished("second", 10, 30);
    finished("young", 10, 2);
    // Three finished orders against a maximum of 1 are two too many, yet one call removes a single
    // ticket. That is what lets the tie between the two equal ages be seen.
    oLib::cullFinishedTickets(3);
    EXPECT_FALSE(G.orderData.contains("first"));
    EXPECT_TRUE(G.orderData.contains("second"));
}

TEST_F(StatsTest, ticketFinishedThisSecondIsNotCulledUntilTheNext)
{
    G.config.set("maxFinishedTickets", 0);
    // With an age of 0 the finish time equals the clock, which is not yet old enough even though
    // the maximum of 0 is exceeded. One second later the same ticket goes.
    finished("now", 10, 0);
    oLib::countLiveTickets();
    EXPECT_TRUE(G.orderData.contains("now"));
    advance(1000);
    oLib::countLiveTickets();
    EXPECT_FALSE(G.orderData.contains("now"));
}

TEST_F(StatsTest, finishedRecordsWithoutTicketsCountButOnlyTicketsAreCulled)
{
    G.config.set("maxFinishedTickets", 2);
    finished("onGrid", 10, 20);
    for (const char *key : {"x", "y"}) {
        OrderRecord r;
        r.orderStatus = oLib::OrderStatus::Finished;
        // At 500 seconds these are older than the ticket on the grid, but having no ticket they
        // cannot be chosen. They do push the finished count to 3, over the maximum of 2, and so
        // cause the cull of the younger order.
        r.timerValue = now() - 500;
        G.orderData.insert(key, r);
    }
    // A ticket whose order has gone is passed over.
    OrderTicket *orphan = finished("orphan", 10, 900);
    G.orderData.erase("orphan");
    ASSERT_TRUE(orphan);

    oLib::countLiveTickets();
    EXPECT_FALSE(G.orderData.contains("onGrid"));
    EXPECT_TRUE(G.orderData.contains("x"));
    EXPECT_EQ(archiveTickets(), 1); // the orphan stays
}

TEST_F(StatsTest, averagesOfTheExampleBeforeAndAfterACull)
{
    plat::TextItem current("", 16);
    plat::TextItem session("", 16);
    G.currentAverageTimer = &current;
    G.sessionAverageTimer = &session;
    G.config.set("maxFinishedTickets", 3);
    finished("p100", 100, 40);
    finished("p200", 200, 30);
    finished("p301", 301, 20);

    // Three orders are within the maximum, so nothing is culled. The average is 601 / 3 = 200.33
    // seconds, shown as "03:20", and the session agrees because no ticket has been culled yet.
    oLib::countLiveTickets();
    EXPECT_EQ(G.currentTicketsCount, 3);
    EXPECT_EQ(G.currentTicketsElapsedTime, 601);
    EXPECT_EQ(current.text(), "03:20");
    EXPECT_EQ(session.text(), "03:20");

    G.config.set("maxFinishedTickets", 2);
    // The order finished longest ago, p100, goes before the averages are taken in the same tick.
    // The current one becomes (200 + 301) / 2 = 250.5 seconds, or "04:10", while the session adds
    // the culled 100 seconds back and stays at 601 / 3.
    oLib::countLiveTickets();
    EXPECT_FALSE(G.orderData.contains("p100"));
    EXPECT_EQ(G.currentTicketsCount, 2);
    EXPECT_EQ(G.currentTicketsFormattedAverageTime, "04:10");
    EXPECT_EQ(G.allTicketsFormattedAverageTime, "03:20");
    EXPECT_EQ(current.text(), "04:10");
    EXPECT_EQ(session.text(), "03:20");
}

TEST_F(StatsTest, recalledTicketLeavesTheCurrentAverageButCulledOnesStayInTheSession)
{
    G.culledTicketCount = 1;
    G.culledTicketElapsedTime = 60;
    finished("p120", 120, 5);
    OrderTicket *recalled = finished("p600", 600, 5);
    // Only the status changes and the ticket stays on the archive grid, so the averages have to
    // look at the record's status as well as at the tickets.
    G.orderData.find("p600")->orderStatus = oLib::OrderStatus::Recalled;
    ASSERT_TRUE(recalled);
    oLib::calcAverageTime();
    EXPECT_EQ(G.currentTicketsCount, 1);
    EXPECT_EQ(G.currentTicketsFormattedAverageTime, "02:00");
    // The session takes the culled 60 seconds and the finished 120 over two tickets, giving 90
    // seconds. Had the recalled 600 been included, it would be 780 / 3 = 260, or "04:20".
    EXPECT_EQ(G.allTicketsFormattedAverageTime, "01:30");
}

TEST_F(StatsTest, averageTextsDropTheFractionAndTheHours)
{
    const struct {
        double seconds;
        const char *text;
    } rows[] = {
        {0, "00:00"}, {59.99, "00:59"}, {200.33, "03:20"}, {3599, "59:59"}, {3725, "02:05"}, {-40, "00:00"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(oLib::averageTimeText(row.seconds), row.text) << row.seconds;
}

TEST_F(StatsTest, cullingASelectedTicketLeavesNoSelectionBehind)
{
    G.config.set("maxFinishedTickets", 1);
    OrderTicket *old = finished("old", 10, 60);
    finished("young", 10, 5);
    // Selection is spread over four globals, and all of them must be reset when the selected
    // ticket is culled. The row becomes unset, while the row count returns to 1 rather than 0.
    G.orderTicketSelected = old;
    G.selectedItemTicket = old;
    G.selectedItemRow = 2;
    G.selectedRowCount = 3;
    oLib::countLiveTickets();
    ASSERT_FALSE(G.orderData.contains("old"));
    EXPECT_TRUE(G.orderTicketSelected.isNull());
    EXPECT_TRUE(G.selectedItemTicket.isNull());
    EXPECT_FALSE(G.selectedItemRow.has_value());
    EXPECT_EQ(G.selectedRowCount, 1);
}

TEST_F(StatsTest, cullingAnotherTicketKeepsTheSelection)
{
    G.config.set("maxFinishedTickets", 1);
    finished("old", 10, 60);
    OrderTicket *young = finished("young", 10, 5);
    // The same set-up as the test before, but with the surviving ticket selected, so a cull that
    // cleared the selection regardless of which ticket went would fail here.
    G.orderTicketSelected = young;
    G.selectedItemTicket = young;
    G.selectedItemRow = 2;
    G.selectedRowCount = 3;
    oLib::countLiveTickets();
    ASSERT_FALSE(G.orderData.contains("old"));
    EXPECT_EQ(G.orderTicketSelected.data(), young);
    EXPECT_EQ(G.selectedItemRow, 2);
    EXPECT_EQ(G.selectedRowCount, 3);
}

TEST_F(StatsTest, tickRunsWithoutAnArchiveGrid)
{
    finished("a", 10, 60);
    finished("b", 10, 50);
    G.config.set("maxFinishedTickets", 1);
    // The tickets have to be drawn first, as they need the grid. Once it is gone both records
    // remain although the maximum is 1, and the current average covers no tickets, since the cull
    // and the averages find their tickets through this grid.
    plat::destroyItem(G.recallScrollView);
    oLib::countLiveTickets();
    EXPECT_EQ(G.orderData.size(), 2);
    EXPECT_EQ(G.currentTicketsCount, 0);
    EXPECT_EQ(G.currentTicketsFormattedAverageTime, "00:00");
}

} // namespace
