// A service as the kitchen works it: the whole program started as at
// start-up, an order arriving from a till over the order port, and staff
// finishing and recalling it by touch on the toolbar and the ticket.

#include "app/startup.h"
#include "globals.h"
#include "modules/network.h"
#include "modules/orderLib/orderLib.h"
#include "modules/orderLib/ticket.h"
#include "modules/toolbar/toolbar.h"
#include "platform/device.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/kit/scrollview.h"
#include "platform/scene.h"
#include "platform/sound.h"
#include "platform/stage.h"
#include "scenes/sceneManager.h"
#include "support/fixture.h"
#include "support/touch.h"

#include <QCoreApplication>
#include <QFile>
#include <QGraphicsScene>
#include <QHostAddress>
#include <QTcpSocket>

using namespace plvtest;

namespace {

class WorkflowTest : public PlatformTest {
protected:
    WorkflowTest() : PlatformTest(Needs().content(480, 320).window(QSize(1920, 1080)).fakeDevice().sound()) {}
    void SetUp() override
    {
        PlatformTest::SetUp();
        init();
        // The tests touch the screen right after set-up, so it waits until the start-up is over
        // and input is no longer blocked.
        ASSERT_TRUE(runUntil([] { return !G.isStartup && !G.BLOCK_INPUT; }));
        // Port 0 lets the system pick a free port; sendFromTill() asks net::serverPort() for the
        // number.
        ASSERT_TRUE(net::openServerSocket(0));
        net::getConnection();
    }
    void TearDown() override
    {
        sceneMan::removeAllScenes();
        // G is global and outlives the test, so its timers are cancelled and the order receiver
        // dropped before the base class takes the platform down. A timer left running could fire
        // into the next test.
        for (plat::TimerId t : {G.liveStatsTimer, G.orderTickTimer, G.logFlushTimer, G.InitPokeTimer})
            plat::clock().cancel(t);
        G.orderReceiver.reset();
        plat::setUnhandledErrorListener(nullptr);
        PlatformTest::TearDown();
    }

    // The event loop and the virtual clock together, 10 ms a step, with a
    // watchdog of real time.
    bool runUntil(const std::function<bool()> &done, int virtualMs = 20000)
    {
        // Events are handled before each check, so data waiting on a socket can count at once. The
        // default of 20000 ms gives 2001 passes, and a last check follows the final step.
        for (int ms = 0; ms <= virtualMs; ms += 10) {
            QCoreApplication::processEvents();
            if (done())
                return true;
            advance(10);
        }
        return done();
    }

    // A till sends one document and closes, as tools/send-order does.
    void sendFromTill(const QString &fixture)
    {
        auto doc = plat::readFile(QStringLiteral(PLV_SOURCE_DIR "/tools/orders/") + fixture);
        ASSERT_TRUE(doc);
        QTcpSocket till;
        till.connectToHost(QHostAddress::LocalHost, net::serverPort());
        ASSERT_TRUE(spinUntil([&] { return till.state() == QAbstractSocket::ConnectedState; }));
        till.write(*doc);
        ASSERT_TRUE(spinUntil([&] { return till.bytesToWrite() == 0; }));
        till.disconnectFromHost();
        const int before = int(G.orderData.size());
        ASSERT_TRUE(runUntil([&] { return int(G.orderData.size()) > before; })) << "the order never arrived";
    }

    static std::vector<oLib::OrderTicket *> ticketsOn(plat::kit::ScrollView *grid)
    {
        // A missing grid gives an empty list. Visibility is asked relative to the grid's content,
        // so tickets count even while the scene holding the grid is not on show; the finish test
        // relies on this for the recall grid.
        std::vector<oLib::OrderTicket *> out;
        if (grid)
            for (QGraphicsItem *child : grid->content()->childItems())
                if (auto *t = dynamic_cast<oLib::OrderTicket *>(child); t && t->isVisibleTo(grid->content()))
                    out.push_back(t);
        return out;
    }
    static oLib::OrderRecord &only()
    {
        // Needs at least one order in G.orderData, since begin() of an empty map must not be
        // dereferenced. The tests wait for a ticket first.
        return G.orderData.begin()->second;
    }
    static bool showsTextContaining(const QString &text)
    {
        for (QGraphicsItem *i : plat::stage().scene()->items())
            if (auto *t = dynamic_cast<plat::TextItem *>(i); t && t->isVisible() && t->text().contains(text))
                return true;
        return false;
    }
    static void tapItem(const QGraphicsItem *item)
    {
        ASSERT_NE(item, nullptr);
        tap(centreOf(item));
        // Objects given to deleteLater() are destroyed here, so the next search of the scene does
        // not find items the tap has discarded.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(WorkflowTest, orderFromTheTillIsFinishedAndRecalledByTouch)
{
    sendFromTill(QStringLiteral("simple.xml"));
    ASSERT_TRUE(runUntil([] { return ticketsOn(G.orderScrollView).size() == 1; }));
    EXPECT_EQ(only().orderStatus, oLib::OrderStatus::Live);
    EXPECT_TRUE(showsTextContaining(QStringLiteral("Cheeseburger"))) << "the ticket shows its items";

    // FINISH on the toolbar, then the ticket.
    toolBar::NavBar *bar = toolBar::navBar();
    ASSERT_NE(bar, nullptr);
    // Finishing arms the mode first and then touches the ticket. Recalling below goes the other
    // way round: the ticket is selected, then RECALL acts on it.
    tapItem(bar->finishButton);
    ASSERT_TRUE(toolBar::isPressed(toolBar::Mode::Finish));
    tapItem(ticketsOn(G.orderScrollView).front()->orderNotxt);
    ASSERT_TRUE(runUntil([] { return ticketsOn(G.recallScrollView).size() == 1; }));
    EXPECT_EQ(only().orderStatus, oLib::OrderStatus::Finished);
    EXPECT_TRUE(ticketsOn(G.orderScrollView).empty());

    // To the archive, the finished ticket, then RECALL: it is back on the
    // order grid.
    tapItem(bar->archiveButton);
    ASSERT_TRUE(runUntil([] {
        return plat::director().currentName() == QLatin1String("scenes.archive") && !G.BLOCK_INPUT;
    }));
    // The ticket is looked up afresh on the recall grid, not kept from the order grid, so no
    // pointer has to survive the move.
    tapItem(ticketsOn(G.recallScrollView).front()->orderNotxt);
    tapItem(bar->recallButton);
    ASSERT_TRUE(runUntil([] { return only().orderStatus == oLib::OrderStatus::Recalled; }));
    ASSERT_TRUE(runUntil([] { return ticketsOn(G.orderScrollView).size() == 1; }));
    EXPECT_TRUE(ticketsOn(G.recallScrollView).empty());
}

TEST_F(WorkflowTest, aTouchOnATicketWithNoModeArmedOnlySelectsIt)
{
    sendFromTill(QStringLiteral("simple.xml"));
    ASSERT_TRUE(runUntil([] { return ticketsOn(G.orderScrollView).size() == 1; }));
    tapItem(ticketsOn(G.orderScrollView).front()->orderNotxt);
    // The condition is never true, so this simply lets 2000 virtual ms pass with events handled,
    // time for a wrongly started finish to show. The false it returns is expected.
    runUntil([] { return false; }, 2000);
    EXPECT_EQ(only().orderStatus, oLib::OrderStatus::Live);
    EXPECT_EQ(ticketsOn(G.orderScrollView).size(), 1u);
}

} // namespace
