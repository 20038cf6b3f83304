// The screens follow the window's size: the whole program started at one
// window size, the window then resized as a window manager, F11 or a person
// dragging its edge would, on the virtual clock.

#include "app/reinit.h"
#include "app/startup.h"
#include "globals.h"
#include "modules/orderLib/orderLib.h"
#include "modules/toolbar/state.h"
#include "modules/toolbar/toolbar.h"
#include "platform/device.h"
#include "platform/errors.h"
#include "platform/scene.h"
#include "platform/sound.h"
#include "platform/stage.h"
#include "scenes/sceneManager.h"
#include "scenetouch.h"
#include "support/fixture.h"

#include <cmath>

using namespace plvtest;

namespace {

const QString kResized = QStringLiteral("*** reInit Called From windowResized");
const QSize kStartSize(1024, 768);
const QSize kFullHd(1920, 1080);

class WindowSizeTest : public PlatformTest {
protected:
    WindowSizeTest() : PlatformTest(Needs().window(kStartSize).fakeDevice().sound()) {}
    void SetUp() override
    {
        PlatformTest::SetUp();
        console = std::make_unique<ConsoleCapture>();
    }
    void TearDown() override
    {
        sceneMan::removeAllScenes();
        for (plat::TimerId t :
             {G.liveStatsTimer, G.orderTickTimer, G.logFlushTimer, G.InitPokeTimer, G.windowSettleTimer})
            plat::clock().cancel(t);
        console.reset();
        plat::setUnhandledErrorListener(nullptr);
        PlatformTest::TearDown();
    }

    static bool rebuilding() { return initInProgress(); }
    // Nothing is being built and no change of size is waiting.
    static bool settled()
    {
        return !G.isStartup && !rebuilding() && !G.BLOCK_INPUT && !plat::clock().isActive(G.windowSettleTimer);
    }
    // Advances 10 ms at a time until `done`; false after 10 virtual seconds.
    bool runUntil(const std::function<bool()> &done)
    {
        for (int ms = 0; ms <= 10000; ms += 10) {
            if (done())
                return true;
            advance(10);
        }
        return done();
    }
    void startProgram()
    {
        init();
        ASSERT_TRUE(runUntil(settled));
    }
    int relayouts() const { return console->count(kResized); }

    // The screen bounds, the toolbar and the grid as a window of `px` pixels
    // shows them: the toolbar stands at the screen's right edge, the grid
    // starts at its left edge, and a person sees the toolbar's last button
    // and the grid's first tile at those edges, not the black margin.
    static void expectLaidOutFor(QSize px)
    {
        const QRectF vis = plat::stage().visibleBounds(px);
        EXPECT_DOUBLE_EQ(G.screenLeft, vis.left());
        EXPECT_DOUBLE_EQ(G.screenTop, vis.top());
        EXPECT_EQ(G.screenRight, std::floor(vis.right()));
        EXPECT_EQ(G.screenBottom, std::floor(vis.bottom()));

        ASSERT_TRUE(toolBar::state().navBar && toolBar::state().navBar->bg);
        const QRectF bar = toolBar::state().navBar->bg->sceneBoundingRect();
        EXPECT_NEAR(bar.right(), G.screenRight, 1);
        EXPECT_NEAR(bar.width(), G.config.number(QStringLiteral("toolbarSize")), 1);
        EXPECT_NEAR(G.orderGridX, G.screenLeft, 1);

        const QImage shot = renderStage(px);
        saveScreen(shot, QStringLiteral("windowsize-%1x%2").arg(px.width()).arg(px.height()));
        const QColor button = colourAtContent(shot, QPointF(vis.right() - 20, vis.bottom() - 8));
        const QColor tile = colourAtContent(shot, QPointF(vis.left() + 3, vis.top() + 8));
        EXPECT_FALSE(near(button, Qt::black, 8)) << button.name().toStdString();
        EXPECT_FALSE(near(tile, Qt::black, 8)) << tile.name().toStdString();
    }

