// The bump bar's ticket and row cursors on the virtual clock: tickets chosen
// by number in tens mode and in direct entry, walked by number across the
// grid and the peg board, rows walked round, and the armed modes and press
// keys acting on the ticket chosen. Keys are those of the horizontal layout.

#include "globals.h"
#include "modules/flib.h"
#include "modules/inputDevice.h"
#include "modules/logging.h"
#include "modules/orderLib/orderLib.h"
#include "modules/orderLib/grid.h"
#include "modules/orderLib/pegboard.h"
#include "modules/orderLib/pegging.h"
#include "modules/orderLib/ticket.h"
#include "modules/orderLib/ticketList.h"
#include "modules/toolbar/toolbar.h"
#include "platform/input.h"
#include "platform/kit/listview.h"
#include "platform/kit/scrollview.h"
#include "platform/scene.h"
#include "platform/sound.h"
#include "platform/stage.h"
#include "scenes/sceneRegistry.h"
#include "support/fixture.h"
#include "support/ordersScreen.h"

#include <QCoreApplication>

using namespace plvtest;
using oLib::OrderTicket;
using oLib::PeggedTicket;
using toolBar::Mode;

namespace {

// Compared with the name the director reports, to tell which screen a key has led to.
const QString kOrders = QStringLiteral("scenes.orders");
const QString kArchive = QStringLiteral("scenes.archive");

// The horizontal bar's keys: the key that enters each NUM value, and the
// key of each other action.
QString numKey(int value)
{
    // Indexed by the NUM value, 1 to 10, with an unused entry at 0. Value 3 is the key 5, and
    // value 10 is the key 2. The index is not checked, so callers must stay within the table.
    static const char *const keys[] = {"", "9", "7", "5", "3", "1", "0", "8", "6", "4", "2"};
    return QString::fromLatin1(keys[value]);
}
// The first six move the cursor or clear the selection. The last four act on the chosen ticket,
// and where nothing is chosen they may arm a mode or change the screen.
const QString kUp = "g", kDown = "h", kLeft = "j", kRight = "f", kHome = "i", kEnd = "e", kHold = "a",
              kServe = "b", kPeg = "c", kRecall = "d";

// Fixture with both grids, the peg board and the toolbar in place, driven by key events on the
// virtual clock. Results are read from the global selection, the order records and the list
// parameters.
class CursorTest : public PlatformTest {
protected:
    CursorTest()
        : PlatformTest(Needs()
                           .content(480, 320)
                           .window({960, 640})
                           .config({{"horizontalMode", false}, {"columns", 4}, {"rows", 3}})
                           .quietConsole()
                           .sound()
                           .standIns({scenes::kOrders, scenes::kArchive, scenes::kNewSetup})
                           .toolbar())
    {
    }
    void SetUp() override
    {
        PlatformTest::SetUp();
        // The grids and the peg board must exist before a test makes or pegs a ticket. The orders
        // screen is entered last, since the cursor's behaviour depends on the screen shown.
        showGrids();
        G.pegBoard = oLib::createPegBoard(plat::stage().screenLayer());
        inputDevices::start();
        goTo(scenes::kOrders);
    }

    // An order with three lines whose ticket shows `number`, drawn on the
    // grid its status belongs to.
    OrderTicket *ticket(int number, oLib::OrderStatus status = oLib::OrderStatus::Live)
    {
        // Zero-padded hexadecimal, so every number has a distinct key of 32 digits.
        const QString key = QStringLiteral("%1").arg(number, 32, 16, QLatin1Char('0'));
        oLib::OrderRecord r;
        r.orderStatus = status;
        r.checkNumber = QString::number(number);
        r.receivedTime = clock().epochSeconds() - 300;
        r.ticketNumber = number;
        r.items = {item("Burger", "2"), item("Chips", "1"), item("Cola", "3")};
        if (status == oLib::OrderStatus::Finished) {
            // For a finished order this is set to an epoch time: one minute ago, four minutes
            // after the order was received.
            r.timerValue = clock().epochSeconds() - 60;
            r.wasPegged = true;
        }
        G.orderData.insert(key, r);
        oLib::TicketOptions o;
        o.index = key;
        return oLib::createOrderTicket(o, oLib::FinishedPrint::Skip);
    }
    // The order is first created live on the grid and then pegged, so its status and its record
    // are changed by the real pegging code. Tests advance the clock by 150 ms afterwards, before
    // they send keys.
    PeggedTicket *pegged(int number) { return oLib::pegOrder(ticket(number)); }

