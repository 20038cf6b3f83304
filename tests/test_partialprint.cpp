/*
 * Drives touches on the rows of one order ticket and checks what they mark and what they send to
 * the kitchen printer of a fake till. A touch goes through oLib::doRowEvals, which changes the
 * row's parameters and the stored order item and, with EDIT on, may send a print job; the till's
 * answer then bears on whether the item counts as printed. The fixture builds the same nine-row
 * ticket for each test and shares G, the till, the ticket and its row list with it. The order is
 * stored and the orders scene opened before the ticket is built.
 */
#include "globals.h"
#include "modules/flib.h"
#include "modules/logging.h"
#include "modules/orderLib/grid.h"
#include "modules/orderLib/orderLib.h"
#include "modules/orderLib/pegboard.h"
#include "modules/orderLib/pegging.h"
#include "modules/orderLib/selection.h"
#include "modules/orderLib/ticket.h"
#include "modules/orderLib/ticketList.h"
#include "modules/toolbar/toolbar.h"
#include "platform/alertbox.h"
#include "platform/kit/scrollview.h"
#include "platform/scene.h"
#include "platform/sound.h"
#include "platform/stage.h"
#include "scenes/sceneManager.h"
#include "support/fakeTill.h"
#include "support/fixture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>

#include <ostream>

