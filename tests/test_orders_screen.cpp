/*
 * Drives the orders screen the way a kitchen would: XML orders go into oLib::processXML, a virtual
 * clock is moved forward, and the results are read back from the Qt graphics scene, the global G
 * and the saved orders file. Small builders make one long order in code, and the others are loaded
 * by file name. The first fixture opens the screen at two window sizes. A second builds on it to
 * re-initialise or revisit the scene and check what survives. A third sets up background options
 * before the scene is opened, because the pictures are expected as soon as it is shown.
 */
#include "app/reinit.h"
#include "app/startup.h"
#include "globals.h"
#include "modules/flib.h"
#include "modules/orderLib/backup.h"
#include "modules/orderLib/grid.h"
#include "modules/orderLib/orderLib.h"
#include "modules/orderLib/pegboard.h"
#include "modules/orderLib/pegging.h"
#include "modules/orderLib/placement.h"
#include "modules/orderLib/ticket.h"
#include "modules/orderLib/ticketList.h"
#include "modules/toolbar/toolbar.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/kit/scrollview.h"
#include "platform/scene.h"
#include "platform/stage.h"
#include "scenes/orders.h"
#include "scenes/sceneManager.h"
#include "scenetouch.h"
#include "support/fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

using namespace plvtest;

namespace {

// The text is shown whole, or as much of it as its row holds, ended in "…".
bool stageShowsTextOrItsCut(const QString &text)
{
    // An exact match is tried first, so the scan for cut texts runs only when the full string is
    // not on the stage.
    if (stageShowsText(text))
        return true;
    // Takes the ellipsis off each candidate and asks whether the rest begins the wanted text: "1
    // Pepp…" becomes "1  Pepp", which begins "1  Pepperoni Pizza 10\"". The size check rejects a
    // lone ellipsis, whose empty remainder would begin every string.
    for (QGraphicsItem *i : plat::stage().scene()->items()) {
        auto *t = dynamic_cast<plat::TextItem *>(i);
        if (t && t->text().endsWith(QChar(0x2026)) && t->text().size() > 1 && text.startsWith(t->text().chopped(1)) &&
            t->isVisible())
            return true;
    }
    return false;
}

const QString kOrders = QStringLiteral("scenes.orders");

// A document from tools/orders as the receiver hands it on: line feeds and
// carriage returns removed.
QString item(const QString &name, const QString &qty, const QString &extra = {})
{
    // The name, quantity and extra go in as raw text without XML escaping, so a caller must not
    // pass characters such as & or <. Anything in extra lands inside the ITEM element, after its
    // QTY.
    return QStringLiteral("<ITEM Colour=\"000000\" Indent=\"0\">") + name + QStringLiteral("<QTY>") + qty +
           QStringLiteral("</QTY>") + extra + QStringLiteral("</ITEM>");
}
// A condiment is a sibling ITEM that follows its dish, not a child element inside it. What tells
// it apart is Indent 1 and the empty CONDIMENT element; its quantity is fixed at 1.
QString condiment(const QString &name)
{
    return QStringLiteral("<ITEM Colour=\"000000\" Indent=\"1\">") + name +
           QStringLiteral("<QTY>1</QTY><CONDIMENT/></ITEM>");
}
// A message row has no QTY element at all, and is marked by the empty TEXTMESSAGE element and the
// red colour value.
QString message(const QString &name)
{
    return QStringLiteral("<ITEM Colour=\"FF0000\" Indent=\"1\">") + name + QStringLiteral("<TEXTMESSAGE/></ITEM>");
}

// A big table: more lines than one ticket holds.
QString longOrder()
{
    // Thirteen rows in all: eight dishes, four condiments and one message. The order of the calls
    // is the order of the rows in the document, so each condiment must come straight after the
    // dish it changes.
    return QStringLiteral("<KPPRINT><HEADER><CHECKNUMBER>1077</CHECKNUMBER><TABLE>21</TABLE><COVERS>8</COVERS>"
                          "</HEADER>") +
           item("Prawn Cocktail", "2") + item("Chicken Wings", "3") + condiment("Hot Sauce") +
           item("Sirloin Steak", "2") + condiment("Well Done") + condiment("Pepper Sauce") + item("Lamb Shank", "1") +
           item("Veggie Burger", "2") + condiment("No Cheese") + message("BIRTHDAY - CANDLE ON DESSERT") +
           item("Fries", "4") + item("Side Salad", "2") + item("Onion Rings", "2") +
           QStringLiteral("<TRAILER><CLERK>Marta</CLERK><MACHINE>TILL 2</MACHINE><TIME>19:58</TIME>"
                          "<CONSEC>88245</CONSEC></TRAILER></KPPRINT>");
}

struct ScreenSize {
    // Becomes both the test name suffix and the end of the picture's file name. Googletest accepts
    // only letters, digits and underscores here, and each value within a suite must be different.
    const char *edge;
    QSize window;
};

// The toolbar lays out the grid area beside it.
class OrdersScreenTest : public PlatformTest, public ::testing::WithParamInterface<ScreenSize> {
protected:
    // GetParam can be read while the base class is still being built, because it is a static
    // function and googletest sets the parameter before it constructs the fixture.
    OrdersScreenTest() : PlatformTest(Needs().content(480, 320).window(GetParam().window).toolbar()) {}
    void SetUp() override
    {
        PlatformTest::SetUp();
        // The capture begins before the screen starts, so console lines written during the start
        // are held as well as those from the test body.
        console = std::make_unique<ConsoleCapture>();
        startOrdersScreen();
    }
    // A service in progress: orders arrive minutes apart, so their timers
    // stand at different colours.
    void serveOrders()
    {
        // When the method returns, the orders are 1925, 625, 225, 105, 45, 15 and 5 seconds old,
        // in the order they were sent. Changing one advance shifts the age of every order sent
        // before it, and with it the colours and timer texts that tests expect.
        oLib::processXML(orderFile(QStringLiteral("simple.xml")));
        advance(1300 * 1000); // overdue
        oLib::processXML(longOrder());
        advance(400 * 1000); // amber
        oLib::processXML(orderFile(QStringLiteral("condiments-messages.xml")));
        advance(120 * 1000);
        oLib::processXML(orderFile(QStringLiteral("webshop.xml")));
        advance(60 * 1000);
        oLib::processXML(orderFile(QStringLiteral("customer.xml")));
        advance(30 * 1000);
        oLib::processXML(orderFile(QStringLiteral("eat-in.xml")));
        advance(10 * 1000);
        oLib::processXML(orderFile(QStringLiteral("set-menu.xml")));
        advance(5 * 1000);
    }
    std::vector<oLib::OrderTicket *> tickets() const
    {
        std::vector<oLib::OrderTicket *> out;
        // Without a grid view there are no tickets to list, so the result is empty instead of a
        // null pointer being followed.
        if (!G.orderScrollView)
            return out;
        // Looks only at direct children of the current grid's content. Qt returns children in
        // stacking order, which is insertion order where Z values are equal; tests that index into
        // the result rely on this.
        for (QGraphicsItem *child : G.orderScrollView->content()->childItems())
            if (auto *t = dynamic_cast<oLib::OrderTicket *>(child))
                out.push_back(t);
        return out;
    }
    oLib::OrderTicket *ticketWithCheck(const QString &check) const
    {
        for (oLib::OrderTicket *t : tickets()) {
            // A ticket carries only the key of its order, so the check number has to be looked up
            // in the store. A ticket whose record is not found is passed over, and a null result
            // means that no ticket on the grid has this number.
            const oLib::OrderRecord *r = G.orderData.find(t->orderInd);
            if (r && r->checkNumber == check)
                return t;
        }
        return nullptr;
    }
    QString shot(const QString &what) const
    {
        // The window name is part of the file name, so the runs at different sizes do not
        // overwrite each other's pictures: "service" gives orders-service-square1280x1024 in the
        // second run.
        return QStringLiteral("orders-") + what + QStringLiteral("-") + QString::fromLatin1(GetParam().edge);
    }
    std::unique_ptr<ConsoleCapture> console;
};

TEST_P(OrdersScreenTest, serviceInProgressReadsAtAGlance)
{
    serveOrders();
    // One ticket for each of the seven documents; the long order counts once too, although it has
    // more rows than a ticket can show.
    ASSERT_EQ(tickets().size(), 7u);
    const QImage img = renderStage(GetParam().window);
    saveScreen(img, shot("service"));

    // The lines a cook reads first.
    EXPECT_TRUE(stageShowsText(QStringLiteral("2  Cheeseburger")));
    EXPECT_TRUE(stageShowsText(QStringLiteral("1  Ribeye Steak")));
    // These two texts may be cut to the width of their row, which differs between window sizes, so
    // either form is accepted. The other lines must appear in full.
    EXPECT_TRUE(stageShowsTextOrItsCut(QStringLiteral("  NO MUSHROOMS - ALLERGY")));
    EXPECT_TRUE(stageShowsTextOrItsCut(QStringLiteral("1  Pepperoni Pizza 10\"")));
    EXPECT_TRUE(stageShowsText(QStringLiteral("Please cut the pizza in squares")));

    // The overdue order is red and counts past zero; the one after it amber;
    // the newest green.
    oLib::OrderTicket *overdue = ticketWithCheck(QStringLiteral("1042"));
    oLib::OrderTicket *amber = ticketWithCheck(QStringLiteral("1077"));
    oLib::OrderTicket *fresh = ticketWithCheck(QStringLiteral("1050"));
    // The pointers are asserted here and their timer texts on the next line, in that order, so a
    // missing ticket ends the test instead of crashing it.
    ASSERT_TRUE(overdue && amber && fresh);
    ASSERT_TRUE(overdue->timertxt && amber->timertxt && fresh->timertxt);
    EXPECT_EQ(overdue->timertxt->color(), plat::rgbF(1, 0, 0));
    // With timers that start at 20:00, the oldest order at 1925 seconds is 725 seconds past its
    // 1200, hence the minus sign. The amber one, at 625 seconds, still has 575 left.
    EXPECT_TRUE(overdue->timertxt->text().startsWith(QLatin1Char('-')));
    EXPECT_EQ(amber->timertxt->color(), plat::rgbF(1, 0.75, 0));
    EXPECT_EQ(fresh->timertxt->color(), plat::rgbF(0, 1, 0));
    // 19:55 is a 20:00 countdown after the five seconds that serveOrders lets pass at its end. A
    // different last advance there needs a different text here.
    EXPECT_EQ(fresh->timertxt->text(), QStringLiteral("19:55"));

    // Every ticket stands inside the grid area, clear of the toolbar band and
    // the peg board strip.
    const QRectF area(G.orderGridX, G.orderGridY, G.orderGridWidth, G.orderGridHeight);
    for (oLib::OrderTicket *t : tickets()) {
        const QRectF r = t->sceneBoundingRect();
        // Tickets that start beyond the right edge of the area are skipped, since the grid's
        // content can reach further than the view. For the rest the lower edge is compared, with
        // one unit of slack for rounding.
        if (r.left() < area.right()) {
            EXPECT_LE(r.bottom(), area.bottom() + 1) << plat::objectName(t).toStdString();
        }
    }
}

TEST_P(OrdersScreenTest, flippedTicketsShowTheCustomer)
{
    serveOrders();
    // The toggle has to be set before the refresh, because the checks below expect that single
    // call to swap the views; the clock is not moved in between.
    G.flipTicketToggle = true;
    auto *screen = dynamic_cast<OrdersScene *>(plat::director().scene(kOrders));
    ASSERT_NE(screen, nullptr);
    screen->refreshAllTickets();
    const QImage img = renderStage(GetParam().window);
    saveScreen(img, shot("flipped"));

    oLib::OrderTicket *delivery = ticketWithCheck(QStringLiteral("2210"));
    ASSERT_TRUE(delivery && delivery->flipScrollView && delivery->orderScrollView);
    // Both views stay attached to the ticket and only their visibility changes, so the test checks
    // the pair: address shown, dishes hidden.
    EXPECT_TRUE(delivery->flipScrollView->isVisible());
    EXPECT_FALSE(delivery->orderScrollView->isVisible());
    EXPECT_TRUE(stageShowsText(QStringLiteral("14 Quay Street")));
    EXPECT_FALSE(stageShowsText(QStringLiteral("1  Margherita Pizza 12\"")));
}

TEST_P(OrdersScreenTest, aRefreshAfterANewTextSizeKeepsEachRowsTextInsideItsRow)
{
    serveOrders();
    oLib::OrderTicket *ticket = ticketWithCheck(QStringLiteral("1050"));
    ASSERT_TRUE(ticket && ticket->orderScrollView);
    const double before = G.config.number(QStringLiteral("itemTextSize"));
    // The size is changed while the tickets already exist, so their rows were laid out for the old
    // value.
    G.config.set(QStringLiteral("itemTextSize"), before + 8);
    auto *screen = dynamic_cast<OrdersScene *>(plat::director().scene(kOrders));
    ASSERT_NE(screen, nullptr);
    screen->refreshAllTickets();

    // The rows keep the size they were measured with until the ticket is
    // drawn anew, so no row's text runs into the next row.
    int texts = 0;
    // The scene query returns whatever touches the rectangle, including items that belong to other
    // parents. The ancestor check keeps only texts that sit inside this ticket's own list of rows.
    for (QGraphicsItem *item : plat::stage().scene()->items(ticket->orderScrollView->sceneBoundingRect())) {
        auto *text = dynamic_cast<plat::TextItem *>(item);
        if (!text || !ticket->orderScrollView->isAncestorOf(text))
            continue;
        ++texts;
        // Rows are drawn at the whole-number part of the setting: a value of 13.5 would give 13.
        // Eight more is a large enough step that a row which took the new size cannot pass by
        // rounding.
        EXPECT_EQ(text->fontSize(), std::floor(before)) << text->text().toStdString();
    }
    // Guards against an empty pass: if the filter let nothing through, the loop would have checked
    // nothing.
    EXPECT_GT(texts, 0);
}

// Runs every test of this fixture twice, once on a wide window and once on a nearly square one,
// where the tickets have less width.
INSTANTIATE_TEST_SUITE_P(OrdersScreen, OrdersScreenTest,
                         ::testing::Values(ScreenSize{"landscape1920x1080", QSize(1920, 1080)},
                                           ScreenSize{"square1280x1024", QSize(1280, 1024)}),
                         [](const ::testing::TestParamInfo<ScreenSize> &i) { return std::string(i.param.edge); });

// -- what becomes of the orders when the screen is built again --

class OrdersScreenRebuild : public OrdersScreenTest {
protected:
    void SetUp() override
    {
        OrdersScreenTest::SetUp();
        // Moves the clock on and clears the startup flag, so the rebuilds below begin from a
        // screen that is already up and not from a first start.
        advance(1000);
        G.isStartup = false;
    }
    // A re-initialisation, run to its end on the virtual clock.
    void reinitialise(bool deleteOrders)
    {
        reInit({.callingFrom = QStringLiteral("test"), .scene = kOrders, .deleteOrders = deleteOrders});
        // Steps the clock by 10 ms until the re-initialisation reports its end, for at most 10
        // seconds of virtual time. The limit keeps a rebuild that never finishes from hanging the
        // run; the assertion after the loop tells the two endings apart.
        for (int ms = 0; ms < 10000 && initInProgress(); ms += 10)
            advance(10);
        ASSERT_FALSE(initInProgress());
        ASSERT_EQ(plat::director().currentName(), kOrders);
    }
    OrdersScene *screen() const { return dynamic_cast<OrdersScene *>(plat::director().scene(kOrders)); }
    // Searches the whole scene, while tickets() sees only the current grid. A ticket left over
    // from the grid before the rebuild would show up as a difference between the two counts.
    static int ticketsOnStage()
    {
        int n = 0;
        for (QGraphicsItem *i : plat::stage().scene()->items())
            n += dynamic_cast<oLib::OrderTicket *>(i) ? 1 : 0;
        return n;
    }
    // What the peg and finish actions leave behind until they come: the
    // order has its new status and its ticket is gone from the grid.
    void takeOffGrid(oLib::OrderTicket *ticket, oLib::OrderStatus status)
    {
        oLib::OrderRecord *r = G.orderData.find(ticket->orderInd);
        r->orderStatus = status;
        // The position and length are read from the ticket, so its tiles must be released before
        // the item is destroyed. The order's record stays in the store with its new status.
        oLib::releaseTiles({.pos = *ticket->pos, .length = ticket->ticketLength, .kind = oLib::GridKind::Order});
        plat::destroyItem(ticket);
    }
};

TEST_P(OrdersScreenRebuild, reInitDrawsEveryTicketAgainWithItsNumberAndRunningTimer)
{
    oLib::processXML(orderFile(QStringLiteral("simple.xml")));
    advance(5000);
    oLib::processXML(orderFile(QStringLiteral("eat-in.xml")));
    advance(5000);
    oLib::processXML(orderFile(QStringLiteral("webshop.xml")));
    advance(2000);
    ASSERT_EQ(tickets().size(), 3u);
    // Numbers and texts are copied by order key, because the rebuild replaces the ticket items and
    // pointers to the old ones must not be used afterwards. At this point the orders are 12, 7 and
    // 2 seconds old.
    std::map<QString, std::pair<int, QString>> before; // key -> number, timer text
    for (oLib::OrderTicket *t : tickets())
        before[t->orderInd] = {*G.orderData.find(t->orderInd)->ticketNumber, t->timertxt->text()};

    reinitialise(false);
    EXPECT_TRUE(console->has(QStringLiteral("RECREATING all order tickets")));
    ASSERT_EQ(tickets().size(), 3u);
    EXPECT_EQ(ticketsOnStage(), 3) << "the old tickets are gone";
    for (oLib::OrderTicket *t : tickets()) {
        ASSERT_TRUE(before.count(t->orderInd));
        EXPECT_EQ(*G.orderData.find(t->orderInd)->ticketNumber, before[t->orderInd].first);
        EXPECT_TRUE(stageShowsText(QString::number(before[t->orderInd].first)));
        ASSERT_TRUE(t->timertxt);
        // The rebuild took well under a second of the clock.
        EXPECT_EQ(t->timertxt->text(), before[t->orderInd].second);
    }
    // The value is copied before the clock moves. It must then be exactly one lower: a timer that
    // was not started again would leave it unchanged, and one started twice would take off two.
    const qint64 first = *G.orderData.find(tickets().front()->orderInd)->timerValue;
    advance(1000);
    EXPECT_EQ(*G.orderData.find(tickets().front()->orderInd)->timerValue, first - 1) << "the timer goes on";
    EXPECT_FALSE(G.restoringBackup);
}

TEST_P(OrdersScreenRebuild, reInitThatDeletesTheOrdersEmptiesTheStoreAndTheBackup)
{
    oLib::processXML(orderFile(QStringLiteral("simple.xml")));
    oLib::processXML(orderFile(QStringLiteral("eat-in.xml")));
    advance(2000);
    // The file is read only after waiting for the saves, or it could still hold an earlier state.
    // It has one member per order, hence two.
    oLib::waitForOrderSaves();
    ASSERT_EQ(plat::loadTable(QStringLiteral("orders.json"))->toObject().size(), 2);

    reinitialise(true);
    EXPECT_TRUE(G.orderData.empty());
    EXPECT_TRUE(tickets().empty());
    EXPECT_EQ(ticketsOnStage(), 0);
    oLib::waitForOrderSaves();
    // The saved table must still be there and hold an empty object; a missing table would not
    // compare equal.
    EXPECT_EQ(plat::loadTable(QStringLiteral("orders.json")), QJsonValue(QJsonObject()));
    EXPECT_TRUE(console->has(QStringLiteral("Deleting Order Data from 'Restore from Backup' file...")));
    saveScreen(renderStage(GetParam().window), shot("cleared"));
}

TEST_P(OrdersScreenRebuild, peggedOrdersReturnToThePegBoard)
{
    oLib::processXML(orderFile(QStringLiteral("simple.xml")));
    oLib::processXML(orderFile(QStringLiteral("eat-in.xml")));
    // The key is kept as a string of its own, so the order can still be found once its ticket has
    // left the grid and the screen has been rebuilt.
    const QString pegged = ticketWithCheck(QStringLiteral("1042"))->orderInd;
    ASSERT_NE(oLib::pegOrder(ticketWithCheck(QStringLiteral("1042"))), nullptr);
    ASSERT_NE(oLib::findPeggedTicket(pegged), nullptr);

    reinitialise(false);
    EXPECT_EQ(tickets().size(), 1u);
    EXPECT_EQ(G.orderData.find(pegged)->orderStatus, oLib::OrderStatus::Pegged);
    EXPECT_NE(oLib::findPeggedTicket(pegged), nullptr) << "its cell is back on the board";
    // Exactly one entry: the rebuild has to put the order back on the board without listing its
    // key a second time.
    EXPECT_EQ(std::count(G.pegIndex.begin(), G.pegIndex.end(), pegged), 1);
    saveScreen(renderStage(GetParam().window), shot("pegged"));
}

TEST_P(OrdersScreenRebuild, turningPeggingOffBringsPeggedOrdersBackAsLiveTickets)
{
    oLib::processXML(orderFile(QStringLiteral("simple.xml")));
    oLib::processXML(orderFile(QStringLiteral("eat-in.xml")));
    const QString pegged = ticketWithCheck(QStringLiteral("1042"))->orderInd;
    ASSERT_NE(oLib::pegOrder(ticketWithCheck(QStringLiteral("1042"))), nullptr);
    // Pegging is switched off only after the order has been pegged, so the rebuild meets a stored
    // Pegged status that the settings no longer allow. It answers by making the order live again.
    G.config.set(QStringLiteral("peggingEnabled"), false);

    reinitialise(false);
    EXPECT_EQ(G.orderData.find(pegged)->orderStatus, oLib::OrderStatus::Live);
    EXPECT_TRUE(console->has(QStringLiteral("!!! Pegged Ticket being set LIVE")));
    EXPECT_EQ(tickets().size(), 2u);
    EXPECT_NE(ticketWithCheck(QStringLiteral("1042")), nullptr);
}

TEST_P(OrdersScreenRebuild, refreshOnlyClosesTheGapsInDrawingOrder)
{
    oLib::processXML(orderFile(QStringLiteral("simple.xml")));
    oLib::processXML(orderFile(QStringLiteral("eat-in.xml")));
    oLib::processXML(orderFile(QStringLiteral("webshop.xml")));
    // Removing the first order leaves its tiles free in front of the other two. Its record remains
    // as Finished, so the refresh also has to leave that order undrawn.
    takeOffGrid(ticketWithCheck(QStringLiteral("1042")), oLib::OrderStatus::Finished);
    ASSERT_EQ(tickets().size(), 2u);
    const oLib::GridPos firstBefore = *tickets()[0]->pos;
    // Makes sure there is a gap to close. If the first remaining ticket already stood at row 1,
    // column 1, the check after the refresh would prove nothing.
    ASSERT_NE(firstBefore, (oLib::GridPos{1, 1}));

    sceneMan::gotoScene(kOrders, {{QStringLiteral("time"), 0},
                                  {QStringLiteral("params"), QVariantMap{{QStringLiteral("refreshOnly"), true}}}});
    EXPECT_EQ(*tickets()[0]->pos, (oLib::GridPos{1, 1}));
    // The qualified call is needed because the ticket's own member pos, its grid place, hides the
    // item position of the Qt base class. Both have to agree after the move.
    EXPECT_EQ(tickets()[0]->QGraphicsItem::pos(), *oLib::tileOrigin({1, 1}, oLib::GridKind::Order));
    const oLib::GridPos second = *tickets()[1]->pos;
    EXPECT_EQ(second.row, 1);
    EXPECT_EQ(second.col, 2);
    // Tickets of lengths 1 and 2, for example, must leave exactly 3 tiles taken. A tile not freed
    // at an old place would raise the count, and an overlap would lower it.
    EXPECT_EQ(oLib::tileIndex(oLib::GridKind::Order).occupiedCount(),
              tickets()[0]->ticketLength + tickets()[1]->ticketLength)
        << "every tile of the old places freed, every new one taken";
}

TEST_P(OrdersScreenRebuild, showAfterAThemeChangeRepaintsInTheThemeColours)
{
    G.config.set(QStringLiteral("currentTheme"),
                 QJsonObject{{"num", 2},
                             {"themeType", "custom"},
                             {"name", "Test"},
                             {"colors", QJsonArray{"102030", "405060", "708090", "A0B0C0"}},
                             {"order", QJsonArray{"102030", "405060", "708090", "A0B0C0"}}});
    // The colours are worked out from the setting first, then the change is flagged, and only then
    // is the scene shown. Showing it repaints and clears the flag.
    fLib::fillThemeColors();
    G.themeChanged = true;
    sceneMan::gotoScene(kOrders, {{QStringLiteral("time"), 0}});
    EXPECT_FALSE(G.themeChanged);
    auto *bg = dynamic_cast<plat::RectItem *>(itemNamed(QStringLiteral("Scene Background for scenes.orders")));
    ASSERT_NE(bg, nullptr);
    // The background takes the first colour of the theme, 102030, and the peg board below takes
    // the third, 708090.
    EXPECT_EQ(bg->fillColor(), QColor(0x10, 0x20, 0x30));
    ASSERT_TRUE(G.pegBoard && G.pegBoard->background);
    EXPECT_EQ(G.pegBoard->background->fillColor(), QColor(0x70, 0x80, 0x90));
}

// One window size is enough for these state checks. The parent fixture's tests belong to their own
// suite and do not run again here.
INSTANTIATE_TEST_SUITE_P(OrdersScreen, OrdersScreenRebuild,
                         ::testing::Values(ScreenSize{"landscape1920x1080", QSize(1920, 1080)}),
                         [](const ::testing::TestParamInfo<ScreenSize> &i) { return std::string(i.param.edge); });

// -- the background --

struct BackgroundCase {
    const char *edge;
    bool customBackground;
    bool customLogo;
    bool filesImported; // plvbg.png and plvlogo.png in the documents folder
};

class OrdersScreenBackground : public PlatformTest, public ::testing::WithParamInterface<BackgroundCase> {
protected:
    static constexpr QSize kWindow{1920, 1080};
    OrdersScreenBackground() : PlatformTest(Needs().content(480, 320).window(kWindow).toolbar()) {}
    void SetUp() override
    {
        PlatformTest::SetUp();
        G.isStartup = true;
        // The settings and the picture files must be in place before gotoScene at the end, since
        // the scene chooses its background when it is shown.
        G.config.set(QStringLiteral("customBackgroundEnabled"), GetParam().customBackground);
        G.config.set(QStringLiteral("customLogoEnabled"), GetParam().customLogo);
        if (GetParam().filesImported) {
            QImage bg(640, 400, QImage::Format_RGB32);
            bg.fill(QColor(0x80, 0x20, 0x20));
            ASSERT_TRUE(bg.save(docsDir() + QStringLiteral("/plvbg.png")));
            QImage logo(200, 100, QImage::Format_ARGB32);
            logo.fill(QColor(0x20, 0x20, 0x80));
            ASSERT_TRUE(logo.save(docsDir() + QStringLiteral("/plvlogo.png")));
        }
        sceneMan::gotoScene(kOrders, {{QStringLiteral("time"), 0}});
    }
    static std::vector<plat::ImageItem *> images(QGraphicsItem *background)
    {
        std::vector<plat::ImageItem *> out;
        // Keeps the stacking order of the children, so a custom background comes before the logo
        // drawn on top of it. The test below picks its images by that order.
        for (QGraphicsItem *c : background->childItems())
            if (auto *i = dynamic_cast<plat::ImageItem *>(c))
                out.push_back(i);
        return out;
    }
};

TEST_P(OrdersScreenBackground, showsTheChosenImagesOrThePlainBackground)
{
    const BackgroundCase &c = GetParam();
    QGraphicsItem *background = itemNamed(QStringLiteral("Scene Background for scenes.orders"));
    ASSERT_NE(background, nullptr);
    const QImage img = renderStage(kWindow);
    saveScreen(img, QStringLiteral("orders-background-") + QString::fromLatin1(c.edge));

    // With neither option on, the background item is itself a plain rectangle in light grey, and
    // there are no child images to look at.
    if (!c.customBackground && !c.customLogo) {
        auto *rect = dynamic_cast<plat::RectItem *>(background);
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ(rect->fillColor(), plat::rgbF(0.9, 0.9, 0.9));
        return;
    }
    const std::vector<plat::ImageItem *> shown = images(background);
    // Each option that is on adds one image, so the count is 0, 1 or 2. A built-in picture counts
    // the same as an imported one.
    ASSERT_EQ(shown.size(), size_t(c.customBackground) + size_t(c.customLogo));
    const QString docs = QDir(docsDir()).absolutePath();
    size_t n = 0;
    if (c.customBackground) {
        // The index moves on only for images that are expected: the logo is entry 1 when there is
        // a custom background and entry 0 when there is none.
        plat::ImageItem *bg = shown[n++];
        EXPECT_FALSE(bg->isNull());
        EXPECT_EQ(QFileInfo(bg->sourcePath()).fileName(),
                  c.filesImported ? QStringLiteral("plvbg.png") : QStringLiteral("plvbg1.png"));
        // Checks both directions at once: an imported picture must come from the documents folder,
        // and a built-in one must not.
        EXPECT_EQ(QFileInfo(bg->sourcePath()).absolutePath().startsWith(docs), c.filesImported);
        // Fitted into the screen, never enlarged, centred on the content.
        const QRectF r = bg->sceneBoundingRect();
        EXPECT_LE(r.width(), G.screenWidth);
        EXPECT_LE(r.height(), G.screenHeight);
        // 240 and 160 are half of the 480 by 320 content that the fixture asks for.
        EXPECT_NEAR(r.center().x(), 240, 1);
        EXPECT_NEAR(r.center().y(), 160, 1);
        if (c.filesImported) {
            // The expected size is rounded to whole units, as the fitted image is. On a screen of
            // 480 by 320, for example, 640 by 400 would shrink by 0.75 to 480 by 300.
            EXPECT_EQ(r.size(), QSizeF(640, 400).scaled(G.screenWidth, G.screenHeight, Qt::KeepAspectRatio)
                                     .toSize()
                                     .toSizeF());
            // Where no ticket stands the image shows through the grid.
            EXPECT_TRUE(near(colourAtContent(img, QPointF(20, 20)), QColor(0x80, 0x20, 0x20), 30));
        }
    }
    if (c.customLogo) {
        plat::ImageItem *logo = shown[n++];
        EXPECT_FALSE(logo->isNull());
        EXPECT_EQ(QFileInfo(logo->sourcePath()).fileName(),
                  c.filesImported ? QStringLiteral("plvlogo.png") : QStringLiteral("plvlogo1.png"));
        const QRectF r = logo->sceneBoundingRect();
        // The logo is limited by the grid area and centred on it, unlike the background picture,
        // which is fitted to the whole screen.
        EXPECT_LE(r.width(), G.orderGridWidth);
        EXPECT_LE(r.height(), G.orderGridHeight);
        if (c.filesImported) {
            EXPECT_EQ(r.size(), QSizeF(200, 100)) << "a logo that fits keeps its size";
        }
        EXPECT_NEAR(r.center().x(), G.orderGridX + G.orderGridWidth / 2, 1);
        EXPECT_NEAR(r.center().y(), G.orderGridY + G.orderGridHeight / 2, 1);
    }
}

// Covers no option, each option alone without imported files, and both together with them. The two
// middle cases expect the built-in pictures plvlogo1.png and plvbg1.png.
INSTANTIATE_TEST_SUITE_P(
    OrdersScreen, OrdersScreenBackground,
    ::testing::Values(BackgroundCase{"plain", false, false, false},
                      BackgroundCase{"logoOnlyWithoutImportFallsBackToBuiltIn", false, true, false},
                      BackgroundCase{"backgroundOnlyWithoutImportFallsBackToBuiltIn", true, false, false},
                      BackgroundCase{"importedBackgroundAndLogo", true, true, true}),
    [](const ::testing::TestParamInfo<BackgroundCase> &i) { return std::string(i.param.edge); });

} // namespace
