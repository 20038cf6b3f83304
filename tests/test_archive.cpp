/*
 * Puts orders straight into G.orderData, loads the archive scene through the scene manager and
 * reads the resulting tickets back from G.recallScrollView. Positions are checked on the tickets
 * and in the archive's tile index, which have to agree. Orders must be added before load(true),
 * because the scene draws its tickets from the store at that moment; goTo() then shows the scene
 * and packs the tickets again. The globals in G are shared by the scene, the toolbar and the
 * tests, so several tests remove the scene and change a setting before loading it again.
 */
#include "app/startup.h"
#include "globals.h"
#include "modules/flib.h"
#include "modules/logging.h"
#include "modules/orderLib/grid.h"
#include "modules/orderLib/orderLib.h"
#include "modules/orderLib/placement.h"
#include "modules/orderLib/ticket.h"
#include "modules/orderLib/timers.h"
#include "modules/toolbar/toolbar.h"
#include "platform/kit/scrollview.h"
#include "platform/scene.h"
#include "platform/sound.h"
#include "platform/stage.h"
#include "scenes/archive.h"
#include "scenes/sceneManager.h"
#include "support/fixture.h"

#include <QCoreApplication>

using namespace plvtest;
using oLib::GridKind;
using oLib::OrderItem;
using oLib::OrderRecord;
using oLib::OrderTicket;

namespace {

const QString kArchive = QStringLiteral("scenes.archive");
const QString kOrders = QStringLiteral("scenes.orders");

// The orders screen is a stand-in: these tests are about the archive.
class ArchiveTest : public PlatformTest {
protected:
    // The 4 columns and 2 rows give the archive its 8 tiles, and the tests count on them. The
    // console callback keeps `this` while the base class is being built, before `console` exists,
    // so it may run only after construction.
    ArchiveTest()
        : PlatformTest(Needs()
                           .content(480, 320)
                           .window({960, 640})
                           .config({{"horizontalMode", false}, {"columns", 4}, {"rows", 2}})
                           .console([this](const QString &l) { console << l; })
                           .sound()
                           .standIns({kOrders})
                           .toolbar())
    {
    }

    // Appends an order received ten minutes ago. Only a finished one gets a timerValue, the moment
    // half a minute ago, as live and pegged orders have no finishing time. The returned reference
    // lets a test adjust the stored record before loading.
    OrderRecord &add(const QString &key, oLib::OrderStatus status, const QString &table)
    {
        OrderRecord r;
        r.orderStatus = status;
        r.tableNumber = table;
        r.receivedTime = clock().epochSeconds() - 600;
        if (status == oLib::OrderStatus::Finished)
            r.timerValue = clock().epochSeconds() - 30;
        r.items = {item("Fish Pie", "2"), item("Peas", "2"), item("Sticky Toffee", "1")};
        return G.orderData.insert(key, r);
    }
    // Passes the flag to the scene as a parameter. With false the grid stays empty even when the
    // store holds finished orders.
    void load(bool recreate)
    {
        QVariantMap params;
        params.insert("recreateOrders", recreate);
        sceneMan::loadScene(kArchive, {{QStringLiteral("time"), 0}, {QStringLiteral("params"), params}});
    }
    // Lists the tickets in the order of the scroll view's children, which the tests take as
    // drawing order. Gives an empty list when there is no scroll view, so tests that care about
    // the difference check G.recallScrollView as well.
    static std::vector<OrderTicket *> tickets()
    {
        std::vector<OrderTicket *> out;
        if (!G.recallScrollView)
            return out;
        for (QGraphicsItem *child : G.recallScrollView->content()->childItems())
            if (auto *t = dynamic_cast<OrderTicket *>(child))
                out.push_back(t);
        return out;
    }
    bool printed(const QString &text) const
    {
        return std::any_of(console.begin(), console.end(), [&](const QString &l) { return l.contains(text); });
    }