using namespace plvtest;
using oLib::OrderItem;
using oLib::OrderRecord;
using oLib::OrderTicket;
using oLib::TicketList;

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// QByteArray, which the Qt macros open when Qt is built with one. A failed comparison of two jobs
// then shows readable text instead of a list of bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QByteArray &b, std::ostream *os)
{
    *os << '"' << b.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

const QString kPassword = QStringLiteral("2468");
const QString kKey = QStringLiteral("00112233445566778899aabbccddeeff");

// 9:05 in the morning, local time.
qint64 nineOhFive()
{
    return QDateTime(QDate(2026, 3, 2), QTime(9, 5, 30)).toSecsSinceEpoch();
}

// Builds one item of the order. A qty of std::nullopt is not the same as "1": the job then holds
// the bare name, as with Onion Rings. Category "1" gets the name Grill and any other value gets
// Fryer, which yields the two header rows.
OrderItem line(const char *name, std::optional<QString> qty, const char *cat, bool condiment = false)
{
    OrderItem i;
    i.name = QString::fromUtf8(name);
    i.qty = std::move(qty);
    i.catNum = QString::fromLatin1(cat);
    i.catName = QString::fromLatin1(cat) == "1" ? QStringLiteral("Grill") : QStringLiteral("Fryer");
    i.condiment = condiment;
    return i;
}

// The rows of the ticket, with sort-group headers on:
//  1 Grill header, 2 Burger (with condiments), 3 No Onion, 4 Extra Cheese,
//  5 Steak, 6 Fryer header, 7 Chips, 8 Onion Rings (no quantity), 9 eat-in.
OrderRecord table12()
{
    OrderRecord r;
    r.orderStatus = oLib::OrderStatus::Live;
    r.tableNumber = QStringLiteral("12");
    r.clerk = QStringLiteral("Sam");
    r.machine = QStringLiteral("1");
    r.eatinText = QStringLiteral("EAT IN");
    // Received at 9:03:30, two minutes before the clock's start. The title expected by job() says
    // 9:05, so it carries the time of printing and not the time of arrival.
    r.receivedTime = nineOhFive() - 120;
    OrderItem burger = line("Burger", QStringLiteral("2"), "1");
    burger.hasCondiments = true;
    // Items count from 0 and have no entry for headers or the eat-in row, while rows count from 1.
    // So row 2 is item 0, row 5 is item 3 and row 7 is item 4. The condiments follow their burger
    // directly, and the next plain item ends them.
    r.items = {burger,
               line("No Onion", QStringLiteral("1"), "1", true),
               line("Extra Cheese", QStringLiteral("1"), "1", true),
               line("Steak", QStringLiteral("1"), "1"),
               line("Chips", QStringLiteral("1"), "2"),
               line("Onion Rings", std::nullopt, "2")};
    return r;
}

QByteArray job(const QByteArray &lines)
{
    // The bytes C2 A7 are the section sign in UTF-8. Each literal is closed right after them
    // because a hex escape takes in as many hex digits as follow: joined up, the D of DTable and
    // the later d would become part of the escape. The lines argument must end each of its lines
    // with &#x000A; itself.
    return "<PRINTING><PRINT><TARGET><TYPE>KP</TYPE><DEVICE>1</DEVICE></TARGET><DATA>"
           "*** Partial *** &#x000A;"
           "\xC2\xA7" "DTable No: 12" "\xC2\xA7" "d&#x000A;"
           " 9:05  --  Sam  --  1&#x000A;&#x000A;" +
           lines + "</DATA></PRINT></PRINTING>";
}

class PartialPrintTest : public PlatformTest {
protected:
    // sortByCat and sortGroupHeader together give the ticket its Grill and Fryer header rows, and
    // the row numbers used in the tests depend on them. printWhenRowEdited makes a marked row send
    // a job; one test turns it off again.
    PartialPrintTest()
        : PlatformTest(Needs()
                           .content(480, 320)
                           .window({960, 640})
                           .config({{"printWhenRowEdited", true},
                                    {"sortGroupHeader", true},
                                    {"sortByCat", true},
                                    {"ticketTitleTypeNo", 4},
                                    {"horizontalMode", false},
                                    {"itemTextSize", 12}})
                           .quietConsole()
                           .sound()
                           .standIns({"scenes.orders", "scenes.archive"})
                           .toolbar())
    {
    }
    void SetUp() override
    {
        PlatformTest::SetUp();
        clock().setEpochStart(nineOhFive());
        ASSERT_TRUE(m_tillDir.isValid());
        till = startTill(m_tillDir.path(), kPassword);
        ASSERT_TRUE(till);
        G.orderScrollView = oLib::createScrollGrid(3, 2, oLib::GridKind::Order);
        G.orderScrollView->setParentItem(plat::stage().screenLayer());
        G.recallScrollView = oLib::createScrollGrid(3, 2, oLib::GridKind::Archive);
        G.recallScrollView->setParentItem(plat::stage().screenLayer());
        G.recallScrollView->setVisible(false);
        G.pegBoard = oLib::createPegBoard(plat::stage().screenLayer());
        goTo("scenes.orders");

        G.orderData.insert(kKey, table12());
        oLib::TicketOptions o;
        o.index = kKey;
        o.length = 2;
        ticket = oLib::createOrderTicket(o, oLib::FinishedPrint::Skip);
        ASSERT_TRUE(ticket);
        list = ticket->orderScrollView;
        ASSERT_EQ(list->rowCount(), 9);
        G.PTDEBUGLOG.clear();
    }
    void TearDown() override
    {
        dismissAlertBoxes();
        toolBar::removeToolbar();
        resetGlobals();
        till.reset();
        QCoreApplication::processEvents();
        PlatformTest::TearDown();
    }

    // An invalid thread handle means no print has been started yet, which counts as idle, so
    // touch() also returns when a touch sends nothing. A started print is over once its thread is
    // dead and the comms flag is down.
    bool printerIdle() const { return !G.inPrinterComms && (!G.printTicketThread.isValid() || G.printTicketThread.isDead()); }
    // A touch on a row, and the till's answer to whatever it sent.
    void touch(int row)
    {
        oLib::doRowEvals(list, row);
        ASSERT_TRUE(runUntil([&] { return printerIdle(); }));
        advance(20); // the rows' own redraw
    }
    void editMode(bool on) { toolBar::togglePressed(toolBar::Mode::Edit, on); }
    // EDIT on, row 5 (Steak) marked, and its job held by the till unanswered.
    void markRow5AndHoldItsPrint()
    {
        editMode(true);
        till->setReply(FakeTill::Reply::Hold);
        oLib::doRowEvals(list, 5);
        // The wait is for held() to reach 1, because printerIdle() would stay false until the till
        // sends its answer.
        ASSERT_TRUE(runUntil([&] { return till->held() == 1; }));
        advance(20);
    }
    // A touch on row 5 while the till holds a job: the touch itself needs no
    // answer.
    void touch5WhileTheTillHolds()
    {
        // Calls doRowEvals directly, since touch() would wait for an idle printer and fail while
        // the answer is held.
        oLib::doRowEvals(list, 5);
        advance(20);
    }

    OrderRecord &order() { return *G.orderData.find(kKey); }
    bool printed(int item) { return order().items[size_t(item)].hasPrinted; }
    std::optional<QString> stored(int item) { return order().items[size_t(item)].highlightColor; }
    // Takes a row number from 1, unlike printed() and stored(), which take an item index from 0.
    oLib::TicketRowParams &row(int index) { return *list->params(index); }
    int logCount(const QString &text) const
    {
        return int(std::count_if(G.PTDEBUGLOG.begin(), G.PTDEBUGLOG.end(),
                                 [&](const QString &e) { return e.contains(text); }));
    }

    std::unique_ptr<FakeTill> till;
    OrderTicket *ticket = nullptr;
    TicketList *list = nullptr;

private:
    QTemporaryDir m_tillDir;
};

TEST_F(PartialPrintTest, itemTouchPrintsThatItemAndRepeatedTouchesClearAndPrintAgain)
{
    editMode(true);
    G.highlightColorSelected = "0066FF";
    touch(5);
    ASSERT_EQ(till->printJobs().size(), 1);
    EXPECT_EQ(till->printJobs()[0], job("1 x Steak&#x000A;"));
    EXPECT_TRUE(row(5).edited);
    EXPECT_EQ(row(5).highlightColor, "0066FF");
    EXPECT_EQ(stored(3), "0066FF");
    EXPECT_TRUE(printed(3)) << "the till took the job";
    EXPECT_EQ(logCount("Printing PARTIAL Ticket to KP"), 1);
    EXPECT_EQ(logCount("_____________________"), 2);

    touch(5);
    EXPECT_EQ(till->printJobs().size(), 1) << "clearing the mark prints nothing";
    EXPECT_FALSE(row(5).edited);
    EXPECT_FALSE(row(5).highlightColor);
    EXPECT_FALSE(stored(3));
    // Clearing the mark also clears hasPrinted, and this is what lets the third touch print the
    // item again.
    EXPECT_FALSE(printed(3));

    touch(5);
    ASSERT_EQ(till->printJobs().size(), 2);
    EXPECT_EQ(till->printJobs()[1], job("1 x Steak&#x000A;"));
    EXPECT_TRUE(printed(3));
    // The touched row is the cursor row of the selected ticket.
    EXPECT_EQ(G.orderTicketSelected, ticket);
    EXPECT_EQ(G.selectedRowCount, 5);
    EXPECT_EQ(G.selectedItemRow, 3);
    EXPECT_TRUE(row(5).selected);
}

TEST_F(PartialPrintTest, headerTouchMarksItsGroupAndPrintsItsItemsUnderOneTitle)
{
    editMode(true);
    // Row 1 is the Grill header. Its group runs to the row before the next header, so rows 1 to 5
    // are marked, while the job holds items 0 to 3 because the header itself is not printed.
    touch(1);
    ASSERT_EQ(till->printJobs().size(), 1);
    EXPECT_EQ(till->printJobs()[0],
              job("2 x Burger&#x000A;1 x No Onion&#x000A;1 x Extra Cheese&#x000A;1 x Steak&#x000A;"));
    for (int r = 1; r <= 5; ++r) {
        EXPECT_TRUE(row(r).edited) << r;
        EXPECT_EQ(row(r).highlightColor, "FF0000") << r;
    }
    for (int r = 6; r <= 9; ++r)
        EXPECT_FALSE(row(r).edited) << "the next group is left alone: " << r;
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(printed(i)) << i;
    EXPECT_FALSE(printed(4));

    // The last group reaches the end of the list, eat-in row included; an
    // item without a quantity prints as its name.
    touch(6);
    ASSERT_EQ(till->printJobs().size(), 2);
    EXPECT_EQ(till->printJobs()[1], job("1 x Chips&#x000A;Onion Rings&#x000A;"));
    EXPECT_TRUE(row(9).edited);
    EXPECT_TRUE(row(9).eatintext);

    // Touched again, the first group loses its marks; nothing is printed and
    // every item of it may be printed again.
    touch(1);
    EXPECT_EQ(till->printJobs().size(), 2);
    for (int r = 1; r <= 5; ++r)
        EXPECT_FALSE(row(r).edited) << r;
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(printed(i)) << i;
}

TEST_F(PartialPrintTest, itemWithCondimentsPrintsItselfFirstThenItsCondiments)
{
    editMode(true);
    // Rows 2 to 4 are the burger and its two condiments. The touch on the parent takes them along,
    // and Steak in row 5 stops the run because it is no condiment.
    touch(2);
    ASSERT_EQ(till->printJobs().size(), 1);
    EXPECT_EQ(till->printJobs()[0], job("2 x Burger&#x000A;1 x No Onion&#x000A;1 x Extra Cheese&#x000A;"));
    EXPECT_TRUE(row(2).edited);
    EXPECT_TRUE(row(3).edited);
    EXPECT_TRUE(row(4).edited);
    EXPECT_FALSE(row(5).edited) << "the next item ends the condiments";
    EXPECT_FALSE(row(1).edited);
}

TEST_F(PartialPrintTest, aTouchOutsideEditModeSelectsButMarksNothingPrinted)
{
    touch(2);
    touch(2);
    EXPECT_TRUE(till->printJobs().isEmpty());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(printed(i)) << "touched twice with EDIT off: " << i;
    EXPECT_TRUE(row(2).selected);
    EXPECT_FALSE(row(2).edited);
    EXPECT_EQ(ticket->bg->pen().color(), QColor(Qt::yellow));

    // Edited later, the items are printed: nothing stopped them at the
    // touch without EDIT.
    editMode(true);
    touch(2);
    ASSERT_EQ(till->printJobs().size(), 1);
    EXPECT_EQ(till->printJobs()[0], job("2 x Burger&#x000A;1 x No Onion&#x000A;1 x Extra Cheese&#x000A;"));
}

// Goes through three ways a print can fail: the till refuses, the till is closed, and a protocol
// setting under which nothing is sent. Each touch flips the mark of row 7, so the touches after
// the first come in pairs: one clears, the next marks and tries to print.
TEST_F(PartialPrintTest, aJobTheTillRefusesOrNeverReceivesLeavesItsItemsUnprinted)
{
    editMode(true);
    till->setReply(FakeTill::Reply::Refuse);
    till->setRefusalText("Printer offline");
    touch(7);
    EXPECT_EQ(till->printJobs().size(), 1);
    EXPECT_FALSE(printed(4));
    EXPECT_TRUE(row(7).edited) << "the mark stays; only the print failed";
    EXPECT_EQ(logCount("did not reach the kitchen printer"), 1);

    till->close();
    touch(7);
    touch(7);
    EXPECT_FALSE(printed(4));
    EXPECT_EQ(logCount("did not reach the kitchen printer"), 2);

    G.config.set("nProtocolInUse", 2.1);
    touch(7);
    touch(7);
    EXPECT_FALSE(printed(4));
    EXPECT_EQ(logCount("WARNING: Partial print not sent"), 1);
}

TEST_F(PartialPrintTest, rowUnmarkedWhileItsPrintIsWithASlowTillIsNotMarkedPrintedByTheLateAnswer)
{
    markRow5AndHoldItsPrint();
    ASSERT_EQ(till->printJobs().size(), 1);

    touch5WhileTheTillHolds();
    EXPECT_FALSE(row(5).edited);
    EXPECT_EQ(till->printJobs().size(), 1) << "clearing the mark prints nothing";

    // The till's OK arrives after the row has lost its mark.
    till->sendHeld();
    ASSERT_TRUE(runUntil([&] { return printerIdle(); }));
    // The till accepted the job, yet hasPrinted stays false: the answer counts only if the row
    // still has its mark when it arrives. Otherwise an item without a mark would be recorded as
    // printed.
    EXPECT_FALSE(printed(3)) << "the row was un-marked before the till answered";
    EXPECT_FALSE(row(5).edited);

    // Marked again, it is printed again.
    till->setReply(FakeTill::Reply::Answer);
    touch(5);
    ASSERT_EQ(till->printJobs().size(), 2);
    EXPECT_EQ(till->printJobs()[1], job("1 x Steak&#x000A;"));
    EXPECT_TRUE(printed(3));
}

TEST_F(PartialPrintTest, rowUnmarkedAndMarkedAgainWhileTheTillHoldsTheFirstPrintIsPrintedAgain)
{
    markRow5AndHoldItsPrint();
    touch5WhileTheTillHolds(); // un-marked
    touch5WhileTheTillHolds(); // marked again: a second job waits for the link
    EXPECT_TRUE(row(5).edited);

    // Set before sendHeld(), since the waiting second job can reach the till once the first is
    // finished and must find it answering.
    till->setReply(FakeTill::Reply::Answer);
    till->sendHeld();
    // Idle alone is not enough: the printer may look idle between the two jobs, so the wait also
    // asks for the second job.
    ASSERT_TRUE(runUntil([&] { return till->printJobs().size() == 2 && printerIdle(); }));
    EXPECT_EQ(till->printJobs()[1], job("1 x Steak&#x000A;"));
    EXPECT_TRUE(printed(3)) << "the second job was taken";
}

TEST_F(PartialPrintTest, itemStillOnItsWayIsNotSentTwiceByATouchOnItsRebuiltTicket)
{
    markRow5AndHoldItsPrint();

    // The ticket is drawn again: its rows come back unedited, the item keeps
    // its highlight. Marking the row again while the first job is on its way
    // sends nothing more.
    oLib::TicketOptions o;
    o.index = kKey;
    o.length = 2;
    // Destroying the ticket leaves both fixture pointers dangling, so ticket and list are set anew
    // before row() is used.
    plat::destroyItem(ticket);
    ticket = oLib::createOrderTicket(o, oLib::FinishedPrint::Skip);
    ASSERT_TRUE(ticket);
    list = ticket->orderScrollView;
    EXPECT_FALSE(row(5).edited);
    oLib::doRowEvals(list, 5);
    advance(20);
    EXPECT_TRUE(row(5).edited);

    till->setReply(FakeTill::Reply::Answer);
    till->sendHeld();
    ASSERT_TRUE(runUntil([&] { return printerIdle(); }));
    // The touch on the rebuilt row found the job still on its way and sent none. The answer to the
    // first job then marks the item printed, because its row has a mark again.
    EXPECT_EQ(till->printJobs().size(), 1);
    EXPECT_TRUE(printed(3));
}

// A box opens for the first failure, and later ones stay silent until ten seconds have passed
// since that box, even if it was closed meanwhile. After the first touch they come in pairs,
// because one clears the mark of row 7 and the next prints again.
TEST_F(PartialPrintTest, failedPrintIsShownToTheCookAtMostOnceInTenSeconds)
{
    editMode(true);
    till->setReply(FakeTill::Reply::Refuse);
    till->setRefusalText("Printer offline");
    touch(7);
    ASSERT_EQ(plat::openAlertBoxes().size(), 1);
    const plat::AlertBox *box = plat::openAlertBoxes().front();
    EXPECT_EQ(box->title(), "Kitchen Printer");
    EXPECT_EQ(box->message(), "Partial print not sent to till 127.0.0.1: Printer offline");
    EXPECT_EQ(box->buttonLabels(), QStringList{"OK"});
    EXPECT_FALSE(printed(4));

    // The screen goes on working while the box is open.
    touch(7);
    touch(7);
    EXPECT_EQ(till->printJobs().size(), 2);
    EXPECT_EQ(plat::openAlertBoxes().size(), 1) << "a second failure within ten seconds";
    dismissAlertBoxes();
    touch(7);
    touch(7);
    EXPECT_TRUE(plat::openAlertBoxes().isEmpty()) << "still within ten seconds of the first";

    advance(10000);
    touch(7);
    touch(7);
    ASSERT_EQ(plat::openAlertBoxes().size(), 1);
    EXPECT_EQ(plat::openAlertBoxes().front()->message(), "Partial print not sent to till 127.0.0.1: Printer offline");
    dismissAlertBoxes();

    // A till that cannot be reached is told with the link's error text.
    advance(10000);
    till->close();
    touch(7);
    touch(7);
    ASSERT_EQ(plat::openAlertBoxes().size(), 1);
    EXPECT_TRUE(plat::openAlertBoxes().front()->message().startsWith("Partial print not sent to till 127.0.0.1: "));
    EXPECT_FALSE(printed(4));
}

TEST_F(PartialPrintTest, printTakenByTheTillShowsNothing)
{
    editMode(true);
    touch(5);
    EXPECT_TRUE(printed(3));
    EXPECT_TRUE(plat::openAlertBoxes().isEmpty());
}

TEST_F(PartialPrintTest, withPrintingOffEditModeStillMarksButNothingIsLoggedOrSent)
{
    G.config.set("printWhenRowEdited", false);
    editMode(true);
    touch(5);
    EXPECT_TRUE(row(5).edited);
    EXPECT_EQ(stored(3), "FF0000");
    EXPECT_FALSE(printed(3));
    EXPECT_EQ(logCount("Printing PARTIAL"), 0);
    EXPECT_TRUE(till->printJobs().isEmpty());
    EXPECT_FALSE(G.printTicketThread.isValid());
}

TEST_F(PartialPrintTest, rowsOfAPreviewOrAnotherScreensTicketChangeNothing)
{
    row(5).isFake = true;
    editMode(true);
    touch(5);
    EXPECT_FALSE(row(5).edited);
    row(5).isFake = false;

    EXPECT_FALSE(oLib::actionItemTouch(nullptr, 1));
    EXPECT_FALSE(oLib::actionItemTouch(list, 99));

    // On the archive screen a ticket of the order grid is not in play.
    goTo("scenes.archive");
    EXPECT_FALSE(oLib::actionItemTouch(list, 5));
    EXPECT_FALSE(row(5).selected);
}

TEST_F(PartialPrintTest, onTheArchiveATouchSelectsAndOutlinesButLeavesThePegBoardAlone)
{
    OrderRecord done = table12();
    done.orderStatus = oLib::OrderStatus::Finished;
    done.timerValue = clock().epochSeconds();
    const QString doneKey = "ffeeddccbbaa99887766554433221100";
    G.orderData.insert(doneKey, done);
    oLib::TicketOptions o;
    o.index = doneKey;
    o.length = 2;
    OrderTicket *archived = oLib::createOrderTicket(o, oLib::FinishedPrint::Skip);
    ASSERT_TRUE(archived && archived->parentItem() == G.recallScrollView->content());

    OrderRecord parked = table12();
    G.orderData.insert("parked", parked);
    o.index = "parked";
    oLib::PeggedTicket *cell = oLib::pegOrder(oLib::createOrderTicket(o, oLib::FinishedPrint::Skip));
    ASSERT_TRUE(cell);
    // Magenta is no outline colour used elsewhere here, so a repaint of the parked cell by the
    // touch would show.
    cell->bg->setStroke(Qt::magenta, 1);

    goTo("scenes.archive");
    oLib::doRowEvals(archived->orderScrollView, 5);
    EXPECT_EQ(G.orderTicketSelected, archived);
    EXPECT_EQ(archived->bg->pen().color(), QColor(Qt::yellow));
    EXPECT_EQ(cell->bg->pen().color(), QColor(Qt::magenta));
    EXPECT_TRUE(archived->orderScrollView->params(5)->selected);
    EXPECT_FALSE(G.orderData.find(doneKey)->items[3].hasPrinted);
}

TEST_F(PartialPrintTest, selectingARowUnmarksTheRowsOfTheTicketSelectedBefore)
{
    OrderRecord second = table12();
    G.orderData.insert("second", second);
    oLib::TicketOptions o;
    o.index = "second";
    o.length = 2;
    OrderTicket *other = oLib::createOrderTicket(o, oLib::FinishedPrint::Skip);
    ASSERT_TRUE(other);
    touch(5);
    EXPECT_TRUE(row(5).selected);
    // EDIT is off, so this touch sends nothing and need not wait for the printer. It moves the
    // selection to the other ticket: row 7 there is item 4, and the first ticket goes back to
    // black.
    oLib::doRowEvals(other->orderScrollView, 7);
    EXPECT_FALSE(row(5).selected);
    EXPECT_EQ(ticket->bg->pen().color(), QColor(Qt::black));
    EXPECT_EQ(other->bg->pen().color(), QColor(Qt::yellow));
    EXPECT_EQ(G.selectedItemTicket, other);
    EXPECT_EQ(G.selectedItemRow, 4);
    EXPECT_EQ(G.selectedRowCount, 7);
}

} // namespace
