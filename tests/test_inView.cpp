// Tickets out of the visible part of the order grid draw no rows and leave
// their timer text as it stands; what a person sees once they come into
// view is what a ticket that stood in view all along shows. The row cursor
// and the edit groups walk rows that were never drawn.

#include "globals.h"
#include "modules/inputDevice.h"
#include "modules/orderLib/grid.h"
#include "modules/orderLib/inView.h"
#include "modules/orderLib/orderLib.h"
#include "modules/orderLib/ticket.h"
#include "modules/orderLib/ticketList.h"
#include "modules/orderLib/timers.h"
#include "modules/toolbar/toolbar.h"
#include "platform/input.h"
#include "platform/kit/listview.h"
#include "platform/kit/scrollview.h"
#include "platform/stage.h"
#include "scenes/sceneRegistry.h"
#include "support/fixture.h"

using namespace plvtest;
using oLib::OrderTicket;

namespace {

// Fixture with a grid of 4 columns by 3 rows, small enough that twenty one-tile tickets run past
// its visible part. Tests move a ticket in or out of view by scrolling the grid, never by hiding
// it directly.
class InViewTest : public PlatformTest {
protected:
    InViewTest()
        : PlatformTest(Needs()
                           .content(480, 320)
                           .window({960, 640})
                           .config({{"horizontalMode", false}, {"columns", 4}, {"rows", 3}})
                           .quietConsole()
                           .sound()
                           .standIns({scenes::kOrders, scenes::kArchive})
                           .toolbar())
    {
    }
    void SetUp() override
    {
        PlatformTest::SetUp();
        // The grid has to stand in G before a test makes tickets, since they are laid out on it.
        // Input starts before the orders screen is entered, so keys sent by a test reach the row
        // cursor there.
        G.orderScrollView = oLib::createScrollGrid({}, {}, oLib::GridKind::Order);
        G.orderScrollView->setParentItem(plat::stage().screenLayer());
        inputDevices::start();
        goTo(scenes::kOrders);
    }

    // A live order whose ticket shows `number`, `length` tiles long.
    OrderTicket *ticket(int number, std::vector<oLib::OrderItem> items = {}, int length = 1)
    {
        // The number as 32 hexadecimal digits padded with zeros, so ticket 20 gets a key ending in
        // 14. Each number therefore has its own key.
        const QString key = QStringLiteral("%1").arg(number, 32, 16, QLatin1Char('0'));
        oLib::OrderRecord r;
        r.orderStatus = oLib::OrderStatus::Live;
        r.checkNumber = QString::number(number);
        // Received at the present moment, so the timer starts from zero and the number of doTimers
        // calls alone sets what it shows.
        r.receivedTime = clock().epochSeconds();
        r.ticketNumber = number;
        r.items = items.empty() ? std::vector<oLib::OrderItem>{item("Burger", "2"), item("Chips", "1")} : items;
        // The record goes in first because createOrderTicket is handed only the key, not the order
        // itself.
        G.orderData.insert(key, r);
        oLib::TicketOptions o;
        o.index = key;
        o.length = length;
        return oLib::createOrderTicket(o, oLib::FinishedPrint::Skip);
    }
    // A table of `n` dishes, "Dish 1" to "Dish n".
    static std::vector<oLib::OrderItem> dishes(int n)
    {
        std::vector<oLib::OrderItem> out;
        for (int i = 1; i <= n; ++i)
            out.push_back(item(QStringLiteral("Dish %1").arg(i), QStringLiteral("1")));
        return out;
    }
    // Scrolls the grid so that the ticket stands at its top.
    static void scrollGridTo(const OrderTicket *t) { G.orderScrollView->setContentOffset(QPointF(0, -t->y())); }

    static void key(const QString &k)
    {
        // Down and up go out at the same instant of the virtual clock. Callers advance the clock
        // themselves before they look at the result.
        plat::input().dispatchKey({k, QStringLiteral("down")});
        plat::input().dispatchKey({k, QStringLiteral("up")});
    }
    // The colour a person sees at the left end of a drawn row.
    static QColor rowColourSeen(OrderTicket *t, int index)
    {
        // A row that is not drawn has no row object. The invalid colour returned then matches no
        // real one.
        plat::kit::ListRow *row = t->orderScrollView->rowAt(index);
        if (!row)
            return {};
        // Sampled 6 units in from the left edge at mid height, from the rendered picture and not
        // from the row's own fill property.
        const QRectF r = row->bg()->mapRectToScene(row->bg()->rect());
        return colourAtContent(renderStage({960, 640}), QPointF(r.left() + 6, r.center().y()));
    }
};

// What a person sees of a ticket's timer.
struct TimerLook {
    QString text;
    QColor ink;
    QColor background;
    double textX = 0; // from the ticket's left edge
};
TimerLook lookOf(const OrderTicket *t)
{
    // Read from the ticket's items, not from the order record, because the two may differ while
    // the ticket is out of view.
    return {t->timertxt->text(), t->timertxt->color(), t->bg->fillColor(), t->timertxt->x()};
}

// One timer setup. seconds is the number of doTimers calls, one per second counted, and shows is
// the text expected on the ticket that stays in view.
struct TimerCase {
    const char *name;
    bool countDown;
    bool toTimerColours;
    int seconds;
    const char *shows;
};
// Found by GoogleTest through the parameter's type, so failures print the case name and not the
// raw bytes of the struct.
void PrintTo(const TimerCase &c, std::ostream *os)
{
    *os << c.name;
}

class InViewTimerTest : public InViewTest, public ::testing::WithParamInterface<TimerCase> {};

} // namespace