    QStringList console;
};

TEST_F(ArchiveTest, startUpBuildsAnEmptyGridAndArmsTheHandshakeOnlyWhileInitRuns)
{
    add("f", oLib::OrderStatus::Finished, "1");
    // A coroutine that yields once and so is still unfinished when the scene loads, which stands
    // for a running init. The lambda captures nothing, so the coroutine does not depend on the
    // temporary lambda object.
    G.InitThread = [](bool) -> plat::Task { co_await plat::yield(); }(true);
    // Cleared first, so an active timer after the load can only have been set by that load.
    G.InitPokeTimer = 0;
    load(false);
    ASSERT_TRUE(G.recallScrollView);
    EXPECT_TRUE(tickets().empty()) << "start-up restores no tickets";
    EXPECT_EQ(oLib::tileIndex(oLib::GridKind::Archive).tileCount(), 8);
    EXPECT_TRUE(plat::clock().isActive(G.InitPokeTimer));
    EXPECT_EQ(G.state.thisScene, kArchive);

    sceneMan::removeScene(kArchive);
    EXPECT_FALSE(G.recallScrollView);
    // Now no init is running, and the old timer is cancelled so that it cannot be mistaken for a
    // new one.
    G.InitThread = {};
    plat::clock().cancel(G.InitPokeTimer);
    load(false);
    EXPECT_FALSE(plat::clock().isActive(G.InitPokeTimer));
    EXPECT_FALSE(printed("warning, init thread was dead")) << "the archive says nothing of a dead init";
}

TEST_F(ArchiveTest, recreationDrawsOnlyTheFinishedOrdersInStoreOrderWithoutPrinting)
{
    // Printing is switched on, otherwise an idle print thread would prove nothing about
    // re-creation.
    G.config.set("printToKP", true);
    // Finished orders are mixed with a live and a pegged one, to show that the others are skipped
    // without leaving a gap.
    add("f1", oLib::OrderStatus::Finished, "1");
    add("l1", oLib::OrderStatus::Live, "2");
    add("f2", oLib::OrderStatus::Finished, "3");
    add("p1", oLib::OrderStatus::Pegged, "4");
    add("f3", oLib::OrderStatus::Finished, "5");
    load(true);
    const std::vector<OrderTicket *> drawn = tickets();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0]->orderInd, "f1");
    EXPECT_EQ(drawn[1]->orderInd, "f2");
    EXPECT_EQ(drawn[2]->orderInd, "f3");
    EXPECT_EQ(drawn[0]->pos, (oLib::GridPos{1, 1}));
    // f2 is the third order in the store but the second finished one, so it takes the second tile.
    EXPECT_EQ(drawn[1]->pos, (oLib::GridPos{1, 2}));
    EXPECT_FALSE(G.printTicketThread.isValid()) << "a re-created finished ticket is not printed again";
    EXPECT_EQ(G.orderData.size(), 5);
}

TEST_F(ArchiveTest, showPacksTheTicketsAfreshFromTheFirstTile)
{
    for (const char *k : {"a", "b", "c"})
        add(k, oLib::OrderStatus::Finished, k);
    load(true);
    std::vector<OrderTicket *> drawn = tickets();
    ASSERT_EQ(drawn.size(), 3u);
    // The oldest goes, as the statistics tick culls it: its tiles freed,
    // its ticket and order gone.
    oLib::releaseTiles({*drawn[0]->pos, drawn[0]->ticketLength, GridKind::Archive});
    // The ticket is destroyed only after its tiles were released, because that call reads the
    // position and length from the ticket.
    plat::destroyItem(drawn[0]);
    G.orderData.erase("a");

    // Showing the scene does the packing: b and c move up from the second and third tile to the
    // first and second.
    goTo(kArchive);
    drawn = tickets();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0]->pos, (oLib::GridPos{1, 1}));
    EXPECT_EQ(drawn[1]->pos, (oLib::GridPos{1, 2}));
    // The qualified call is needed because the ticket's own member `pos`, its grid position, hides
    // the item's pos() in the scene.
    EXPECT_EQ(drawn[0]->QGraphicsItem::pos(), *oLib::tileOrigin({1, 1}, GridKind::Archive));
    // Two tickets of one tile each. A higher count would mean that the old tiles were not freed
    // while packing.
    EXPECT_EQ(oLib::tileIndex(oLib::GridKind::Archive).occupiedCount(), 2);
}

