/*
 * Drives order timers through single steps and checks the value, colour, clock text, alert sound,
 * automatic finish and automatic unpeg that follow. Most tests set keys in G.config, put an order
 * into G.orderData with a hand-built ticket or peg cell, and then call oLib::doTimers() once for
 * each simulated second, so no real time has to pass. The settings come before the order, because
 * a new timer takes its direction from them when it is created. Results are read back from the
 * record, from the drawn items and from the list of started sounds. The TimerRules test calls the
 * decision function directly with plain values instead.
 */
#include "globals.h"
#include "modules/flib.h"
#include "modules/logging.h"
#include "modules/orderLib/grid.h"
#include "modules/orderLib/orderLib.h"
#include "modules/orderLib/pegboard.h"
#include "modules/orderLib/pegging.h"
#include "modules/orderLib/placement.h"
#include "modules/orderLib/ticket.h"
#include "modules/orderLib/timers.h"
#include "platform/kit/scrollview.h"
#include "platform/sound.h"
#include "platform/stage.h"
#include "support/fixture.h"
#include "support/ordersScreen.h"

#include <QPointer>

using namespace plvtest;
using oLib::TimerColour;

namespace {

// Gives a QColor for comparing with fillColor() and color() of drawn items. The record's
// timerColour is compared with the TimerColour constants directly and needs no conversion.
QColor colourOf(const TimerColour &c)
{
    return plat::rgbF(c[0], c[1], c[2], c[3]);
}

// The helpers below read G.orderScrollView and the tile sizes and search the order grid for space,
// so the grids are shown before the body of a test starts.
class TimerFixture : public PlatformTest {
protected:
    TimerFixture() : PlatformTest(Needs().orderGrid(1000, 700).quietConsole().sound().themeColours()) {}
    void SetUp() override
    {
        PlatformTest::SetUp();
        showGrids();
    }

    // A live order with a running timer and its ticket on the order grid,
    // drawn as the ticket builder draws it: a background and a timer text.
    oLib::OrderTicket *addTicket(const QString &key, qint64 value, oLib::OrderStatus status = oLib::OrderStatus::Live)
    {
        oLib::OrderRecord r;
        r.orderStatus = status;
        // The direction is fixed here from timersCountDown, so a test has to set that key before
        // it calls addTicket().
        r.timer = oLib::newCreateOrderTimer();
        r.timerValue = value;
        // The ticket link has to go on the stored record that insert() returns. Setting it on r
        // would change only the local copy.
        oLib::OrderRecord &rec = G.orderData.insert(key, r);
        auto *ticket = new oLib::OrderTicket(G.orderScrollView->content());
        ticket->orderInd = key;
        ticket->bg = new plat::RectItem(0, 0, G.tileWidth, G.tileHeight, ticket);
        ticket->bg->setFill(QColor(Qt::white));
        ticket->timertxt = new plat::TextItem(oLib::timerClockText(value, false), 12, ticket);
        ticket->timertxt->setPos(60, 2);
        // The result is dereferenced unchecked, so the grid must still have a free tile. Claiming
        // the tile straight away makes the next ticket take another place.
        const auto pos = oLib::getNextFreeSpace(1, status);
        oLib::claimTiles({*pos, 1, oLib::GridKind::Order});
        ticket->pos = *pos;
        rec.ticketObject = ticket;
        return ticket;
    }

    // A pegged order's cell on the peg board, with its peg timer.
    oLib::PeggedTicket *addPeggedCell(const QString &key, qint64 value)
    {
        // Only the first cell of a test has to build the board. Later cells join the board that is
        // already there, as in the unpeg test, which adds one cell for each of its rows.
        if (!G.pegBoard) {
            auto *board = new oLib::PegBoard(plat::stage().screenLayer());
            board->scrollView = new plat::kit::ScrollView(500, 100, board);
            G.pegBoard = board;
        }
        oLib::OrderRecord r;
        r.orderStatus = oLib::OrderStatus::Pegged;
        r.wasPegged = true;
        r.timer = oLib::newCreatePegTimer();
        r.timerValue = value;
        G.orderData.insert(key, r);
        oLib::getPegSpace(key);
        auto *cell = new oLib::PeggedTicket(G.pegBoard->scrollView->content());
        // The cell is tied to its order by this key alone. Unlike addTicket(), this helper sets no
        // ticketObject on the record.
        cell->orderInd = key;
        cell->bg = new plat::RectItem(0, 0, 80, 40, cell);
        cell->timertxt = new plat::TextItem(oLib::timerClockText(value, false), 9, cell);
        return cell;
    }

