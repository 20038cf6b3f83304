/*
 * Pegs and unpegs orders on a grid and a peg board built on the test stage, then checks the order
 * record, the slot list, the drawn cells and the timers. State passes through the global G:
 * orderData holds the records, pegIndex the key in each slot, config the settings that tests
 * change. The fixture inserts an order, draws its ticket, and the test pegs that ticket. Unpegging
 * changes the record at once but redraws the order later, so grid counts after an unpeg are taken
 * once settle() has run.
 */
#include "globals.h"
#include "modules/flib.h"
#include "modules/logging.h"
#include "modules/orderLib/backup.h"
#include "modules/orderLib/grid.h"
#include "modules/orderLib/orderLib.h"
#include "modules/orderLib/pegging.h"
#include "modules/orderLib/ticket.h"
#include "modules/orderLib/timers.h"
#include "modules/toolbar/toolbar.h"
#include "platform/files.h"
#include "platform/kit/scrollview.h"
#include "platform/scene.h"
#include "platform/stage.h"
#include "support/fixture.h"
#include "support/touch.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>

#include <algorithm>

using namespace plvtest;
using oLib::GridKind;
using oLib::OrderItem;
using oLib::OrderRecord;
using oLib::OrderTicket;
using oLib::PeggedTicket;

namespace {

// Common base of the plain tests and of both parameterised suites, so each case starts with its
// own grid and board. The window has the same size as the content, 1024 by 768, which lets tests
// compare positions in pixels.
class PegFixture : public PlatformTest {
protected:
    PegFixture()
        : PlatformTest(Needs()
                           .content(1024, 768)
                           .window({1024, 768})
                           .config({{"horizontalMode", false}})
                           .orderGrid(944, 576)
                           .console([this](const QString &line) { console << line; })
                           .themeColours())
    {
    }
    void SetUp() override
    {
        // The base class goes first because buildScreen() parents its items to the stage's screen
        // layer.
        PlatformTest::SetUp();
        buildScreen();
    }

    // The order grid and the peg board, as the orders screen keeps them.
    void buildScreen()
    {
        // The grid has to be in G.orderScrollView before a ticket is counted, since
        // gridTicketsFor() walks the children of that view.
        auto *grid = oLib::createScrollGrid({}, {}, GridKind::Order);
        grid->setParentItem(plat::stage().screenLayer());
        G.orderScrollView = grid;
        buildBoard();
    }
    // Kept apart from buildScreen() so that a test can destroy the board and build a new one while
    // the grid and its tickets stay.
    static void buildBoard() { G.pegBoard = oLib::createPegBoard(plat::stage().screenLayer()); }

    qint64 now() { return clock().epochSeconds(); }