    // Passes no time between down and up or after them, so a test can look at a state that lasts
    // only some milliseconds.
    static void tap(const QString &key)
    {
        plat::input().dispatchKey({key, QStringLiteral("down")});
        plat::input().dispatchKey({key, QStringLiteral("up")});
    }
    // A key, then the time until the next one.
    void key(const QString &k, qint64 thenMs = 10)
    {
        tap(k);
        advance(thenMs);
    }

    // The selection may be a grid ticket or a pegged cell, two types that each hold their own key.
    // A null pointer fails both casts and gives an empty key.
    static QString keyOf(QGraphicsObject *o)
    {
        if (auto *t = qobject_cast<OrderTicket *>(o))
            return t->orderInd;
        if (auto *c = qobject_cast<PeggedTicket *>(o))
            return c->orderInd;
        return {};
    }
    // The number of the selected ticket; 0 when nothing is selected.
    static int selected()
    {
        // No record is stored under the empty key, so no selection ends as 0. A selected order
        // without a number gives -1, which keeps the two apart.
        const oLib::OrderRecord *r = G.orderData.find(keyOf(G.orderTicketSelected));
        return r ? r->ticketNumber.value_or(-1) : 0;
    }
    // Searches the records and not the grids, so it still answers after the ticket has been
    // finished, pegged or recalled and its item replaced.
    static std::optional<oLib::OrderStatus> statusOf(int number)
    {
        for (const auto &[key, r] : G.orderData)
            if (r.ticketNumber == number)
                return r.orderStatus;
        return std::nullopt;
    }
    // The colour a person sees at the left end of row `index` of the
    // ticket's item list, which must be drawn.
    static QColor rowColourSeen(OrderTicket *t, int index)
    {
        plat::kit::ListRow *row = t->orderScrollView->rowAt(index);
        if (!row)
            return {};
        const QRectF r = row->bg()->mapRectToScene(row->bg()->rect());
        // The stand-in screens leave the archive grid over the order grid.
        G.recallScrollView->setVisible(false);
        // The archive grid is hidden only for this one picture and then shown again, so later
        // steps see the screen as it was.
        const QImage img = renderStage({960, 640});
        G.recallScrollView->setVisible(true);
        return colourAtContent(img, QPointF(r.left() + 6, r.center().y()));
    }
    // The positions of the rows marked as the cursor row in the selected
    // ticket's list.
    static std::vector<int> markedRows()
    {
        // Walks all rows, not just the one expected, so a mark left behind on an old row shows up
        // as a second entry. A pegged cell has no list and gives an empty result.
        std::vector<int> rows;
        auto *t = qobject_cast<OrderTicket *>(G.orderTicketSelected.data());
        oLib::TicketList *list = t ? t->orderScrollView.data() : nullptr;
        for (int i = 1; list && i <= list->rowCount(); ++i)
            if (list->params(i)->selected)
                rows.push_back(i);
        return rows;
    }
};

// One key and the ticket selected afterwards (0: none).
struct NumStep {
    // The NUM value, turned into a key by numKey. It is not the ticket number, which may be built
    // from several steps.
    int value;
    // Time let pass after the key and before the selection is checked.
    qint64 thenMs;
    int selects;
};
// One number typed step by step. The selection carries over from step to step, so a step may
// expect the ticket chosen before it.
struct NumCase {
    const char *name;
    bool direct;
    std::vector<NumStep> steps;
};

void PrintTo(const NumCase &c, std::ostream *os)
{
    *os << c.name;
}

// In tens mode each 10 adds ten and selects at once, and the next digit completes the number: 10,
// 10, 5 goes through 10 and 20 to 25. A pause of 2000 ms drops the tens, so 3 then means 3. In
// direct mode digits are joined and nothing is chosen until 2000 ms after the last: 1, 2 gives 12,
// while 1, 2, 9 gives 129, which no ticket has. Value 10 counts as the digit 0 there.
const NumCase kNumCases[] = {
    {"tensTenThenThreeChoosesTenAtOnceThenThirteen", false, {{10, 500, 10}, {3, 10, 13}}},
    {"tensTwoTensThenFiveEndOnTwentyFive", false, {{10, 10, 10}, {10, 1900, 20}, {5, 10, 25}}},
    {"tensAPauseOfTwoSecondsResetsTheTens", false, {{10, 2000, 10}, {3, 10, 3}}},
    {"tensTheTimerRestartsWithEachTen", false, {{10, 1500, 10}, {10, 1500, 20}, {5, 10, 25}}},
    {"tensADigitEndsTheTens", false, {{10, 10, 10}, {3, 10, 13}, {3, 10, 3}}},
    {"tensNoSuchTicketLeavesTheSelection", false, {{3, 10, 3}, {9, 10, 3}}},
    {"directEachDigitWithinTwoSecondsExtendsTheNumber", true, {{1, 1999, 0}, {2, 1999, 0}, {9, 2000, 0}}},
    {"directDigitsCommitTwoSecondsLater", true, {{1, 1000, 0}, {2, 2000, 12}}},
    {"directZeroThenSevenChoosesSeven", true, {{10, 500, 0}, {7, 2000, 7}}},
    {"directTenIsTheDigitZero", true, {{1, 10, 0}, {10, 2000, 10}}},
    {"directNoSuchTicketLeavesTheSelection", true, {{3, 2000, 3}, {9, 2000, 3}}},
};

class NumberEntry : public CursorTest, public ::testing::WithParamInterface<NumCase> {};

} // namespace

