/*
 * Checks how a modifier, a type such as #PLVTIMER# with a text parameter, changes an order's
 * timer, its peg timer and its arrival. The table tests build an OrderRecord by hand, set G.config
 * and call the oLib functions; the ArrivingModifier tests send XML through oLib::processXML and
 * look at the stored record, its ticket and the toolbar. Settings are read from G.config by
 * ModifierSettings::fromConfig(), so a test sets its values before that call. Messages are looked
 * up in G.PTDEBUGLOG, which keeps growing within a test unless it is cleared.
 */
#include "globals.h"
#include "modules/flib.h"
#include "modules/logging.h"
#include "modules/orderLib/grid.h"
#include "modules/orderLib/modifiers.h"
#include "modules/orderLib/orderLib.h"
#include "modules/orderLib/ticket.h"
#include "modules/orderLib/ticketList.h"
#include "modules/toolbar/toolbar.h"
#include "platform/kit/scrollview.h"
#include "platform/scene.h"
#include "platform/stage.h"
#include "support/fixture.h"


using namespace plvtest;
using oLib::OrderRecord;
using oLib::OrderTicket;
using oLib::TicketModifier;

namespace {

// Base of the table fixtures and of the arrival fixture, so that all of them search the log and
// build records in the same way.
class ModifierFixture : public PlatformTest {
protected:
    ModifierFixture() : PlatformTest(Needs().quietConsole().themeColours()) {}
    // Looks for the text as part of a line, so a caller can leave out whatever surrounds a
    // message. It tells neither how often nor in which order lines came, and a line from an
    // earlier step of the same test satisfies it too.
    bool logged(const QString &text) const
    {
        for (const QString &line : G.PTDEBUGLOG)
            if (line.contains(text))
                return true;
        return false;
    }
    // Sets only the status and the modifier. The times stay as a new record has them, which lets a
    // test tell a modifier that was applied from one that was passed over.
    static OrderRecord withModifier(const QString &type, const QString &param)
    {
        OrderRecord r;
        r.orderStatus = oLib::OrderStatus::Live;
        r.modifier = TicketModifier{type, param};
        return r;
    }
};

struct TimerCase {
    const char *name;
    QString type;
    // Minutes, as text from the order message. Fractions count, so "1.5" gives 90 seconds; "ten",
    // "-5" and "1e300" are refused, and "1440", one day or 86400 seconds, is still taken.
    QString param;
    bool countDown;
    bool wasPegged;
    bool ignore;
    // Seconds. Unset means the modifier was passed over and the order keeps to the configured
    // 1200.
    std::optional<qint64> maxTime;
    // Seconds, expected only when counting up: the maximum less the default 900. Ten minutes give
    // 600 - 900 = -300, a point already passed when the clock starts at 0.
    std::optional<qint64> amberTime;
    // Counting down starts at maxTime, or at 1200 when that is unset; counting up starts at 0.
    qint64 startValue;
};

class TimerModifier : public ModifierFixture, public ::testing::WithParamInterface<TimerCase> {};

// Runs the two steps in the order they depend on: applyTimerModifiers sets maxTime and amberTime,
// and startTimerValue then picks the start from them. A one-shot modifier on an order that was
// pegged before falls back to the normal values, so "5" gives 1200 there instead of 300.
TEST_P(TimerModifier, setsTheOrdersOwnTimes)
{
    const TimerCase &c = GetParam();
    G.config.set("timersCountDown", c.countDown);
    G.config.set("ignoreModifiers", c.ignore);
    OrderRecord r = withModifier(c.type, c.param);
    if (c.wasPegged)
        r.wasPegged = true;
    oLib::applyTimerModifiers(r, oLib::ModifierSettings::fromConfig());
    oLib::startTimerValue(r, oLib::ModifierSettings::fromConfig());
    EXPECT_EQ(r.maxTime, c.maxTime);
    EXPECT_EQ(r.amberTime, c.amberTime);
    EXPECT_EQ(r.timerValue, c.startValue);
}

// Defaults: timerStartValue 1200, timerAmberValue 900.
INSTANTIATE_TEST_SUITE_P(
    Table, TimerModifier,
    ::testing::Values(
        TimerCase{"timerCountingDownStartsAtItsMinutes", "#PLVTIMER#", "10", true, false, false, 600, std::nullopt, 600},
        TimerCase{"timerCountingUpIsAmberFromTheStart", "#PLVTIMER#", "10", false, false, false, 600, -300, 0},
        TimerCase{"timerAfterAPegStillApplies", "#PLVTIMER#", "10", true, true, false, 600, std::nullopt, 600},
        TimerCase{"fractionOfAMinute", "#PLVTIMER#", "1.5", true, false, false, 90, std::nullopt, 90},
        TimerCase{"oneShotFirstTicket", "#PLVTIMEROS#", "5", true, false, false, 300, std::nullopt, 300},
        TimerCase{"oneShotAfterPegCountingDown", "#PLVTIMEROS#", "5", true, true, false, 1200, std::nullopt, 1200},
        TimerCase{"oneShotAfterPegCountingUp", "#PLVTIMEROS#", "5", false, true, false, 1200, 900, 0},
        TimerCase{"ignoredModifierKeepsTheNormalTimer", "#PLVTIMER#", "10", true, false, true, std::nullopt,
                  std::nullopt, 1200},
        TimerCase{"parameterThatIsNoNumberChangesNothing", "#PLVTIMER#", "ten", true, false, false, std::nullopt,
                  std::nullopt, 1200},
        TimerCase{"pegModifierLeavesTheTimerAlone", "#PLVPEGFOR#", "10", true, false, false, std::nullopt,
                  std::nullopt, 1200},
        // A record read back from a backup may carry any parameter.
        TimerCase{"oneDayIsTheLongest", "#PLVTIMER#", "1440", true, false, false, 86400, std::nullopt, 86400},
        TimerCase{"hugeParameterChangesNothing", "#PLVTIMER#", "1e300", true, false, false, std::nullopt,
                  std::nullopt, 1200},
        TimerCase{"hugeParameterCountingUpChangesNothing", "#PLVTIMER#", "1e300", false, false, false, std::nullopt,
                  std::nullopt, 0},
        TimerCase{"negativeParameterChangesNothing", "#PLVTIMEROS#", "-5", true, false, false, std::nullopt,
                  std::nullopt, 1200}),
    [](const ::testing::TestParamInfo<TimerCase> &p) { return std::string(p.param.name); });

// The maximum is set again to 600, but a timer that already has a value keeps it. Without that
// rule a redraw would put a clock standing at 412 back to its full ten minutes.
TEST_F(ModifierFixture, runningTimerValueIsKeptWhenTheTicketIsDrawnAgain)
{
    OrderRecord r = withModifier("#PLVTIMER#", "10");
    r.timerValue = 412;
    oLib::applyTimerModifiers(r, oLib::ModifierSettings::fromConfig());
    oLib::startTimerValue(r, oLib::ModifierSettings::fromConfig());
    EXPECT_EQ(r.maxTime, 600);
    EXPECT_EQ(r.timerValue, 412);
}

// The one-shot type acts on an order's first ticket and not after a peg. Both records write to the
// same log, which needs no clearing between them because the two messages differ in their last
// word.
TEST_F(ModifierFixture, oneShotLogsWhetherItActs)
{
    OrderRecord first = withModifier("#PLVTIMEROS#", "5");
    oLib::applyTimerModifiers(first, oLib::ModifierSettings::fromConfig());
    EXPECT_TRUE(logged("----- ONE SHOT Modified order timer found -----"));
    OrderRecord pegged = withModifier("#PLVTIMEROS#", "5");
    pegged.wasPegged = true;
    oLib::applyTimerModifiers(pegged, oLib::ModifierSettings::fromConfig());
    EXPECT_TRUE(logged("----- ONE SHOT Modified order timer IGNORED -----"));
}

struct PegCase {
    const char *name;
    bool countDown;
    // Honoured only when counting up. A #PLVPEGFOR# of 15 counting down still gives 900 with this
    // set, while an ignored #PLVDEFERFOR# counting up starts at 0.
    bool ignore;
    // Unset leaves the record without a modifier, and param is then not used.
    std::optional<QString> type;
    QString param;
    // Value of a peg timer that was already running when its cell is made again. It is kept only
    // without a modifier: 345 stays 345, but becomes 900 with #PLVPEGFOR# 15.
    std::optional<qint64> running;
    // Seconds. Counting down, #PLVPEGFOR# 15 gives 15 * 60 = 900 and #PLVDEFERFOR# 10 gives 1200 +
    // 600 = 1800. Counting up, the same two start at 1200 - 900 = 300 and 0 - 600 = -600, so that
    // 1200 is reached after the same time.
    qint64 expected;
};

class PegTimer : public ModifierFixture, public ::testing::WithParamInterface<PegCase> {};

// A zero depends on the type and the direction: #PLVPEGFOR# 0 counting up starts at 0 and not at
// 1200 - 0, whereas #PLVDEFERFOR# 0 counting down counts as a modifier and restarts a cell at 1200
// despite its running 345.
TEST_P(PegTimer, startsWhereTheModifierSays)
{
    const PegCase &c = GetParam();
    G.config.set("pegtimersCountDown", c.countDown);
    G.config.set("ignoreModifiers", c.ignore);
    OrderRecord r;
    r.orderStatus = oLib::OrderStatus::Pegged;
    if (c.type)
        r.modifier = TicketModifier{*c.type, c.param};
    EXPECT_EQ(oLib::pegTimerStartValue(r, oLib::ModifierSettings::fromConfig(), c.running), c.expected);
}

// Defaults: pegtimerStartValue 1200.
INSTANTIATE_TEST_SUITE_P(
    Table, PegTimer,
    ::testing::Values(
        PegCase{"downPegForRunsItsMinutes", true, false, "#PLVPEGFOR#", "15", std::nullopt, 900},
        PegCase{"downDeferForAddsToThePegTime", true, false, "#PLVDEFERFOR#", "10", std::nullopt, 1800},
        PegCase{"downWithoutModifier", true, false, std::nullopt, "", std::nullopt, 1200},
        PegCase{"downRecreatedKeepsItsValue", true, false, std::nullopt, "", 345, 345},
        PegCase{"downRecreatedWithModifierStartsAgain", true, false, "#PLVPEGFOR#", "15", 345, 900},
        PegCase{"downActsDespiteIgnore", true, true, "#PLVPEGFOR#", "15", std::nullopt, 900},
        PegCase{"upPegForIsOverridden", false, false, "#PLVPEGFOR#", "15", std::nullopt, 300},
        PegCase{"upDeferForStartsBelowZero", false, false, "#PLVDEFERFOR#", "10", std::nullopt, -600},
        PegCase{"upIgnoredStartsAtZero", false, true, "#PLVDEFERFOR#", "10", std::nullopt, 0},
        PegCase{"upWithoutModifier", false, false, std::nullopt, "", std::nullopt, 0},
        PegCase{"upTimerModifierIsNoPegModifier", false, false, "#PLVTIMER#", "10", std::nullopt, 0},
        PegCase{"downParameterThatIsNoNumber", true, false, "#PLVPEGFOR#", "soon", std::nullopt, 1200},
        PegCase{"downPegForBeyondADay", true, false, "#PLVPEGFOR#", "1e17", std::nullopt, 1200},
        PegCase{"upPegForOfZeroIsNoModifier", false, false, "#PLVPEGFOR#", "0", std::nullopt, 0},
        PegCase{"downDeferForOfZeroRestartsARecreatedCell", true, false, "#PLVDEFERFOR#", "0", 345, 1200},
        PegCase{"upDeferForBelowZeroIsNoModifier", false, false, "#PLVDEFERFOR#", "-5", std::nullopt, 0}),
    [](const ::testing::TestParamInfo<PegCase> &p) { return std::string(p.param.name); });

// Unpegging must take away a peg modifier, or it would still be on the order afterwards. A timer
// modifier has nothing to do with the peg and has to survive.
TEST_F(ModifierFixture, unpegDropsOnlyPegModifiersAndOnlyWhenNotIgnored)
{
    OrderRecord peg = withModifier("#PLVPEGFOR#", "3");
    oLib::removePegModifier(peg, oLib::ModifierSettings::fromConfig());
    EXPECT_FALSE(peg.modifier.has_value());
    EXPECT_TRUE(logged("Removing PLVPEGFOR modifier..."));

    OrderRecord defer = withModifier("#PLVDEFERFOR#", "3");
    oLib::removePegModifier(defer, oLib::ModifierSettings::fromConfig());
    EXPECT_FALSE(defer.modifier.has_value());
    EXPECT_TRUE(logged("Removing PLVDEFERFOR modifier..."));

    OrderRecord timer = withModifier("#PLVTIMER#", "3");
    oLib::removePegModifier(timer, oLib::ModifierSettings::fromConfig());
    EXPECT_TRUE(timer.modifier.has_value());

    // Set last, because it changes the settings for each fromConfig() call that follows.
    G.config.set("ignoreModifiers", true);
    OrderRecord kept = withModifier("#PLVPEGFOR#", "3");
    oLib::removePegModifier(kept, oLib::ModifierSettings::fromConfig());
    EXPECT_TRUE(kept.modifier.has_value());
}

// Orders arriving through the intake onto a grid, on a screen of choice.
class ArrivingModifier : public ModifierFixture {
protected:
    // The grid is placed before an order can arrive. Bare scenes are enough here, since the tests
    // only need to choose which screen is the current one.
    void SetUp() override
    {
        ModifierFixture::SetUp();
        placeOrderGrid();
        for (const char *name : {"scenes.orders", "scenes.archive"})
            plat::director().registerScene(name, [] { return std::make_unique<plat::Scene>(); });
    }
    void showScreen(const QString &name) { plat::director().change(name, 0, {}); }