TEST_P(InViewTimerTest, aTicketBroughtIntoViewShowsWhatATicketInViewAllAlongShows)
{
    const TimerCase &c = GetParam();
    // Both settings are in place before the first ticket exists, so the two tickets compared are
    // created and updated under the same rules.
    G.config.set("timersCountDown", c.countDown);
    G.config.set("ticketToTimerColors", c.toTimerColours);
    std::vector<OrderTicket *> tickets;
    // Twenty tickets need five rows of four, and the grid shows three, so the last one starts out
    // of view. The two assertions below confirm this, since the comparison would mean nothing
    // otherwise.
    for (int n = 1; n <= 20; ++n)
        tickets.push_back(ticket(n));
    OrderTicket *shown = tickets.front();
    OrderTicket *away = tickets.back();
    ASSERT_TRUE(oLib::ticketInView(shown));
    ASSERT_FALSE(oLib::ticketInView(away)) << "the last ticket stands below the part of the grid in view";
    // Kept from before the first tick, to show later that the hidden ticket's text was not
    // touched.
    const TimerLook start = lookOf(away);

    // The virtual clock stands still here. The timers advance by the number of calls.
    for (int s = 0; s < c.seconds; ++s)
        oLib::doTimers();
    const TimerLook expected = lookOf(shown);
    EXPECT_EQ(expected.text, QString::fromLatin1(c.shows));
    // The record has to keep counting while the ticket is hidden, because the look is rebuilt from
    // it when the ticket comes into view.
    const oLib::OrderRecord &record = *G.orderData.find(away->orderInd);
    EXPECT_EQ(record.timerValue, G.orderData.find(shown->orderInd)->timerValue) << "the order went on counting";
    EXPECT_EQ(record.timerColour, G.orderData.find(shown->orderInd)->timerColour);
    EXPECT_FALSE(away->isVisible());
    EXPECT_EQ(away->timertxt->text(), start.text) << "out of view the text is left as it stands";

    // Scrolling alone must bring the ticket up to date. No tick runs between this and the checks.
    scrollGridTo(away);
    ASSERT_TRUE(oLib::ticketInView(away));
    EXPECT_TRUE(away->isVisible());
    const TimerLook seen = lookOf(away);
    EXPECT_EQ(seen.text, expected.text);
    EXPECT_EQ(seen.ink, expected.ink);
    EXPECT_EQ(seen.background, expected.background);
    // The text shifts left to make room for the minus sign. A ticket that was hidden when its time
    // ran out still has to make that shift, exactly once.
    EXPECT_DOUBLE_EQ(seen.textX, expected.textX) << "moved left for the \"-\" as often as the one in view";
    EXPECT_TRUE(stageShowsText(expected.text));

    oLib::doTimers();
    EXPECT_EQ(lookOf(away).textX, expected.textX) << "the move is made once";
}

// The limit works out at 1200 seconds. Counting down, 301 ticks leave 899, shown as 14:59, and
// 1205 ticks give 5 seconds below zero, shown as -00:05. Counting up, 1201 ticks show 20:01, one
// second past the limit.
INSTANTIATE_TEST_SUITE_P(Timers, InViewTimerTest,
                         ::testing::Values(TimerCase{"downAmberText", true, false, 301, "14:59"},
                                           TimerCase{"downBelowZeroText", true, false, 1205, "-00:05"},
                                           TimerCase{"downAmberBackground", true, true, 301, "14:59"},
                                           TimerCase{"downBelowZeroBackground", true, true, 1205, "-00:05"},
                                           TimerCase{"upPastMaxText", false, false, 1201, "20:01"}),
                         [](const ::testing::TestParamInfo<TimerCase> &row) { return std::string(row.param.name); });