TEST_F(ArchiveTest, toolbarOffersRecallAndOrdersWhileShownAndTheOrdersSetWhenLeft)
{
    load(false);
    goTo(kArchive);
    EXPECT_FALSE(G.BLOCK_INPUT) << "DIDSHOW opened the input gate";
    toolBar::NavBar *bar = toolBar::navBar();
    // The casts give the buttons one common pointer type, which the list in the loop requires.
    for (QGraphicsItem *shown : {(QGraphicsItem *)bar->recallButton, (QGraphicsItem *)bar->orderButton,
                                 (QGraphicsItem *)bar->altOrderButton, (QGraphicsItem *)bar->archiveStatsButton})
        EXPECT_TRUE(shown->isVisible());
    for (QGraphicsItem *hidden : {(QGraphicsItem *)bar->finishButton, (QGraphicsItem *)bar->editButton,
                                  (QGraphicsItem *)bar->pegButton, (QGraphicsItem *)bar->setupButton,
                                  (QGraphicsItem *)bar->archiveButton})
        EXPECT_FALSE(hidden->isVisible());

    // Leaving the archive must swap both sets: what was shown is hidden and what was hidden is
    // shown.
    goTo(kOrders);
    for (QGraphicsItem *shown : {(QGraphicsItem *)bar->finishButton, (QGraphicsItem *)bar->editButton,
                                 (QGraphicsItem *)bar->pegButton, (QGraphicsItem *)bar->setupButton,
                                 (QGraphicsItem *)bar->archiveButton})
        EXPECT_TRUE(shown->isVisible());
    for (QGraphicsItem *hidden : {(QGraphicsItem *)bar->recallButton, (QGraphicsItem *)bar->orderButton,
                                  (QGraphicsItem *)bar->altOrderButton, (QGraphicsItem *)bar->archiveStatsButton})
        EXPECT_FALSE(hidden->isVisible());
    EXPECT_EQ(G.state.lastScene, kArchive);
    EXPECT_TRUE(G.recallScrollView) << "the archive stays loaded while other screens are shown";
}

TEST_F(ArchiveTest, watermarkOnlyWithPeggingAtThePegBoardsHeight)
{
    load(false);
    goTo(kArchive);
    QGraphicsItem *mark = findTextItem(QStringLiteral("ARCHIVE"));
    ASSERT_TRUE(mark);
    // Read from the configuration, so the check follows a changed peg board height.
    const double peg = G.config.member("pegBoard", "height").toDouble();
    const QPointF centre = mark->sceneBoundingRect().center();
    EXPECT_NEAR(centre.x(), G.orderGridX + G.orderGridWidth / 2, 0.5);
    // The mark is centred in the strip below the grid, which is the peg board's height plus 3. A
    // height of 30 would put the centre 16.5 under the grid's lower edge.
    EXPECT_NEAR(centre.y(), G.orderGridY + G.orderGridHeight + (peg + 3) / 2, 0.5);

    // The scene has to be built again for the changed pegging setting to show, so it is removed
    // first.
    sceneMan::removeScene(kArchive);
    EXPECT_FALSE(findTextItem(QStringLiteral("ARCHIVE")));
    G.config.set("peggingEnabled", false);
    load(false);
    goTo(kArchive);
    EXPECT_TRUE(G.recallScrollView->isVisible());
    EXPECT_FALSE(findTextItem(QStringLiteral("ARCHIVE")));
}