    // Finds the new order by comparing the keys of G.orderData before and after the intake. The
    // result is null if no key was added, so callers check it first. The pointer leads into
    // G.orderData and the caller doesn't own it.
    OrderRecord *arrive(const QString &document)
    {
        const QStringList before = G.orderData.keys();
        oLib::processXML(document, oLib::OrderSource::Demo);
        for (const QString &key : G.orderData.keys())
            if (!before.contains(key))
                return G.orderData.find(key);
        return nullptr;
    }
    // Gives null when the order has no ticket or the object is of another class. The record itself
    // must not be null.
    static OrderTicket *ticketOf(OrderRecord *r) { return qobject_cast<OrderTicket *>(r->ticketObject.data()); }
};

TEST_F(ArrivingModifier, timerModifierSetsTheClockOfTheNewTicket)
{
    OrderRecord *r = arrive(orderFile("modifier-timer.xml"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->maxTime, 900);
    ASSERT_NE(ticketOf(r), nullptr);
    ASSERT_TRUE(ticketOf(r)->timertxt);
    EXPECT_EQ(ticketOf(r)->timertxt->text(), "15:00");
    // The value may follow the message after a tab or after a space; either form passes.
    EXPECT_TRUE(logged("Actioning 'Set Timer' with value:\t15") || logged("Actioning 'Set Timer' with value: 15"));
}

// The same document as in the test before, now with the clock running up. The modifier moves the
// amber point along with the maximum instead of leaving it at the default 900.
TEST_F(ArrivingModifier, timerModifierCountingUpStartsAtZeroWithItsAmber)
{
    G.config.set("timersCountDown", false);
    OrderRecord *r = arrive(orderFile("modifier-timer.xml"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->amberTime, 0); // 900 - 900
    ASSERT_TRUE(r->timer.has_value());
    EXPECT_TRUE(r->timer->increase);
    EXPECT_EQ(ticketOf(r)->timertxt->text(), "00:00");
}

// With modifiers ignored no maximum is stored, and the ticket shows the configured 1200 seconds as
// 20:00.
TEST_F(ArrivingModifier, ignoredTimerModifierLeavesTheNormalStart)
{
    G.config.set("ignoreModifiers", true);
    OrderRecord *r = arrive(orderFile("modifier-timer-os.xml"));
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(r->maxTime.has_value());
    EXPECT_EQ(ticketOf(r)->timertxt->text(), "20:00");
}

TEST_F(ArrivingModifier, parameterOutOfRangeIsSkippedAndTheOrderIsStoredAndDrawn)
{
    showScreen("scenes.orders");
    struct Row {
        const char *edge;
        QString message;
        QString warning;
    };
    const Row rows[] = {
        {"huge", "#PLVTIMER# 1e300", "WARNING: modifier #PLVTIMER# ignored, parameter 1e300"},
        {"negative", "#PLVTIMER# -5", "WARNING: modifier #PLVTIMER# ignored, parameter -5"},
        {"pegForBeyondADay", "#PLVPEGFOR# 1e17", "WARNING: modifier #PLVPEGFOR# ignored, parameter 1e17"},
        {"words", "#PLVDEFERFOR# later", "WARNING: modifier #PLVDEFERFOR# ignored, parameter later"},
    };
    for (const Row &row : rows) {
        // Each row has to find its warning among the lines of its own arrival.
        G.PTDEBUGLOG.clear();
        QString doc = orderFile("modifier-timer.xml");
        // The text must match the document exactly. If it didn't, nothing would be replaced, a
        // valid 15 would arrive and the warning check would fail.
        doc.replace("#PLVTIMER# 15", row.message);
        OrderRecord *r = arrive(doc);
        ASSERT_NE(r, nullptr) << row.edge;
        EXPECT_TRUE(logged(row.warning)) << row.edge;
        // A refused modifier is dropped from the record, not stored with its bad parameter, so
        // nothing later can act on it.
        EXPECT_FALSE(r->modifier.has_value()) << row.edge;
        EXPECT_FALSE(r->maxTime.has_value()) << row.edge;
        EXPECT_EQ(r->orderStatus, oLib::OrderStatus::Live) << row.edge;
        ASSERT_NE(ticketOf(r), nullptr) << row.edge;
        EXPECT_EQ(ticketOf(r)->timertxt->text(), "20:00") << row.edge << ": the normal timer, not overdue";
        EXPECT_EQ(r->timerValue, 1200) << row.edge;
    }

    // An earlier keyword that is in range still counts.
    QString doc = orderFile("modifier-timer.xml");
    // Closes the first item and opens a second, so that one order carries two keywords. The
    // refused second one must not displace the first, whose 5 minutes show as 05:00.
    doc.replace("#PLVTIMER# 15", "#PLVTIMER# 5<TEXTMESSAGE/></ITEM><ITEM>#PLVPEGFOR# 1e17");
    OrderRecord *r = arrive(doc);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->modifier, std::optional(TicketModifier{"#PLVTIMER#", "5"}));
    EXPECT_EQ(r->orderStatus, oLib::OrderStatus::Live) << "the peg keyword out of range pegs nothing";
    EXPECT_EQ(ticketOf(r)->timertxt->text(), "05:00");
}

TEST_F(ArrivingModifier, pegModifierOnTheOrdersScreenPegsTheOrderAtOnce)
{
    showScreen("scenes.orders");
    OrderRecord *r = arrive(orderFile("modifier-peg.xml"));
    ASSERT_NE(r, nullptr);
    // Asked again once the order is already pegged, so the answer rests on the modifier, which is
    // still on the record.
    EXPECT_EQ(oLib::arrivalAction(*r, oLib::ModifierSettings::fromConfig()), oLib::ArrivalAction::Peg);
    EXPECT_TRUE(logged("Actioning 'Peg For' with value:"));
    EXPECT_EQ(r->orderStatus, oLib::OrderStatus::Pegged);
    EXPECT_EQ(r->timerValue, 600) << "the peg timer runs the modifier's ten minutes";
    // If the mode stayed pressed, the next ticket touched would be pegged as well.
    EXPECT_FALSE(toolBar::isPressed(toolBar::Mode::Peg));
}

TEST_F(ArrivingModifier, pegModifierOffTheOrdersScreenLeavesTheOrderAndNoSelection)
{
    showScreen("scenes.archive");
    OrderRecord *r = arrive(orderFile("modifier-defer.xml"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->orderStatus, oLib::OrderStatus::Live);
    EXPECT_NE(ticketOf(r), nullptr);
    // The action is logged although the order stays Live: away from the orders screen it is
    // recognised but not carried out.
    EXPECT_TRUE(logged("Actioning 'Defer For' with value:"));
    // Nothing is left armed to act on the next ticket staff touch.
    EXPECT_FALSE(toolBar::isPressed(toolBar::Mode::Peg));
    EXPECT_EQ(G.orderTicketSelected.data(), nullptr);
}

TEST_F(ArrivingModifier, pegModifierDoesNothingWithPeggingOff)
{
    G.config.set("peggingEnabled", false);
    showScreen("scenes.orders");
    OrderRecord *r = arrive(orderFile("modifier-peg.xml"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(oLib::arrivalAction(*r, oLib::ModifierSettings::fromConfig()), oLib::ArrivalAction::None);
    EXPECT_EQ(G.orderTicketSelected.data(), nullptr);
    EXPECT_FALSE(logged("Actioning 'Peg For' with value:"));
    // The general line shows that the modifier was found; only the peg action is held back by the
    // setting.
    EXPECT_TRUE(logged("Actioning Ticket Modifier!"));
}

TEST_F(ArrivingModifier, autoSelectedNewOrderIsNotActedOnByAnArmedMode)
{
    G.config.set("autoScrollToNewTicket", true);
    showScreen("scenes.orders");
    for (toolBar::Mode armed : {toolBar::Mode::Finish, toolBar::Mode::Peg, toolBar::Mode::Edit}) {
        // Armed before the order arrives, so the automatic selection happens while the mode is
        // pressed. That selection must not count as a touch by staff.
        toolBar::togglePressed(armed, true);
        OrderRecord *r = arrive(orderFile("condiments-messages.xml"));
        ASSERT_NE(r, nullptr);
        OrderTicket *t = ticketOf(r);
        ASSERT_NE(t, nullptr) << int(armed);
        EXPECT_EQ(G.orderTicketSelected.data(), t);
        EXPECT_EQ(G.selectedRowCount, 1);
        ASSERT_TRUE(t->orderScrollView);
        // The first row is selected, as the scroll to the new ticket asks, but must not be marked
        // edited.
        EXPECT_TRUE(t->orderScrollView->params(1)->selected);
        EXPECT_FALSE(t->orderScrollView->params(1)->edited);
        EXPECT_EQ(r->orderStatus, oLib::OrderStatus::Live) << int(armed);
        for (const oLib::OrderItem &item : r->items) {
            EXPECT_FALSE(item.highlightColor.has_value());
            EXPECT_FALSE(item.hasPrinted);
        }
        EXPECT_TRUE(toolBar::isPressed(armed)) << "the mode waits for a ticket staff choose";
        // Released so that the next round has a single mode armed.
        toolBar::togglePressed(armed, false);
    }
}

// Another screen is showing, so the new order must not become the selected ticket there.
TEST_F(ArrivingModifier, autoSelectSkipsOrdersArrivingOffTheOrdersScreen)
{
    G.config.set("autoScrollToNewTicket", true);
    showScreen("scenes.archive");
    OrderRecord *r = arrive(orderFile("simple.xml"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(G.orderTicketSelected.data(), nullptr);
}

} // namespace