    // The key must be in the store, since the result of find() is dereferenced unchecked. The
    // reference is to the stored record, so tests also use it to change thresholds or to jump to a
    // value between steps.
    oLib::OrderRecord &record(const QString &key) { return *G.orderData.find(key); }

    // One doTimers() call moves each running timer by one, so tick(20) stands for twenty seconds
    // without any waiting.
    void tick(int seconds = 1)
    {
        for (int i = 0; i < seconds; ++i)
            oLib::doTimers();
    }

    // Counts the starts of the built-in alert file since the list was last cleared. Other sounds
    // are left out, so a test that wants silence otherwise must also compare the size of the whole
    // list.
    int alertsPlayed() const
    {
        int n = 0;
        for (const auto &s : sounds->starts)
            n += s.path.endsWith(QLatin1String("alert1.mp3")) ? 1 : 0;
        return n;
    }
};

// -- colours at the boundaries --

struct BoundaryCase {
    const char *edge;
    bool countDown;
    bool toTimerColours;
    qint64 before;                     // the value before the step
    std::optional<TimerColour> colour; // none: the colour it had stays
    bool alert;
    // GoogleTest calls this to print a parameter, so a failure shows the name of the edge and not
    // the raw bytes of the struct.
    friend void PrintTo(const BoundaryCase &c, std::ostream *os) { *os << c.edge; }
};

class TimerBoundaryTest : public TimerFixture, public ::testing::WithParamInterface<BoundaryCase> {};

// Takes exactly one step and checks the value it arrives at, not the one it left. Counting up from
// 899 reaches 900 and is still green, while counting up from 900 reaches 901 and is amber.
TEST_P(TimerBoundaryTest, stepTakesTheColourOfItsValue)
{
    const BoundaryCase &c = GetParam();
    G.config.set("timersCountDown", c.countDown);
    G.config.set("ticketToTimerColors", c.toTimerColours);
    oLib::OrderTicket *ticket = addTicket("k", c.before);
    // The colour of the step before, so that "keeps its colour" is visible.
    oLib::setTimerColour(ticket, oLib::kTimerAmber);
    // From here on the list holds only what the one step starts, which lets the alert count below
    // be exactly 0 or 1.
    sounds->starts.clear();

    tick();

    const qint64 after = c.before + (c.countDown ? -1 : 1);
    EXPECT_EQ(*record("k").timerValue, after);
    const TimerColour expected = c.colour.value_or(oLib::kTimerAmber);
    EXPECT_EQ(*record("k").timerColour, expected);
    // The timer colour goes to one of two places. With ticketToTimerColors it fills the background
    // and the text turns black to stay readable; without it the background keeps the white from
    // addTicket() and the text takes the colour.
    if (c.toTimerColours) {
        EXPECT_EQ(ticket->bg->fillColor(), colourOf(expected));
        EXPECT_EQ(ticket->timertxt->color(), QColor(Qt::black));
    } else {
        EXPECT_EQ(ticket->bg->fillColor(), QColor(Qt::white));
        EXPECT_EQ(ticket->timertxt->color(), colourOf(expected));
    }
    EXPECT_EQ(alertsPlayed(), c.alert ? 1 : 0);
    EXPECT_EQ(ticket->timertxt->text(), oLib::timerClockText(after, false));
}

// Builds twenty cases: ten edges, each with the colour on the background and on the text. Each
// start value is one step short of the value under test, so 1199 tests 1200. The neighbouring rows
// show that the alert belongs to one step only: it sounds on reaching 1200 but not 1201, and on
// reaching 0 but not -1.
std::vector<BoundaryCase> boundaryCases()
{
    std::vector<BoundaryCase> rows;
    for (bool toColours : {false, true}) {
        // Counting up with the defaults: amber above 900, red from 1200.
        rows.push_back({"upExactlyAtAmber", false, toColours, 899, oLib::kTimerGreen, false});
        rows.push_back({"upJustPastAmber", false, toColours, 900, oLib::kTimerAmber, false});
        rows.push_back({"upJustBeforeMax", false, toColours, 1198, oLib::kTimerAmber, false});
        rows.push_back({"upExactlyAtMax", false, toColours, 1199, oLib::kTimerRed, true});
        rows.push_back({"upPastMax", false, toColours, 1200, oLib::kTimerRed, false});
        // Counting down: green down to 900, amber to 1, unchanged at 0, red below.
        rows.push_back({"downExactlyAtAmber", true, toColours, 901, oLib::kTimerGreen, false});
        rows.push_back({"downJustPastAmber", true, toColours, 900, oLib::kTimerAmber, false});
        rows.push_back({"downLastSecond", true, toColours, 2, oLib::kTimerAmber, false});
        rows.push_back({"downExactlyAtZero", true, toColours, 1, std::nullopt, true});
        rows.push_back({"downBelowZero", true, toColours, 0, oLib::kTimerRed, false});
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Timers, TimerBoundaryTest, ::testing::ValuesIn(boundaryCases()),
                         [](const ::testing::TestParamInfo<BoundaryCase> &row) {
                             // Each edge appears twice in the list, and GoogleTest needs unique
                             // names within a suite, so the colour target is added as a suffix.
                             return std::string(row.param.edge)
                                 + (row.param.toTimerColours ? "_background" : "_timerText");
                         });

// -- per-order thresholds --

class TimerTest : public TimerFixture {};

TEST_F(TimerTest, ownThresholdsOfATimerModifier)
{
    // Counting down from a start of 600 is below the amber value at once.
    G.config.set("timersCountDown", true);
    addTicket("short", 600);
    // The step goes from 600 to 599, which is under the amber value of 900 although almost the
    // whole time of this order is left.
    record("short").maxTime = 600;
    tick();
    EXPECT_EQ(*record("short").timerColour, oLib::kTimerAmber);

    // Counting up, an amber time below zero is amber from the first second
    // and red from the order's own max.
    G.orderData.clear();
    G.config.set("timersCountDown", false);
    addTicket("up", 0);
    record("up").maxTime = 120;
    // The first step reaches 1, which is already above -780, so this order has no green phase at
    // all.
    record("up").amberTime = -780;
    tick();
    EXPECT_EQ(*record("up").timerColour, oLib::kTimerAmber);
    // Writing the value directly skips the long run in between. The next step reaches 120, this
    // order's own maximum, and gives red and the alert long before the default of 1200.
    record("up").timerValue = 119;
    tick();
    EXPECT_EQ(*record("up").timerColour, oLib::kTimerRed);
    // The count covers both halves of the test, so it also shows that the step to 599 made no
    // sound.
    EXPECT_EQ(alertsPlayed(), 1);
}

// -- the alert --

TEST_F(TimerTest, alertSoundsOnceAtTheMomentTimeIsUp)
{
    struct Row {
        const char *edge;
        bool countDown;
        qint64 start;
        int sound;
        int alerts;
    };
    // Each row passes its end at the tenth of twenty steps: 1190 goes on to 1210 and 10 goes on to
    // -10. The ten steps after the end prove that the alert isn't repeated. Sound 1 means silence,
    // and 42, which is not in the list, still gives the alert.
    for (const Row &r : {Row{"countingUp", false, 1190, 7, 1}, Row{"countingDown", true, 10, 7, 1},
                         Row{"soundSetToNone", false, 1190, 1, 0}, Row{"soundOutOfListIsTheBuiltInAlert", true, 10, 42, 1}}) {
        G.orderData.clear();
        sounds->starts.clear();
        sounds->finishAll();
        G.config.set("timersCountDown", r.countDown);
        G.config.set("selectedMaxTimeSound", r.sound);
        addTicket(r.edge, r.start);
        tick(20);
        // The size of the list shows that nothing else was started, and the next check shows that
        // the one sound was the alert file.
        EXPECT_EQ(int(sounds->starts.size()), r.alerts) << r.edge;
        EXPECT_EQ(alertsPlayed(), r.alerts) << r.edge;
    }
}

// -- automatic finish --

TEST_F(TimerTest, autoFinishAtTheMomentTimeIsUpKeepsTheLastRunningColour)
{
    struct Row {
        const char *edge;
        bool countDown;
        qint64 start;
        int stepsToFinish;
    };
    // Both rows end on their third step, 1197 at 1200 and 3 at 0. Two steps therefore bring them
    // to 1199 and 1, the last values at which the order is still live and amber.
    for (const Row &r : {Row{"countingUpAtMax", false, 1197, 3}, Row{"countingDownAtZero", true, 3, 3}}) {
        SCOPED_TRACE(r.edge);
        G.orderData.clear();
        G.config.set("timersCountDown", r.countDown);
        G.config.set("autoFinishOnTimer", true);
        // QPointer turns null when the ticket is destroyed, which is how the test sees that the
        // finish removed it.
        QPointer<oLib::OrderTicket> ticket = addTicket(r.edge, r.start);
        // Copied now because the ticket no longer exists when the tile is checked after the
        // finish.
        const oLib::GridPos pos = *ticket->pos;
        // Staff had another ticket selected; the finish leaves none.
        QPointer<oLib::OrderTicket> other = addTicket("other", 5000);
        // Stopped so that only the first ticket advances and can finish. This one has to survive
        // to show that the selection is cleared even when it points at a different ticket.
        record("other").timer->running = false;
        G.orderTicketSelected = other.data();

        tick(r.stepsToFinish - 1);
        EXPECT_EQ(record(r.edge).orderStatus, oLib::OrderStatus::Live);
        EXPECT_EQ(*record(r.edge).timerColour, oLib::kTimerAmber);

        // A finish replaces the running count in timerValue with the clock's epoch seconds. The
        // clock is set just before the finishing step, so the value expected below can't be
        // mistaken for a timer count.
        clock().setEpochStart(1800000000);
        tick();
        const oLib::OrderRecord &rec = record(r.edge);
        EXPECT_EQ(rec.orderStatus, oLib::OrderStatus::Finished);
        EXPECT_EQ(*rec.timerValue, clock().epochSeconds());
        EXPECT_FALSE(rec.timer->running);
        // An ordinary step to 1200 would turn the order red. The finishing step leaves the amber
        // of the step before, so the finished order keeps its last running colour.
        EXPECT_EQ(*rec.timerColour, oLib::kTimerAmber);
        EXPECT_TRUE(ticket.isNull());
        // The finish must also release the tile, or the place would stay blocked for new orders.
        EXPECT_FALSE(oLib::getTileState(pos.row, pos.col, oLib::OrderStatus::Live));
        EXPECT_TRUE(G.orderTicketSelected.isNull());
        ASSERT_TRUE(other);
        // The next row adds a ticket under the same key, so this one is removed first and two
        // tickets never share the order "other".
        plat::destroyItem(other);
    }
}

// The first order goes from 1 to 0 and its ticket is removed in the middle of the pass. The second
// must still get its step, from 500 to 499, and must not be skipped because the set of tickets
// changed.
TEST_F(TimerTest, secondTicketStillAdvancesInThePassThatFinishesTheFirst)
{
    G.config.set("timersCountDown", true);
    G.config.set("autoFinishOnTimer", true);
    addTicket("first", 1);
    addTicket("second", 500);
    tick();
    EXPECT_EQ(record("first").orderStatus, oLib::OrderStatus::Finished);
    EXPECT_EQ(*record("second").timerValue, 499);
}

TEST_F(TimerTest, archiveTicketsAndStoppedTimersDoNotTick)
{
    addTicket("stopped", 100);
    record("stopped").timer->running = false;
    oLib::OrderRecord finished;
    finished.orderStatus = oLib::OrderStatus::Finished;
    finished.timer = oLib::newCreateOrderTimer();
    // For a finished order timerValue is a point in time, not a count. A step would falsify the
    // finish time, even though the timer here is still marked as running.
    finished.timerValue = 1700000000;
    G.orderData.insert("archived", finished);
    auto *onArchive = new oLib::OrderTicket(G.recallScrollView->content());
    onArchive->orderInd = "archived";
    tick(3);
    EXPECT_EQ(*record("stopped").timerValue, 100);
    EXPECT_EQ(*record("archived").timerValue, 1700000000);
}

// -- automatic unpeg --

TEST_F(TimerTest, autoUnpegAtItsMoment)
{
    struct Row {
        const char *edge;
        bool countDown;
        bool atAmber;
        qint64 start;
        qint64 unpeggedAt; // the value of the step that unpegs
    };
    // Unpegging at amber includes the amber value itself: 903 counting down and 896 counting up
    // both unpeg on reaching 900. Without it, counting up ends at 1200, but counting down passes
    // zero and unpegs at -1. A start already below amber, such as 300, unpegs on its first step.
    for (const Row &r : {Row{"downAfterZero", true, false, 3, -1}, Row{"downAtAmber", true, true, 903, 900},
                         Row{"downStartingBelowAmber", true, true, 300, 299}, Row{"upAtMax", false, false, 1196, 1200},
                         Row{"upAtAmber", false, true, 896, 900}}) {
        SCOPED_TRACE(r.edge);
        G.orderData.clear();
        sounds->starts.clear();
        G.config.set("pegtimersCountDown", r.countDown);
        G.config.set("autoUnpegOnTimer", true);
        G.config.set("unpegAtAmber", r.atAmber);
        QPointer<oLib::PeggedTicket> cell = addPeggedCell(r.edge, r.start);
        int steps = 0;
        // The cell is destroyed when its order is unpegged, which ends the loop. The limit of 20
        // keeps a peg that never ends from hanging the test; the longest row needs four steps.
        while (cell && steps < 20) {
            tick();
            ++steps;
        }
        ASSERT_TRUE(cell.isNull());
        EXPECT_EQ(steps, std::abs(r.unpeggedAt - r.start));
        EXPECT_EQ(record(r.edge).orderStatus, oLib::OrderStatus::Live);
        // The order is live again, so its key must no longer take up a place in the peg index.
        EXPECT_EQ(std::count(G.pegIndex.begin(), G.pegIndex.end(), QString::fromLatin1(r.edge)), 0);
    }
}

TEST_F(TimerTest, peggedCellTakesColoursAsItsOwnSettingSays)
{
    G.config.set("pegtimersCountDown", false);
    // Set on purpose to show that this key, meant for tickets on the order grid, has no effect on
    // a peg cell: only the text turns red.
    G.config.set("ticketToTimerColors", true);
    oLib::PeggedTicket *cell = addPeggedCell("p", 1199);
    tick();
    EXPECT_EQ(*record("p").timerColour, oLib::kTimerRed);
    EXPECT_EQ(cell->timertxt->color(), colourOf(oLib::kTimerRed));

    // The change reaches the existing cell with the next step, without building the cell again.
    // The value goes from 1200 to 1201 and stays red, so only the place of the colour changes.
    G.config.set("peggedTicketToTimerColors", true);
    tick();
    EXPECT_EQ(cell->bg->fillColor(), colourOf(oLib::kTimerRed));
    EXPECT_EQ(cell->timertxt->color(), QColor(Qt::black));
}

// -- the clock text --

TEST_F(TimerTest, hoursShownOrDroppedAsDisplayHoursSays)
{
    G.config.set("timersCountDown", true);
    struct Row {
        const char *edge;
        bool hours;
        qint64 before;
        const char *shown;
    };
    // Each start is one above the value shown. 3663 becomes 3662, which is 1 hour, 1 minute and 2
    // seconds. Without hours the hour is left out and not turned into minutes, so the text is
    // 01:02 and not 61:02. Zero is 00:00 under both settings.
    for (const Row &r : {Row{"twentyMinutes", false, 1201, "20:00"}, Row{"twentyMinutesWithHours", true, 1201, "00:20:00"},
                         Row{"hoursDropped", false, 3663, "01:02"}, Row{"hoursShown", true, 3663, "01:01:02"},
                         Row{"zeroWithHours", true, 1, "00:00"}, Row{"zeroWithoutHours", false, 1, "00:00"}}) {
        G.orderData.clear();
        G.config.set("displayHours", r.hours);
        oLib::OrderTicket *ticket = addTicket(r.edge, r.before);
        tick();
        EXPECT_EQ(ticket->timertxt->text(), QString::fromLatin1(r.shown)) << r.edge;
    }
}

TEST_F(TimerTest, firstNegativeValueMovesTheTextLeftOnce)
{
    G.config.set("timersCountDown", true);
    oLib::OrderTicket *ticket = addTicket("neg", 1);
    const double x0 = ticket->timertxt->x();
    tick();
    EXPECT_EQ(ticket->timertxt->text(), "00:00");
    EXPECT_DOUBLE_EQ(ticket->timertxt->x(), x0);
    // The right edge is the fixed point: the minus sign makes the text wider, so its left edge has
    // to move by that width for the digits to stay in place.
    const double right = ticket->timertxt->x() + ticket->timertxt->width();
    tick();
    EXPECT_EQ(ticket->timertxt->text(), "-00:01");
    EXPECT_LT(ticket->timertxt->x(), x0);
    // The digits stay where they were.
    EXPECT_NEAR(ticket->timertxt->x() + ticket->timertxt->width(), right, 0.5);
    EXPECT_TRUE(record("neg").timer->isNegative);
    const double moved = ticket->timertxt->x();
    // Five more negative steps, from -1 to -6, must not shift the text again, or it would creep to
    // the left every second.
    tick(5);
    EXPECT_EQ(ticket->timertxt->text(), "-00:06");
    EXPECT_DOUBLE_EQ(ticket->timertxt->x(), moved);
}

TEST_F(TimerTest, countUpPegTimerFromBelowZeroShowsTheDistanceToZero)
{
    G.config.set("pegtimersCountDown", false);
    oLib::PeggedTicket *cell = addPeggedCell("defer", -3);
    const double x0 = cell->timertxt->x();
    tick();
    EXPECT_EQ(cell->timertxt->text(), "-00:02");
    const double moved = cell->timertxt->x();
    EXPECT_LT(moved, x0);
    tick(2);
    // At zero the minus sign goes, but the text stays at its shifted position and does not jump
    // back.
    EXPECT_EQ(cell->timertxt->text(), "00:00");
    EXPECT_DOUBLE_EQ(cell->timertxt->x(), moved);
}

// The rules of one step, called with settings of their own: no grid, no
// ticket and no `config`.
TEST(TimerRules, stepDecidesFromTheValueTheThresholdsAndTheSettingsGiven)
{
    using oLib::OrderStatus;
    using oLib::TimerAction;
    using oLib::TimerDirection;
    oLib::TimerSettings s;
    // Stands in for the maximum when an order has none of its own, as in the row
    // upWithoutMaxTakesTheStartValue.
    s.timerStartValue = 600;
    s.autoFinishOnTimer = true;
    s.autoUnpegOnTimer = true;
    s.unpegAtAmber = true;
    // The first value is the maximum and the second the amber time. Leaving out the maximum in the
    // next one tests the start value when counting up; counting down ends at zero anyway.
    const oLib::TimerThresholds up{600, 300};
    const oLib::TimerThresholds down{std::nullopt, 300};
    struct Row {
        const char *edge;
        TimerDirection direction;
        OrderStatus status;
        qint64 value;
        oLib::TimerThresholds thresholds;
        TimerAction action;
        std::optional<TimerColour> colour;
        bool alert;
    };
    // The value passed in is the one after the step. At exactly 300 counting up, the colour is
    // still green but a pegged order already unpegs, so the two rules treat the same edge
    // differently. The action and the alert differ too: at -1 the decision is still to finish, but
    // the alert belongs to 0 alone.
    const Row rows[] = {
        {"upBelowAmberIsGreen", TimerDirection::Up, OrderStatus::Live, 300, up, TimerAction::None, oLib::kTimerGreen,
         false},
        {"upAtMaxFinishesAndAlerts", TimerDirection::Up, OrderStatus::Recalled, 600, up, TimerAction::Finish,
         oLib::kTimerRed, true},
        {"upPeggedAtAmberUnpegs", TimerDirection::Up, OrderStatus::Pegged, 300, up, TimerAction::Unpeg,
         oLib::kTimerGreen, false},
        {"upWithoutMaxTakesTheStartValue", TimerDirection::Up, OrderStatus::Live, 600, down, TimerAction::Finish,
         oLib::kTimerRed, true},
        {"downAboveAmberIsGreen", TimerDirection::Down, OrderStatus::Live, 301, down, TimerAction::None,
         oLib::kTimerGreen, false},
        {"downAtZeroFinishesKeepsItsColourAndAlerts", TimerDirection::Down, OrderStatus::Live, 0, down,
         TimerAction::Finish, std::nullopt, true},
        {"downBelowZeroIsRed", TimerDirection::Down, OrderStatus::Live, -1, down, TimerAction::Finish, oLib::kTimerRed,
         false},
        {"finishedOrderHasNoStep", TimerDirection::Up, OrderStatus::Finished, 600, up, TimerAction::None, std::nullopt,
         false},
        {"anotherStatusHasNoStep", TimerDirection::Down, OrderStatus::Other, 0, down, TimerAction::None, std::nullopt,
         false},
    };
    for (const Row &r : rows) {
        const oLib::TimerDecision d = oLib::decideTimerStep(r.direction, r.status, r.value, r.thresholds, s);
        EXPECT_EQ(d.action, r.action) << r.edge;
        EXPECT_EQ(d.colour, r.colour) << r.edge;
        EXPECT_EQ(d.alert, r.alert) << r.edge;
    }

    // Only these two switches go off. Automatic unpegging stays on, so a pegged order passes 300
    // without action and still unpegs at its maximum of 600, while a live order at 600 simply runs
    // on.
    s.autoFinishOnTimer = false;
    s.unpegAtAmber = false;
    EXPECT_EQ(oLib::decideTimerStep(TimerDirection::Up, OrderStatus::Live, 600, up, s).action, TimerAction::None);
    EXPECT_EQ(oLib::decideTimerStep(TimerDirection::Up, OrderStatus::Pegged, 300, up, s).action, TimerAction::None)
        << "without unpegging at amber the peg runs to its end";
    EXPECT_EQ(oLib::decideTimerStep(TimerDirection::Up, OrderStatus::Pegged, 600, up, s).action, TimerAction::Unpeg);
}

TEST_F(TimerTest, newTimersTakeTheirDirectionFromTheSettings)
{
    // The two keys get opposite values, so a timer that read the wrong one would come out with the
    // wrong direction.
    G.config.set("timersCountDown", false);
    G.config.set("pegtimersCountDown", true);
    const oLib::OrderTimer order = oLib::newCreateOrderTimer();
    const oLib::OrderTimer peg = oLib::newCreatePegTimer();
    EXPECT_TRUE(order.increase && !order.decrease && order.running && !order.isNegative);
    EXPECT_TRUE(peg.decrease && !peg.increase && peg.running);
}

} // namespace