    std::unique_ptr<ConsoleCapture> console;
};

TEST_F(WindowSizeTest, aNewSizeThatHasHeld250msIsLaidOutOnTheScreenShowingWithEveryOrderKept)
{
    startProgram();
    expectLaidOutFor(kStartSize);
    oLib::processXML(orderFile(QStringLiteral("simple.xml")));
    oLib::processXML(orderFile(QStringLiteral("eat-in.xml")));
    goTo(QStringLiteral("scenes.archive"));
    ASSERT_TRUE(runUntil(settled));
    const QStringList keys = G.orderData.keys();

    plat::stage().setWindowSize(kFullHd);
    advance(249);
    EXPECT_FALSE(rebuilding());
    EXPECT_EQ(relayouts(), 0);
    advance(1);
    EXPECT_TRUE(rebuilding());
    ASSERT_TRUE(runUntil(settled));

    EXPECT_EQ(relayouts(), 1);
    expectLaidOutFor(kFullHd);
    EXPECT_EQ(plat::director().currentName(), QStringLiteral("scenes.archive"));
    EXPECT_EQ(G.orderData.keys(), keys);
    for (const QString &key : keys)
        EXPECT_TRUE(G.orderData.find(key)->ticketObject) << key.toStdString();
}

TEST_F(WindowSizeTest, onlyTheSizeThatHoldsIsLaidOutAndTheSizeLaidOutAlreadyIsLeftAlone)
{
    startProgram();

    // A window manager's answers in quick steps: one layout, for the last.
    plat::stage().setWindowSize(QSize(1280, 720));
    advance(200);
    plat::stage().setWindowSize(QSize(1600, 1200));
    advance(200);
    plat::stage().setWindowSize(kFullHd);
    advance(249);
    EXPECT_FALSE(rebuilding());
    ASSERT_TRUE(runUntil(settled));
    advance(2000);
    EXPECT_EQ(relayouts(), 1);
    expectLaidOutFor(kFullHd);

    // Away and back within the settling time: nothing to lay out.
    plat::stage().setWindowSize(QSize(800, 600));
    advance(100);
    plat::stage().setWindowSize(kFullHd);
    advance(2000);
    EXPECT_EQ(relayouts(), 1);
    EXPECT_FALSE(rebuilding());

    // A size the screens already have after another rebuild lays out nothing more.
    plat::stage().setWindowSize(kStartSize);
    reInit({QStringLiteral("test"), QString(), false});
    ASSERT_TRUE(runUntil(settled));
    advance(2000);
    EXPECT_EQ(relayouts(), 1);
    expectLaidOutFor(kStartSize);
}

TEST_F(WindowSizeTest, aResizeDuringStartUpIsLaidOutByOneRequestAfterIt)
{
    init();
    advance(40);
    ASSERT_TRUE(rebuilding());
    plat::stage().setWindowSize(QSize(1280, 720));
    advance(300);
    plat::stage().setWindowSize(kFullHd);
    // The start-up goes on undisturbed and ends before anything is laid out again.
    ASSERT_TRUE(runUntil([] { return !rebuilding(); }));
    EXPECT_EQ(relayouts(), 0);
    ASSERT_TRUE(runUntil(settled));
    advance(2000);
    EXPECT_EQ(relayouts(), 1);
    EXPECT_EQ(console->count(QStringLiteral("=== APP REINIT START")), 1);
    expectLaidOutFor(kFullHd);
    EXPECT_EQ(plat::director().currentName(), QStringLiteral("scenes.orders"));
}

TEST_F(WindowSizeTest, aResizeDuringAReInitIsLaidOutByOneRequestAfterIt)
{
    startProgram();
    reInit({QStringLiteral("test"), QString(), false});
    // On the blank screen the rebuild has its geometry: it cannot take the
    // new size any more.
    ASSERT_TRUE(runUntil([] { return plat::director().currentName() == QStringLiteral("scenes.null"); }));
    plat::stage().setWindowSize(kFullHd);
    ASSERT_TRUE(runUntil([] { return !rebuilding(); }));
    ASSERT_TRUE(runUntil(settled));
    advance(2000);
    EXPECT_EQ(relayouts(), 1);
    EXPECT_EQ(console->count(QStringLiteral("=== APP REINIT START")), 2);
    expectLaidOutFor(kFullHd);
}

} // namespace