TEST_F(InViewTest, aTicketOutOfViewDrawsNoRowsUntilItComesIntoView)
{
    std::vector<OrderTicket *> tickets;
    for (int n = 1; n <= 20; ++n)
        tickets.push_back(ticket(n));
    OrderTicket *away = tickets.back();
    ASSERT_FALSE(oLib::ticketInView(away));
    EXPECT_TRUE(away->orderScrollView->drawnRows().empty());
    EXPECT_EQ(away->orderScrollView->rowCount(), 2) << "its rows are all there, only not drawn";
    EXPECT_FALSE(tickets.front()->orderScrollView->drawnRows().empty());

    scrollGridTo(away);
    // Rows are numbered from 1, so these are the ticket's two default items.
    EXPECT_EQ(away->orderScrollView->drawnRows(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(stageShowsText(QStringLiteral("2  Burger")));
    EXPECT_TRUE(tickets.front()->orderScrollView->drawnRows().empty()) << "the first ticket has left the view";
}

TEST_F(InViewTest, aLongTicketScrolledShowsTheRowsItHasScrolledTo)
{
    // Three tiles are still too short for sixty rows, so part of the list stays undrawn.
    OrderTicket *t = ticket(3, dishes(60), 3);
    oLib::TicketList *list = t->orderScrollView;
    ASSERT_EQ(list->rowCount(), 60);
    const std::vector<int> drawn = list->drawnRows();
    ASSERT_FALSE(drawn.empty());
    EXPECT_LT(drawn.back(), 60) << "only the rows in view are drawn";
    EXPECT_TRUE(stageShowsText(QStringLiteral("1  Dish 1")));
    EXPECT_FALSE(stageShowsText(QStringLiteral("1  Dish 40")));

    // Row 40 lands at the top, and the newly drawn rows are there at once, with no time passed.
    list->scrollToIndex(40, 0);
    EXPECT_EQ(list->drawnRows().front(), 40);
    EXPECT_TRUE(stageShowsText(QStringLiteral("1  Dish 40")));
    EXPECT_TRUE(stageShowsText(QStringLiteral("1  Dish 41")));
    EXPECT_FALSE(stageShowsText(QStringLiteral("1  Dish 1")));
}

TEST_F(InViewTest, theRowCursorGoesRoundToALastRowNeverDrawn)
{
    OrderTicket *t = ticket(3, dishes(60), 3);
    oLib::TicketList *list = t->orderScrollView;
    key(QStringLiteral("5")); // ticket 3 on the horizontal bar
    advance(10);
    ASSERT_EQ(G.orderTicketSelected.data(), t);
    // Row 60 has no row object yet, so the cursor has to find it through the list's row count and
    // parameters.
    ASSERT_EQ(list->rowAt(60), nullptr);

    key(QStringLiteral("g")); // up from row 1
    advance(10);
    EXPECT_EQ(G.selectedRowCount, 60);
    // The mark lives in the row's parameters, which exist for undrawn rows too. A row object made
    // later takes its colour from them.
    EXPECT_TRUE(list->params(60)->selected);
    EXPECT_FALSE(list->params(1)->selected);
    ASSERT_NE(list->rowAt(60), nullptr) << "the list has scrolled to the cursor row";
    EXPECT_TRUE(near(rowColourSeen(t, 60), Qt::yellow, 40));

    key(QStringLiteral("h")); // down, round to row 1
    advance(10);
    EXPECT_EQ(G.selectedRowCount, 1);
    EXPECT_TRUE(list->params(1)->selected);
    EXPECT_FALSE(list->params(60)->selected);
}

TEST_F(InViewTest, anEditGroupMarksItsRowsBeyondTheDrawnOnes)
{
    std::vector<oLib::OrderItem> items{item("Steak", "1")};
    // The dish opens a group that takes in the condiments after it: Steak is row 1, the forty
    // extras are rows 2 to 41, and Salad in row 42 is outside.
    items.front().hasCondiments = true;
    for (int i = 1; i <= 40; ++i) {
        oLib::OrderItem c = item(QStringLiteral("Extra %1").arg(i), QStringLiteral("1"));
        c.condiment = true;
        items.push_back(c);
    }
    items.push_back(item("Salad", "1"));
    OrderTicket *t = ticket(3, items, 3);
    oLib::TicketList *list = t->orderScrollView;
    ASSERT_EQ(list->rowCount(), 42);
    key(QStringLiteral("5"));
    advance(10);
    ASSERT_EQ(G.orderTicketSelected.data(), t);
    ASSERT_EQ(list->rowAt(41), nullptr) << "the group runs past the rows drawn";

    key(QStringLiteral("a")); // HOLD: the cursor row through edit mode
    // Long enough for the edit mode that HOLD switches on to have ended.
    advance(100);
    const oLib::OrderRecord &record = *G.orderData.find(t->orderInd);
    // Rows count from 1 and items from 0, so row 41 is items[40]. The mark must reach both the
    // list's parameters and the stored order.
    for (int row = 1; row <= 41; ++row) {
        EXPECT_TRUE(list->params(row)->edited) << "row " << row;
        EXPECT_TRUE(record.items[size_t(row - 1)].highlightColor.has_value()) << "item " << row - 1;
    }
    EXPECT_FALSE(list->params(42)->edited) << "the next item ends the group";
    EXPECT_FALSE(record.items[41].highlightColor.has_value());

    list->scrollToIndex(41, 0);
    // The record keeps the colour without its leading #, which QColor needs to read it as a
    // hexadecimal value.
    const QColor edit(QLatin1Char('#') + *record.items[40].highlightColor);
    EXPECT_TRUE(near(rowColourSeen(t, 41), edit, 40)) << "the row drawn later shows its edit colour";
    EXPECT_FALSE(near(rowColourSeen(t, 42), edit, 40));
}