TEST_F(ArchiveTest, destroyStopsTheTimersAndRemovesTheGridButKeepsTheOrders)
{
    add("x", oLib::OrderStatus::Finished, "7");
    load(true);
    oLib::OrderTimer running;
    running.increase = true;
    // Set on the stored order after the ticket was drawn; the removal below has to reach the store
    // to stop it.
    G.orderData.find("x")->timer = running;
    const std::vector<OrderTicket *> drawn = tickets();
    ASSERT_EQ(drawn.size(), 1u);
    // Becomes null when the ticket is destroyed, so the deletion can be checked without touching a
    // dead pointer.
    const QPointer<OrderTicket> guard(drawn[0]);
    // A ticket whose order has gone is removed like the others.
    add("gone", oLib::OrderStatus::Finished, "8");
    oLib::TicketOptions o;
    o.index = "gone";
    ASSERT_TRUE(oLib::createOrderTicket(o, oLib::FinishedPrint::Skip));
    // The order goes while its ticket stays, which leaves the scene a ticket whose index finds
    // nothing in the store.
    G.orderData.erase("gone");

    sceneMan::removeScene(kArchive);
    EXPECT_TRUE(printed("DELETING ARCHIVE TICKETS..."));
    EXPECT_FALSE(G.orderData.find("x")->timer->running);
    EXPECT_FALSE(guard);
    EXPECT_FALSE(G.recallScrollView);
    EXPECT_FALSE(G.recallDropTargetGroup);
    // Only x remains. The other order was erased by the test itself, not by removing the scene.
    EXPECT_EQ(G.orderData.size(), 1);

    load(true);
    ASSERT_EQ(tickets().size(), 1u);
    EXPECT_EQ(tickets()[0]->pos, (oLib::GridPos{1, 1})) << "a fresh grid has every tile free";
    // One occupied tile shows that nothing from the removed grid was carried over into the new
    // one.
    EXPECT_EQ(oLib::tileIndex(oLib::GridKind::Archive).occupiedCount(), 1);
}

TEST_F(ArchiveTest, renderedArchiveScreen)
{
    const std::array<oLib::TimerColour, 3> colours{oLib::TimerColour{0, 1, 0, 1}, {1, 0.75, 0, 1}, {1, 0, 0, 1}};
    const char *tables[] = {"4", "11", "23", "7", "15"};
    for (int i = 0; i < 5; ++i) {
        OrderRecord &r = add(QString("k%1").arg(i), oLib::OrderStatus::Finished, tables[i]);
        // i % 3 gives green, amber, red, green, amber: two green, two amber and one red, the
        // numbers written into the statistics below.
        r.timerColour = colours[size_t(i % 3)];
        // Finishing times run from five minutes ago for the first ticket to one minute ago for the
        // last.
        r.timerValue = clock().epochSeconds() - 60 * (5 - i);
    }
    // Chosen before the load, as the tickets are built there; the title is then checked as "Table
    // No: 23".
    G.config.set("ticketTitleTypeNo", 4);
    load(true);
    goTo(kArchive);
    // The counts are written by hand, so the picture does not depend on the statistics having been
    // updated.
    G.countTiles.greenStatText->setText("2");
    G.countTiles.amberStatText->setText("2");
    G.countTiles.redStatText->setText("1");
    // Twice the content size of 480 x 320 in both directions, so the picture fills the window
    // without bars.
    const QImage img = renderStage(QSize(960, 640));
    saveScreen(img, "archive-screen");
    EXPECT_TRUE(stageShowsText("Table No: 23"));
    EXPECT_TRUE(stageShowsText("ARCHIVE"));
    EXPECT_TRUE(stageShowsText("RECALL"));
    EXPECT_FALSE(stageShowsText("FINISH"));
    // The archive tile stands over the LIVE tile.
    EXPECT_TRUE(near(colourAtContent(img, toolBar::navBar()->archiveStatsButton->scenePos() + QPointF(-15, -15)),
                     plat::rgbF(0.25, 0.25, 0.25)));
}

} // namespace