TEST_P(NumberEntry, choosesTheTicketByItsNumber)
{
    const NumCase &c = GetParam();
    G.config.set("bumpBarDirectNumberEntry", c.direct);
    // There is no ticket 9 or 129, which the cases about unknown numbers rely on.
    for (int n : {3, 7, 10, 12, 13, 20, 25})
        ASSERT_TRUE(ticket(n));
    int step = 0;
    for (const NumStep &s : c.steps) {
        SCOPED_TRACE(++step);
        // The clock moves on by thenMs inside key, so the check that follows sees the state at the
        // end of the pause.
        key(numKey(s.value), s.thenMs);
        EXPECT_EQ(selected(), s.selects);
    }
    // The case that types 129 ends with nothing selected and has no cursor row to check.
    if (selected() > 0) {
        EXPECT_EQ(markedRows(), std::vector<int>{1}) << "a chosen ticket's cursor row is row 1";
        EXPECT_EQ(G.selectedRowCount, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Cursor, NumberEntry, ::testing::ValuesIn(kNumCases),
                         [](const ::testing::TestParamInfo<NumCase> &i) { return std::string(i.param.name); });

TEST_F(CursorTest, numSetsTheDirectEntrySettingWhenItIsMissing)
{
    G.config.remove("bumpBarDirectNumberEntry");
    ticket(3);
    // Ticket 3 is chosen within 10 ms, which only tens mode does. Direct entry would still be
    // waiting for more digits.
    key(numKey(3));
    EXPECT_EQ(G.config.value("bumpBarDirectNumberEntry"), QJsonValue(false));
    EXPECT_EQ(selected(), 3);
}

TEST_F(CursorTest, moveLeftAndRightWalkTicketNumbersAcrossTheGridAndThePegBoard)
{
    ticket(3);
    ticket(7);
    // Number 5 is on the peg board between 3 and 7 on the grid, so walking in order means changing
    // between the two at every step but the wrap.
    ASSERT_TRUE(pegged(5));
    advance(150);

    key(kRight);
    EXPECT_EQ(selected(), 7) << "with nothing selected RIGHT starts at the highest";
    // Starting from 7, RIGHT wraps to 3 and climbs through 5 to 7. LEFT goes down through 5 to 3,
    // wraps to 7 and stops on the pegged 5, where the checks below need it.
    const std::vector<std::pair<QString, int>> walk{{kRight, 3}, {kRight, 5}, {kRight, 7}, {kLeft, 5},
                                                    {kLeft, 3},  {kLeft, 7},  {kLeft, 5}};
    for (const auto &[k, number] : walk) {
        key(k);
        EXPECT_EQ(selected(), number) << k.toStdString();
    }
    ASSERT_TRUE(qobject_cast<PeggedTicket *>(G.orderTicketSelected.data()));
    key(kUp);
    key(kDown);
    EXPECT_EQ(selected(), 5) << "UP and DOWN on a pegged cell leave it selected";

    // END clears the selection, so the next LEFT starts afresh and does not continue from 5.
    key(kEnd);
    EXPECT_EQ(selected(), 0);
    key(kLeft);
    EXPECT_EQ(selected(), 3) << "with nothing selected LEFT starts at the lowest";
    key(kLeft);
    EXPECT_EQ(selected(), 7);
}

TEST_F(CursorTest, withPeggingOffThePegBoardIsNotSearched)
{
    ticket(3);
    ASSERT_TRUE(pegged(5));
    advance(150);
    // Switched off only after the ticket is pegged, so its cell is still on the board. If the
    // board were searched, RIGHT would begin at 5, the highest number.
    G.config.set("peggingEnabled", false);
    key(kRight);
    EXPECT_EQ(selected(), 3);
    key(kRight);
    EXPECT_EQ(selected(), 3) << "the only ticket wraps to itself";
    EXPECT_EQ(markedRows(), std::vector<int>{1});
}

TEST_F(CursorTest, upAndDownWalkTheRowsRoundAndNothingWithoutASelection)
{
    ticket(3);
    key(kUp);
    key(kDown);
    EXPECT_EQ(selected(), 0);

    key(numKey(3));
    auto *t = qobject_cast<OrderTicket *>(G.orderTicketSelected.data());
    ASSERT_TRUE(t && t->orderScrollView);
    // The walk below needs three rows at least, and the wrap is checked against the list's own
    // count.
    const int rows = t->orderScrollView->rowCount();
    ASSERT_GE(rows, 3);
    // Choosing the ticket put the cursor on row 1, so UP wraps to the last row and DOWN returns to
    // row 1. The walk ends on row 2, which the colour checks and HOME start from.
    const std::vector<std::pair<QString, int>> walk{{kUp, rows}, {kDown, 1}, {kDown, 2}, {kDown, 3}, {kUp, 2}};
    for (const auto &[k, row] : walk) {
        key(k);
        EXPECT_EQ(G.selectedRowCount, row) << k.toStdString();
        EXPECT_EQ(markedRows(), std::vector<int>{row}) << k.toStdString();
    }
    EXPECT_EQ(selected(), 3);
    EXPECT_TRUE(near(rowColourSeen(t, 2), Qt::yellow, 40)) << "the cursor row is drawn yellow";
    EXPECT_FALSE(near(rowColourSeen(t, 1), Qt::yellow, 40));

    // Ticket 3 is the only one, so HOME selects it again. The cursor row is reset even though the
    // selection stays the same.
    key(kHome);
    EXPECT_EQ(markedRows(), std::vector<int>{1}) << "HOME takes the cursor back to row 1";
    EXPECT_EQ(selected(), 3);
}

TEST_F(CursorTest, anArmedModeActsOnTheTicketChosenNext)
{
    ticket(1);
    ticket(2);
    ticket(4);
    // With no ticket chosen, the mode waits and is used up by the next choice, which also leaves
    // nothing selected.
    key(kServe);
    EXPECT_TRUE(toolBar::isPressed(Mode::Finish)) << "SERVE with nothing selected stays armed";
    EXPECT_EQ(statusOf(2), oLib::OrderStatus::Live);
    key(numKey(2));
    EXPECT_EQ(statusOf(2), oLib::OrderStatus::Finished);
    EXPECT_FALSE(toolBar::isPressed(Mode::Finish));
    EXPECT_EQ(selected(), 0);

    // Ticket 2 is finished by now, so the lowest number left on the grid is 1.
    key(kServe);
    key(kHome);
    EXPECT_EQ(statusOf(1), oLib::OrderStatus::Finished) << "HOME chooses the lowest number";

    key(kPeg);
    EXPECT_TRUE(toolBar::isPressed(Mode::Peg));
    // Only ticket 4 is still live, so RIGHT chooses it. The longer wait gives the pegging time to
    // finish.
    key(kRight, 150);
    EXPECT_EQ(statusOf(4), oLib::OrderStatus::Pegged);
    EXPECT_FALSE(toolBar::isPressed(Mode::Peg));

    key(kPeg);
    // The grid has no live ticket left, so the search can only find the pegged cell of 4. The same
    // armed mode that pegged it now puts it back.
    key(kLeft, 150);
    EXPECT_EQ(statusOf(4), oLib::OrderStatus::Live) << "PEG armed unpegs the pegged cell chosen next";
}

TEST_F(CursorTest, serveFinishesTheSelectedTicketAtOnce)
{
    ticket(6);
    key(numKey(6));
    // Here the ticket comes first and the key second, so the mode does its work within the key
    // press and is not left armed.
    key(kServe);
    EXPECT_EQ(statusOf(6), oLib::OrderStatus::Finished);
    EXPECT_FALSE(toolBar::isPressed(Mode::Finish));
}

TEST_F(CursorTest, holdMarksTheCursorRowAsEditedThroughEditModeForFiftyMs)
{
    ticket(3);
    key(numKey(3));
    key(kDown);
    // Uses tap so that no time passes before the check that edit mode is on. It ends by itself 50
    // ms later.
    tap(kHold);
    EXPECT_TRUE(toolBar::isPressed(Mode::Edit));
    advance(50);
    EXPECT_FALSE(toolBar::isPressed(Mode::Edit));
    auto *t = qobject_cast<OrderTicket *>(G.orderTicketSelected.data());
    ASSERT_TRUE(t && t->orderScrollView);
    EXPECT_TRUE(t->orderScrollView->params(2)->edited);
    EXPECT_FALSE(t->orderScrollView->params(1)->edited);
    // The cursor is on row 2, which is items[1], as rows count from 1.
    EXPECT_TRUE(G.orderData.find(t->orderInd)->items[1].highlightColor.has_value());

    key(kEnd);
    EXPECT_EQ(selected(), 0);
    // The ticket still stands on the grid after END, so its list can be asked whether the mark is
    // gone.
    EXPECT_FALSE(t->orderScrollView->params(2)->selected) << "END unmarks the cursor row";
    tap(kHold);
    EXPECT_FALSE(toolBar::isPressed(Mode::Edit)) << "HOLD with nothing selected does nothing";
}

TEST_F(CursorTest, recallGoesToTheArchiveWhereItRecallsTheTicketChosen)
{
    ticket(2);
    ticket(8, oLib::OrderStatus::Finished);
    key(kRecall);
    EXPECT_EQ(plat::director().currentName(), kArchive);
    // Ticket 2 is live and so belongs to the order grid, which is not searched while the archive
    // is shown.
    key(numKey(2));
    EXPECT_EQ(selected(), 0) << "the archive search covers the finished tickets only";
    key(kHold);
    EXPECT_FALSE(toolBar::isPressed(Mode::Edit)) << "HOLD does nothing on the archive screen";
    key(numKey(8));
    EXPECT_EQ(selected(), 8);
    // RECALL depends on the selection: with a finished ticket chosen it brings the order back, and
    // without one it switches between the two screens, as the next steps show.
    key(kRecall);
    EXPECT_EQ(statusOf(8), oLib::OrderStatus::Recalled);

    key(kRecall);
    EXPECT_EQ(plat::director().currentName(), kOrders) << "RECALL with nothing selected returns to the orders";
    key(kRecall);
    EXPECT_EQ(plat::director().currentName(), kArchive);
    key(kHome);
    EXPECT_EQ(plat::director().currentName(), kOrders) << "HOME off the orders screen returns there";
    EXPECT_EQ(selected(), 0);
}

TEST_F(CursorTest, onScreensWithoutTicketsTheCursorFindsNothing)
{
    ticket(3);
    // Ticket 3 still exists on its grid, so what stops the search is the current screen and not a
    // lack of tickets.
    goTo("scenes.newSetup");
    for (const QString &k : {numKey(3), kLeft, kRight})
        key(k);
    EXPECT_EQ(selected(), 0);
    EXPECT_EQ(inputDevices::findTicket(3), nullptr);
}

// Plain functions on numbers, so neither stage nor fixture is needed.
TEST(TicketSearch, byDirective)
{
    using inputDevices::Directive;
    // Unsorted, with 3 twice and with 0 and 9999 as the ends of the accepted span. The expected
    // picks are positions in this vector, not ticket numbers.
    const std::vector<int> numbers{7, 3, 12, 3, 9999, 0};
    const struct {
        const char *edge;
        int number;
        Directive directive;
        // Empty when nothing fits: Next and Prev do not wrap here, so the walk that goes round has
        // to ask again with Lowest or Highest.
        std::optional<size_t> pick;
    } rows[] = {
        {"lowestTakesTheFirstOfEqualNumbers", 1, Directive::Lowest, 5},
        {"highestSkipsNothingBelowTheSpan", 1, Directive::Highest, 4},
        {"exactTakesTheFirst", 3, Directive::Exact, 1},
        {"exactWithoutAMatch", 4, Directive::Exact, std::nullopt},
        {"nextIsTheNextHigher", 3, Directive::Next, 0},
        {"nextFromTheHighest", 9999, Directive::Next, std::nullopt},
        {"prevIsTheNextLower", 7, Directive::Prev, 1},
        {"prevFromTheLowest", 0, Directive::Prev, std::nullopt},
        {"prevSkipsItself", 12, Directive::Prev, 0},
    };
    for (const auto &r : rows)
        EXPECT_EQ(inputDevices::pickTicketNumber(numbers, r.number, r.directive), r.pick) << r.edge;
    // Numbers outside 0 to 9999 are passed over, even when they are the only ones there.
    EXPECT_EQ(inputDevices::pickTicketNumber({10000}, 1, Directive::Lowest), std::nullopt);
    EXPECT_EQ(inputDevices::pickTicketNumber({-2}, 1, Directive::Highest), std::nullopt);

    // Grid 3 and peg board 5 both found.
    EXPECT_TRUE(inputDevices::gridFindWins(3, 5, Directive::Next));
    // Going upwards, the smaller of the two finds is the nearer one, so grid 3 beats peg board 5.
    // Going downwards, the larger one wins.
    EXPECT_TRUE(inputDevices::gridFindWins(3, 5, Directive::Lowest));
    EXPECT_FALSE(inputDevices::gridFindWins(3, 5, Directive::Prev));
    EXPECT_FALSE(inputDevices::gridFindWins(3, 5, Directive::Highest));
    EXPECT_FALSE(inputDevices::gridFindWins(5, 5, Directive::Exact));
    EXPECT_FALSE(inputDevices::gridFindWins(4, 4, Directive::Next)) << "equal numbers go to the peg board";
}