    // Inserts a record with a single Soup and returns its drawn ticket. The key serves as the
    // check number too, which is why a cell's order number text can be compared with the key.
    OrderTicket *liveOrder(const QString &key, oLib::OrderStatus status = oLib::OrderStatus::Live)
    {
        OrderRecord r;
        r.orderStatus = status;
        r.checkNumber = key;
        r.receivedTime = now();
        r.items = {item("Soup", "1")};
        G.orderData.insert(key, r);
        return draw(key);
    }
    // Draws a ticket from a record that is already in orderData. Tests also call it alone, to act
    // as a screen that redraws an order while another draw is pending.
    static OrderTicket *draw(const QString &key)
    {
        oLib::TicketOptions o;
        o.index = key;
        o.length = 1;
        return oLib::createOrderTicket(o, oLib::FinishedPrint::Skip);
    }
    // The result of find() is dereferenced unchecked, so the key must be in orderData. Tests that
    // erase an order do not look it up here again.
    static OrderRecord &rec(const QString &key) { return *G.orderData.find(key); }
    // Finds the ticket through the record instead of a pointer kept by the test. The result is
    // null when the record's current object is not an order ticket, as well as when pegOrder()
    // returns null.
    static PeggedTicket *pegKey(const QString &key)
    {
        auto *ticket = dynamic_cast<OrderTicket *>(rec(key).ticketObject.data());
        return ticket ? oLib::pegOrder(ticket) : nullptr;
    }
    // Lets the deferred redraw of an unpeg run, and deferred deletes.
    void settle()
    {
        // The time step comes first so that the delayed draw has happened before deletions run.
        // Deferred deletes are sent explicitly because Qt holds them back until control returns to
        // a suitable event loop.
        advance(150);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Counts the drawn tickets instead of trusting the record's pointer, so a ticket drawn twice
    // gives 2 and a leftover one still counts.
    static int gridTicketsFor(const QString &key)
    {
        int n = 0;
        for (QGraphicsItem *child : G.orderScrollView->content()->childItems())
            if (auto *t = dynamic_cast<OrderTicket *>(child))
                n += t->orderInd == key ? 1 : 0;
        return n;
    }
    // The same count for the peg board. It reads the board's content, so a board must exist when
    // it is called.
    static int cellsFor(const QString &key)
    {
        int n = 0;
        for (QGraphicsItem *child : oLib::pegBoardContent()->childItems())
            if (auto *c = dynamic_cast<PeggedTicket *>(child))
                n += c->orderInd == key ? 1 : 0;
        return n;
    }
    // Read from the config at each call, so expected positions follow the configured cell size:
    // the third cell of a row starts at twice this width.
    static double cellWidth() { return G.config.member("pegBoard", "ticketWidth").toDouble(); }
    static double cellHeight() { return G.config.member("pegBoard", "ticketHeight").toDouble(); }
    // Counts lines, not occurrences: a line that holds the text twice adds 1.
    int consoleCount(const QString &text) const
    {
        int n = 0;
        for (const QString &line : console)
            n += line.contains(text) ? 1 : 0;
        return n;
    }

    QStringList console;
};

class PeggingTest : public PegFixture {};

TEST_F(PeggingTest, slotsFillFromTheFirstFreeOneAndGrowPastAHundred)
{
    // The list starts with 100 blank entries. Slot numbers count from 1 while pegIndex counts from
    // 0, so slot 40 is pegIndex[39].
    for (int i = 1; i <= 100; ++i)
        EXPECT_EQ(oLib::getPegSpace(QString("k%1").arg(i)), i);
    // With no blank entry left, the list grows by one entry for each new key.
    EXPECT_EQ(oLib::getPegSpace("k101"), 101);
    EXPECT_EQ(oLib::getPegSpace("k102"), 102);
    EXPECT_EQ(G.pegIndex.size(), 102u);

    // Freeing blanks the entry and keeps its place, so later keys keep their slots. The next key
    // then takes slot 40 and not 103.
    EXPECT_TRUE(oLib::freePegSpace("k40"));
    EXPECT_EQ(G.pegIndex[39], "");
    EXPECT_EQ(oLib::getPegSpace("new"), 40);
    // A key that holds a slot already gives it up for the new one.
    EXPECT_EQ(oLib::getPegSpace("k2"), 2);
    // All 102 slots are taken at this point, so the slot k2 has just given up is the first free
    // one and it gets 2 back.
    EXPECT_EQ(std::count(G.pegIndex.begin(), G.pegIndex.end(), "k2"), 1);
    // Freeing a key that holds no slot still reports success.
    EXPECT_TRUE(oLib::freePegSpace("not pegged"));

    // Blanks the first 100 entries only. The key in slot 101, at index 100, stays.
    oLib::freePegSlots(100);
    EXPECT_EQ(std::count(G.pegIndex.begin(), G.pegIndex.end(), ""), 100);
    EXPECT_EQ(G.pegIndex[100], "k101");
    // The count stops at the end of the list: 102 blanks, not 500, so nothing is appended.
    oLib::freePegSlots(500); // more than there are
    EXPECT_EQ(std::count(G.pegIndex.begin(), G.pegIndex.end(), ""), 102);
}

TEST_F(PeggingTest, slotNumberFixesColumnAndRow)
{
    // With 5 columns of 60 by 40 cells, slot 12 has offset 11, which is column 1 and row 2, so it
    // starts at (60, 80). Slot 6 wraps to column 0 of row 1, at (0, 40), and the one pixel inset
    // makes that (1, 41). Slot 101 is row 20, at y 800.
    const struct {
        int slot;
        oLib::CellInset inset;
        QPointF at;
    } rows[] = {
        {1, oLib::CellInset::OnePixel, {1, 1}},   {5, oLib::CellInset::OnePixel, {241, 1}},
        {6, oLib::CellInset::OnePixel, {1, 41}},  {12, oLib::CellInset::None, {60, 80}},
        {101, oLib::CellInset::None, {0, 800}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(oLib::pegCellOrigin(row.slot, 5, 60, 40, row.inset), row.at) << row.slot;
}

TEST_F(PeggingTest, pegTakesTheTicketOffTheGridIntoItsSlot)
{
    // The first order stays on the grid to show that pegging removes one ticket only. It is pegged
    // at the end to show where the second cell goes.
    liveOrder("a");
    OrderTicket *ticket = liveOrder("b");
    ASSERT_TRUE(ticket && ticket->pos);
    // Copied by value, because the tile is checked after pegging has taken the ticket away.
    const oLib::GridPos pos = *ticket->pos;
    rec("b").timerValue = 720;
    // Three traces of a selection, on the ticket and on one of its rows. Pegging has to clear all
    // of them, or they would refer to a ticket that is going away.
    G.orderTicketSelected = ticket;
    G.selectedItemTicket = ticket;
    G.selectedItemRow = 1;

    PeggedTicket *cell = oLib::pegOrder(ticket);
    ASSERT_TRUE(cell);
    const OrderRecord &r = rec("b");
    EXPECT_EQ(r.orderStatus, oLib::OrderStatus::Pegged);
    EXPECT_EQ(r.wasPegged, true);
    EXPECT_TRUE(std::holds_alternative<QString>(*r.timestamp));
    // The tile is given back during the peg itself, without waiting for the ticket's deletion.
    EXPECT_FALSE(oLib::tileIndex(oLib::GridKind::Order).at(pos.row, pos.col)->occupied);
    EXPECT_EQ(gridTicketsFor("b"), 0);
    EXPECT_EQ(gridTicketsFor("a"), 1);
    EXPECT_EQ(G.pegIndex[0], "b");
    // Slot 1 starts at (0, 0), and a newly pegged cell is inset by one pixel on both axes.
    EXPECT_EQ(cell->pos(), QPointF(1, 1));
    EXPECT_EQ(cell->parentItem(), oLib::pegBoardContent());
    EXPECT_EQ(cell->orderInd, "b");
    EXPECT_EQ(cell->name, "PEGGED TICKET for b");
    EXPECT_EQ(plat::objectType(cell), "PEGGED TICKET");
    EXPECT_EQ(plat::objectType(cell->bg), "BACKGROUND");
    EXPECT_EQ(cell->orderNotxt->text(), "b");
    EXPECT_EQ(cell->ticketNumber->text(), QString::number(*r.ticketNumber));
    // The order timer's value waits for the unpeg; the peg timer runs.
    ASSERT_TRUE(r.timer);
    EXPECT_EQ(r.timer->prevValue, 720);
    EXPECT_TRUE(r.timer->decrease);
    EXPECT_TRUE(r.timer->running);
    // While pegged, timerValue belongs to the peg timer: it starts at 1200 seconds, shown as
    // 20:00, and the order's 720 is kept in prevValue.
    EXPECT_EQ(r.timerValue, 1200);
    EXPECT_EQ(cell->timertxt->text(), "20:00");
    EXPECT_TRUE(near(cell->timertxt->color(), QColor(0, 255, 0)));
    EXPECT_TRUE(G.orderTicketSelected.isNull());
    EXPECT_TRUE(G.selectedItemTicket.isNull());
    EXPECT_FALSE(G.selectedItemRow.has_value());

    // The backup holds the peg.
    oLib::waitForOrderSaves();
    // The saved file is an object keyed like orderData, with the status written as text.
    QFile f(docsDir() + "/orders.json");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(f.readAll()).object().value("b").toObject().value("orderStatus").toString(),
              "PEGGED");

    // The next one stands beside it.
    PeggedTicket *second = pegKey("a");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->pos(), QPointF(cellWidth() + 1, 1));
}

// The ticket's deletion waits for the event loop, but nothing of it may show
// meanwhile, neither on its grid nor anywhere else on the screen.
TEST_F(PeggingTest, aPeggedTicketIsOffTheScreenBeforeItIsDeleted)
{
    liveOrder("a");
    OrderTicket *ticket = liveOrder("b");
    ASSERT_TRUE(ticket && ticket->pos);
    ASSERT_TRUE(oLib::pegOrder(ticket));
    // Whole pictures are compared, since a child count on the grid would miss a trace of the
    // ticket elsewhere on the stage.
    const QImage beforeDelete = renderStage(QSize(1024, 768));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QImage afterDelete = renderStage(QSize(1024, 768));
    // Only a mismatch writes the picture, to show what was still visible.
    if (beforeDelete != afterDelete)
        saveScreen(beforeDelete, QStringLiteral("pegging-before-delete"));
    EXPECT_TRUE(beforeDelete == afterDelete);
}

TEST_F(PeggingTest, cellCountsItemsAndShowsCovers)
{
    // Pegging also rewrites the covers in the record to match the cell: "12 guests" is stored as
    // "1", and "many", which has no digit, is cleared.
    const struct {
        const char *name;
        std::optional<QString> covers;
        std::optional<QString> shown;
        std::optional<QString> stored;
    } rows[] = {
        {"plainNumber", "2", "Cvr:2", "2"},
        {"textWithDigits", "12 guests", "Cvr:1", "1"},
        {"noDigit", "many", std::nullopt, std::nullopt},
        {"absent", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto &row : rows) {
        const QString key = row.name;
        OrderTicket *t = liveOrder(key);
        OrderRecord &r = rec(key);
        // Condiments and text messages carry quantities here precisely because the cell has to
        // leave them out of its total.
        OrderItem cond = item("No salt", "1");
        cond.condiment = true;
        OrderItem msg = item("Allergy", "4");
        msg.textMessage = true;
        OrderItem noQty;
        noQty.name = "Bread";
        // The total is 2 + 1 = 3. The condiment's 1 and the message's 4 are skipped, and the item
        // without a quantity adds nothing. The items are set after the ticket was drawn, so the
        // cell has to count them from the record.
        r.items = {item("Soup", "2"), cond, item("Cake", "1"), msg, noQty};
        r.covers = row.covers;
        PeggedTicket *cell = oLib::pegOrder(t);
        ASSERT_TRUE(cell) << row.name;
        EXPECT_EQ(cell->qtyTxt->text(), "Qty:3") << row.name;
        // The cover text is a null pointer when there is nothing to show, so it is turned into an
        // empty optional before the comparison.
        EXPECT_EQ(cell->coverTxt ? std::optional<QString>(cell->coverTxt->text()) : std::nullopt, row.shown)
            << row.name;
        EXPECT_EQ(rec(key).covers, row.stored) << row.name;
    }
}

// One start of the peg timer: the settings and modifier that go in, and the text and seconds
// expected. The modifier's amount is 5 minutes in each case that has one.
struct StartCase {
    const char *name;
    bool countDown;
    bool ignoreModifiers;
    const char *modType; // "" for none
    const char *text;
    qint64 value;
};

class PegTimerStart : public PegFixture, public ::testing::WithParamInterface<StartCase> {};

// Counting down, the peg modifiers act whatever ignoreModifiers says;
// counting up, ignoreModifiers switches them off.
TEST_P(PegTimerStart, startsByDirectionModifierAndIgnoreSetting)
{
    const StartCase c = GetParam();
    // Settings and modifier are in place before the peg, because the start value is worked out
    // while the cell is made.
    G.config.set("pegtimersCountDown", c.countDown);
    G.config.set("ignoreModifiers", c.ignoreModifiers);
    OrderTicket *t = liveOrder("k");
    if (*c.modType)
        rec("k").modifier = oLib::TicketModifier{c.modType, "5"};
    PeggedTicket *cell = oLib::pegOrder(t);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->timertxt->text(), c.text);
    EXPECT_EQ(rec("k").timerValue, c.value);
    // Exactly one of the two direction flags is set, so both are checked.
    EXPECT_EQ(rec("k").timer->decrease, c.countDown);
    EXPECT_EQ(rec("k").timer->increase, !c.countDown);
}

// Counting down, 5 minutes of PLVPEGFOR replace the 1200 seconds with 300, and PLVDEFERFOR adds to
// them: 1200 + 300 = 1500. Counting up, PLVPEGFOR starts at 1200 - 300 = 900, and PLVDEFERFOR
// starts at -300, shown as -05:00.
INSTANTIATE_TEST_SUITE_P(
    Table, PegTimerStart,
    ::testing::Values(StartCase{"downPlain", true, false, "", "20:00", 1200},
                      StartCase{"downPegFor", true, false, "#PLVPEGFOR#", "05:00", 300},
                      StartCase{"downDeferFor", true, false, "#PLVDEFERFOR#", "25:00", 1500},
                      StartCase{"downPegForIgnoring", true, true, "#PLVPEGFOR#", "05:00", 300},
                      StartCase{"downDeferForIgnoring", true, true, "#PLVDEFERFOR#", "25:00", 1500},
                      StartCase{"downTimerModifierIsNoPegModifier", true, false, "#PLVTIMER#", "20:00", 1200},
                      StartCase{"upPlain", false, false, "", "00:00", 0},
                      StartCase{"upPegFor", false, false, "#PLVPEGFOR#", "15:00", 900},
                      StartCase{"upDeferFor", false, false, "#PLVDEFERFOR#", "-05:00", -300},
                      StartCase{"upPegForIgnoring", false, true, "#PLVPEGFOR#", "00:00", 0},
                      StartCase{"upDeferForIgnoring", false, true, "#PLVDEFERFOR#", "00:00", 0}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(PeggingTest, countUpPegModifiersAreLogged)
{
    G.config.set("pegtimersCountDown", false);
    OrderTicket *t = liveOrder("k");
    rec("k").modifier = oLib::TicketModifier{"#PLVDEFERFOR#", "5"};
    oLib::pegOrder(t);
    // The match ends before the value, so this checks that the adjustment is logged once and
    // leaves its wording open.
    EXPECT_EQ(consoleCount("#PLVDEFERFOR#: Timer ADJUSTED, set to: "), 1);
}

TEST_F(PeggingTest, withoutPegTimersTheCellShowsTheTimeOfDayAndNothingRuns)
{
    G.config.set("pegtimersEnabled", false);
    OrderTicket *t = liveOrder("k");
    rec("k").timerValue = 700;
    PeggedTicket *cell = oLib::pegOrder(t);
    ASSERT_TRUE(cell);
    // Taken straight after the peg, before the clock moves, so it is the time the cell was given.
    const QString shown = formatDate(G.clockFormat);
    EXPECT_EQ(cell->timertxt->text(), shown);
    EXPECT_FALSE(rec("k").timer->running);
    // The order's own value is put aside even when no peg timer runs, while timerValue stays empty
    // during the peg.
    EXPECT_EQ(rec("k").timer->prevValue, 700);
    // Five seconds and a tick must leave the text alone: it is the time of the peg, not a running
    // clock.
    advance(5000);
    oLib::doTimers();
    EXPECT_EQ(cell->timertxt->text(), shown);
    EXPECT_FALSE(rec("k").timerValue.has_value());
}

TEST_F(PeggingTest, pegTimerIsTickedByTheTimerTick)
{
    PeggedTicket *cell = oLib::pegOrder(liveOrder("k"));
    ASSERT_TRUE(cell);
    // Each call takes one second off, whatever the clock says: 1200 becomes 1198, shown as 19:58.
    oLib::doTimers();
    oLib::doTimers();
    EXPECT_EQ(cell->timertxt->text(), "19:58");
    EXPECT_EQ(rec("k").timerValue, 1198);
}

// Whether the order timer survives a peg, and the text the redrawn ticket should then show.
struct PersistCase {
    const char *name;
    bool persist;
    const char *shown;
};

class UnpegPersist : public PegFixture, public ::testing::WithParamInterface<PersistCase> {};

TEST_P(UnpegPersist, orderTimerResumesOrStartsAgain)
{
    G.config.set("timersPersistAfterPeg", GetParam().persist);
    OrderTicket *t = liveOrder("k");
    rec("k").timerValue = 720;
    PeggedTicket *cell = oLib::pegOrder(t);
    oLib::doTimers(); // the peg timer moves; the order timer stays put
    // The status is Live as soon as this returns, but the ticket is drawn later, hence the count
    // of 0 before settle() and 1 after it.
    oLib::unpegOrder(cell);
    EXPECT_EQ(rec("k").orderStatus, oLib::OrderStatus::Live);
    EXPECT_EQ(gridTicketsFor("k"), 0);
    settle();
    ASSERT_EQ(gridTicketsFor("k"), 1);
    // The old ticket has gone, so the new one is fetched through the record, which the delayed
    // draw has pointed at it.
    auto *back = dynamic_cast<OrderTicket *>(rec("k").ticketObject.data());
    ASSERT_TRUE(back && back->timertxt);
    // Persisting brings back the 720 seconds put aside at the peg, 12:00, untouched by the peg
    // timer's tick. Otherwise the order starts again at 20:00.
    EXPECT_EQ(back->timertxt->text(), GetParam().shown);
    EXPECT_EQ(std::count(G.pegIndex.begin(), G.pegIndex.end(), "k"), 0);
    EXPECT_EQ(cellsFor("k"), 0);
}

INSTANTIATE_TEST_SUITE_P(Persist, UnpegPersist,
                         ::testing::Values(PersistCase{"persisting", true, "12:00"},
                                           PersistCase{"startingAgain", false, "20:00"}),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(PeggingTest, recalledOrderComesBackLive)
{
    // The earlier status is not restored: an order that was Recalled when pegged returns as Live.
    PeggedTicket *cell = oLib::pegOrder(liveOrder("k", oLib::OrderStatus::Recalled));
    ASSERT_TRUE(cell);
    oLib::unpegOrder(cell);
    settle();
    EXPECT_EQ(rec("k").orderStatus, oLib::OrderStatus::Live);
    EXPECT_EQ(gridTicketsFor("k"), 1);
}

TEST_F(PeggingTest, unpegDropsThePegModifierUnlessModifiersAreIgnored)
{
    for (bool ignore : {false, true}) {
        G.config.set("ignoreModifiers", ignore);
        const QString key = ignore ? "ignoring" : "obeying";
        OrderTicket *t = liveOrder(key);
        rec(key).modifier = oLib::TicketModifier{"#PLVPEGFOR#", "5"};
        // No settle() is needed before the check, since the modifier is dropped within the unpeg
        // and not with the later draw.
        oLib::unpegOrder(oLib::pegOrder(t));
        EXPECT_EQ(rec(key).modifier.has_value(), ignore) << ignore;
    }
    // Timer modifiers stay either way.
    G.config.set("ignoreModifiers", false);
    OrderTicket *t = liveOrder("timed");
    rec("timed").modifier = oLib::TicketModifier{"#PLVTIMER#", "5"};
    oLib::unpegOrder(oLib::pegOrder(t));
    EXPECT_TRUE(rec("timed").modifier.has_value());
    // Of the three unpegs only "obeying" logs a removal: "ignoring" keeps its modifier, and
    // "timed" has one of another type.
    EXPECT_EQ(consoleCount("Removing PLVPEGFOR modifier..."), 1);
}

TEST_F(PeggingTest, unpeggedOrderIsDrawnOnceWhateverDrawsItMeanwhile)
{
    // The orders screen draws the order again before the delayed draw.
    oLib::unpegOrder(oLib::pegOrder(liveOrder("rebuilt")));
    // This draw comes before the pending one, which must then notice the ticket and not add a
    // second.
    draw("rebuilt");
    // The order is finished in the meantime.
    oLib::unpegOrder(oLib::pegOrder(liveOrder("finished")));
    rec("finished").orderStatus = oLib::OrderStatus::Finished;
    // The order is deleted in the meantime.
    oLib::unpegOrder(oLib::pegOrder(liveOrder("deleted")));
    // The pending draw finds no record for its key and has to give up quietly.
    G.orderData.erase("deleted");
    // The second round would bring out a ticket that the first one had only scheduled.
    settle();
    settle();
    EXPECT_EQ(gridTicketsFor("rebuilt"), 1);
    EXPECT_EQ(gridTicketsFor("finished"), 0);
    EXPECT_EQ(gridTicketsFor("deleted"), 0);
}

TEST_F(PeggingTest, tapUnpegsOnceEvenWhenTheTimerUnpegsInTheSameMoment)
{
    G.config.set("autoUnpegOnTimer", true);
    G.config.set("unpegAtAmber", true);
    PeggedTicket *cell = oLib::pegOrder(liveOrder("k"));
    ASSERT_TRUE(cell);
    // Amber lies at 900, so one tick from 901 is enough to ask for an unpeg.
    rec("k").timerValue = 901; // the next tick reaches amber
    G.orderTicketSelected = cell;
    // Becomes null when the cell is deleted, which proves the deletion without touching the old
    // pointer.
    const QPointer<PeggedTicket> guard = cell;
    tap(centreOf(cell->bg));
    EXPECT_EQ(rec("k").orderStatus, oLib::OrderStatus::Live);
    EXPECT_TRUE(G.orderTicketSelected.isNull());
    oLib::doTimers(); // the tapped cell waits for its deletion; it must not unpeg again
    // The cell still exists, as its deletion waits for settle(), so a second tap can land on it.
    // It must not schedule another draw.
    tap(centreOf(cell->bg));
    settle();
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(gridTicketsFor("k"), 1);
    EXPECT_EQ(cellsFor("k"), 0);
}

TEST_F(PeggingTest, tapOnACellUnpegsWhateverModeIsArmedAndReleasesOnlyPeg)
{
    plat::director().registerScene("scenes.orders", [] { return std::make_unique<StandInScene>(); });
    goTo("scenes.orders");
    for (toolBar::Mode armed : {toolBar::Mode::Peg, toolBar::Mode::Finish, toolBar::Mode::Edit}) {
        const QString key = QString("k%1").arg(int(armed));
        PeggedTicket *cell = oLib::pegOrder(liveOrder(key));
        ASSERT_TRUE(cell);
        // A grid ticket, not the tapped cell, is made the selection, so the test can tell whether
        // the tap cleared it.
        OrderTicket *other = liveOrder(key + "-other");
        ASSERT_TRUE(other);
        toolBar::togglePressed(armed, true);
        G.orderTicketSelected = other;

        tap(centreOf(cell->bg));
        EXPECT_EQ(rec(key).orderStatus, oLib::OrderStatus::Live) << int(armed);
        // An armed Peg is released by the tap and the selection goes with it. Finish and Edit stay
        // pressed and keep the selection.
        const bool peg = armed == toolBar::Mode::Peg;
        EXPECT_EQ(toolBar::isPressed(armed), !peg) << int(armed);
        EXPECT_EQ(G.orderTicketSelected.isNull(), peg) << int(armed);
        settle();
        EXPECT_EQ(gridTicketsFor(key), 1) << int(armed);
        // Disarms the mode so that the next round starts with a single pressed button.
        toolBar::togglePressed(armed, false);
    }

    // The next ticket touched after the tap is not pegged by a PEG left armed.
    PeggedTicket *cell = oLib::pegOrder(liveOrder("tapped"));
    OrderTicket *next = liveOrder("next");
    toolBar::togglePressed(toolBar::Mode::Peg, true);
    tap(centreOf(cell->bg));
    // With Peg still armed this touch would peg the ticket, so the order staying Live shows that
    // the tap released it.
    oLib::selectTicket(next, oLib::RowCursor::Keep, toolBar::InputMethod::Touch);
    EXPECT_EQ(rec("next").orderStatus, oLib::OrderStatus::Live);
    EXPECT_EQ(cellsFor("next"), 0);
}

TEST_F(PeggingTest, timerUnpegsAtItsEnd)
{
    G.config.set("autoUnpegOnTimer", true);
    PeggedTicket *cell = oLib::pegOrder(liveOrder("k"));
    ASSERT_TRUE(cell);
    rec("k").timerValue = 1;
    oLib::doTimers(); // 0
    // Reaching 0 is not yet the end; the order goes back on the tick that takes the value below
    // it.
    EXPECT_EQ(rec("k").orderStatus, oLib::OrderStatus::Pegged);
    oLib::doTimers(); // below 0
    EXPECT_EQ(rec("k").orderStatus, oLib::OrderStatus::Live);
    settle();
    EXPECT_EQ(gridTicketsFor("k"), 1);
    EXPECT_EQ(cellsFor("k"), 0);
}

TEST_F(PeggingTest, dragOnACellScrollsTheBoardInsteadOfUnpegging)
{
    for (int i = 0; i < 30; ++i)
        oLib::pegOrder(liveOrder(QString("k%1").arg(i)));
    PeggedTicket *cell = oLib::findPeggedTicket("k0");
    ASSERT_TRUE(cell);
    plat::kit::ScrollView *view = G.pegBoard->scrollView;
    // A precondition: the 30 cells must overflow the view, or the drag would have nothing to
    // scroll.
    EXPECT_GT(view->scrollSize().height(), view->viewHeight());
    const QPointF from = centreOf(cell->bg);
    drag(from, from - QPointF(0, 40));
    EXPECT_EQ(rec("k0").orderStatus, oLib::OrderStatus::Pegged);
    // Scrolling down moves the content up, so the offset is negative.
    EXPECT_LT(view->contentOffset().y(), 0);

    // A wobble of a few pixels is still a tap.
    view->setContentOffset({0, 0});
    drag(from, from + QPointF(4, -6), 3);
    EXPECT_EQ(rec("k0").orderStatus, oLib::OrderStatus::Live);
}

TEST_F(PeggingTest, unpeggingWithoutAutoRefreshLeavesAGapForTheNextPeg)
{
    PeggedTicket *first = oLib::pegOrder(liveOrder("a"));
    PeggedTicket *second = oLib::pegOrder(liveOrder("b"));
    PeggedTicket *third = oLib::pegOrder(liveOrder("c"));
    // Copied before the unpeg, because the cell is on its way out afterwards.
    const QPointF secondPlace = second->pos();
    oLib::unpegOrder(second);
    EXPECT_EQ(G.pegIndex[1], "");
    EXPECT_EQ(G.pegIndex.size(), 100u);
    // The third cell keeps slot 3, two widths along plus the inset, although slot 2 is empty.
    EXPECT_EQ(third->pos(), QPointF(2 * cellWidth() + 1, 1));
    PeggedTicket *fourth = oLib::pegOrder(liveOrder("d"));
    EXPECT_EQ(G.pegIndex[1], "d");
    EXPECT_EQ(fourth->pos(), secondPlace);
    EXPECT_EQ(first->pos(), QPointF(1, 1));
}

TEST_F(PeggingTest, autoRefreshClosesTheGap)
{
    G.config.set("pegBoardAutoRefresh", true);
    PeggedTicket *first = oLib::pegOrder(liveOrder("a"));
    PeggedTicket *second = oLib::pegOrder(liveOrder("b"));
    PeggedTicket *third = oLib::pegOrder(liveOrder("c"));
    ASSERT_TRUE(first && second && third);
    oLib::unpegOrder(second);
    // Auto refresh removes the blanks altogether, so the list shrinks to the two keys left and the
    // next new key gets slot 3.
    EXPECT_EQ(G.pegIndex, (std::vector<QString>{"a", "c"}));
    // Cells placed by the refresh have no inset: "c" lands at exactly one width and "a" moves from
    // (1, 1) to (0, 0).
    EXPECT_EQ(third->pos(), QPointF(cellWidth(), 0));
    EXPECT_EQ(first->pos(), QPointF(0, 0));
    EXPECT_EQ(oLib::getPegSpace("e"), 3);
}

// The board's scroll area reaches exactly as far as its cells cover, as a
// fresh measure of every cell and its texts finds, through pegs, re-pegs and
// unpegs that close the gaps; scrolled to its end, the last cell is in view.
TEST_F(PeggingTest, boardScrollsToItsLastCellThroughPegsAndUnpegs)
{
    G.config.set("pegBoardAutoRefresh", true);
    plat::kit::ScrollView *view = G.pegBoard->scrollView;
    // Joins the extents of the content's children, mapped to its coordinates. The result is never
    // less than the view's height, the least a scroll area may have.
    const auto measuredHeight = [view] {
        QRectF cover;
        for (const QGraphicsItem *child : view->content()->childItems())
            cover |= child->mapRectToParent(plat::kit::itemExtent(child));
        return std::max(view->viewHeight(), cover.bottom());
    };
    const auto lastCellShowsAtTheEnd = [view] {
        // Far beyond any real end, so the view has to stop at its own limit. If the limit were too
        // short, the last cell would stay below the edge.
        view->setContentOffset(QPointF(0, -1e6));
        // Searches from the back for the last slot in use, since the list may end in blanks.
        const auto key = std::find_if(G.pegIndex.rbegin(), G.pegIndex.rend(), [](const QString &k) { return !k.isEmpty(); });
        const PeggedTicket *last = key == G.pegIndex.rend() ? nullptr : oLib::findPeggedTicket(*key);
        if (!last)
            return false;
        const QRectF cell = view->mapRectFromItem(last->bg, last->bg->rect());
        return cell.top() >= 0 && cell.bottom() <= view->viewHeight();
    };

    for (int i = 0; i < 30; ++i)
        oLib::pegOrder(liveOrder(QString("k%1").arg(i)));
    EXPECT_GT(view->scrollSize().height(), view->viewHeight());
    EXPECT_DOUBLE_EQ(view->scrollSize().height(), measuredHeight());
    EXPECT_TRUE(lastCellShowsAtTheEnd());

    // Replaces one cell in the middle of use; the old and new cell together must not stretch the
    // scroll area.
    oLib::pegOrder("k3", oLib::PegForm::Recreate);
    EXPECT_DOUBLE_EQ(view->scrollSize().height(), measuredHeight()) << "after a re-peg";
    EXPECT_TRUE(lastCellShowsAtTheEnd());

    // Leaves k0 to k9, so the scroll area has to shrink after each gap is closed.
    for (int i = 10; i < 30; ++i)
        oLib::unpegOrder(oLib::findPeggedTicket(QString("k%1").arg(i)));
    EXPECT_DOUBLE_EQ(view->scrollSize().height(), measuredHeight()) << "after the unpegs";
    EXPECT_TRUE(lastCellShowsAtTheEnd());
    // The end offset is view height minus scroll height: a view of 100 over 250 of content stops
    // at -150.
    EXPECT_DOUBLE_EQ(view->contentOffset().y(), view->viewHeight() - view->scrollSize().height())
        << "the board scrolls no further than its cells";
}

TEST_F(PeggingTest, recreatedCellKeepsARunningCountDownAndRestartsAModifier)
{
    oLib::pegOrder(liveOrder("plain"));
    oLib::pegOrder(liveOrder("pegFor"));
    // Set after the peg, so only the re-created cell can act on it.
    rec("pegFor").modifier = oLib::TicketModifier{"#PLVPEGFOR#", "15"};
    rec("plain").timerValue = 300;
    rec("pegFor").timerValue = 300;

    // The orders screen is rebuilt: a new board, slots freed, cells drawn again.
    plat::destroyItem(G.pegBoard);
    buildBoard();
    // The slots are blanked first so that the cells fill them again from 1, in the order they are
    // drawn.
    oLib::freePegSlots(100);
    PeggedTicket *plain = oLib::pegOrder("plain", oLib::PegForm::Recreate);
    PeggedTicket *pegFor = oLib::pegOrder("pegFor", oLib::PegForm::Recreate);
    ASSERT_TRUE(plain && pegFor);
    // Without a modifier the remaining 300 seconds go on as 05:00. The modifier starts afresh
    // instead, at 15 minutes, whatever was left.
    EXPECT_EQ(plain->timertxt->text(), "05:00");
    EXPECT_EQ(pegFor->timertxt->text(), "15:00");
    EXPECT_EQ(G.pegIndex[0], "plain");
    EXPECT_EQ(G.pegIndex[1], "pegFor");
    EXPECT_EQ(cellsFor("plain"), 1);
    EXPECT_EQ(rec("plain").orderStatus, oLib::OrderStatus::Pegged);

    // Counting up, a re-created cell starts at 0.
    G.config.set("pegtimersCountDown", false);
    plain = oLib::pegOrder("plain", oLib::PegForm::Recreate);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->timertxt->text(), "00:00");
    EXPECT_EQ(cellsFor("plain"), 1); // the earlier cell has gone
    EXPECT_EQ(std::count(G.pegIndex.begin(), G.pegIndex.end(), "plain"), 1);
}

TEST_F(PeggingTest, ordersThatCannotBePeggedAreRefused)
{
    OrderTicket *t = liveOrder("k");
    // The ticket was drawn while the order was Live, so the refusal has to come from the record's
    // status and not from the ticket.
    rec("k").orderStatus = oLib::OrderStatus::Finished;
    EXPECT_EQ(oLib::pegOrder(t), nullptr);
    EXPECT_EQ(rec("k").orderStatus, oLib::OrderStatus::Finished);
    liveOrder("live");
    // Recreate draws cells for orders that are already Pegged. A Live order and an unknown key
    // both give null.
    EXPECT_EQ(oLib::pegOrder("live", oLib::PegForm::Recreate), nullptr);
    EXPECT_EQ(oLib::pegOrder("missing", oLib::PegForm::Recreate), nullptr);
    // A refused order must not use up a slot: all 100 entries are still blank.
    EXPECT_EQ(std::count(G.pegIndex.begin(), G.pegIndex.end(), ""), 100);
}

TEST_F(PeggingTest, withoutABoardTheOrderIsPeggedAndDrawnLater)
{
    OrderTicket *t = liveOrder("k");
    plat::destroyItem(G.pegBoard);
    // Null does not mean a refusal here. The order is Pegged and holds slot 1, and only the cell
    // is lacking.
    EXPECT_EQ(oLib::pegOrder(t), nullptr);
    EXPECT_EQ(rec("k").orderStatus, oLib::OrderStatus::Pegged);
    EXPECT_EQ(G.pegIndex[0], "k");
    EXPECT_EQ(gridTicketsFor("k"), 0);
}

TEST_F(PeggingTest, leftoverCellOfAnOrderThatMovedOnOnlyGoes)
{
    PeggedTicket *cell = oLib::pegOrder(liveOrder("k"));
    // The status changes behind the cell's back. Unpegging then frees the slot and removes the
    // cell, but neither sets the order Live nor draws it.
    rec("k").orderStatus = oLib::OrderStatus::Finished;
    oLib::unpegOrder(cell);
    settle();
    EXPECT_EQ(rec("k").orderStatus, oLib::OrderStatus::Finished);
    EXPECT_EQ(G.pegIndex[0], "");
    EXPECT_EQ(gridTicketsFor("k"), 0);
    EXPECT_EQ(cellsFor("k"), 0);
}

} // namespace
