/*
 * Runs the order summary screen at two window sizes the way a user meets it. Orders come in
 * through processXML, or straight into G.orderData in one test, a tap on the live tile switches
 * between orders and summary, and the checks read texts, positions and colours from the stage. The
 * fixture starts the orders screen first, so the first press opens the summary. An order processed
 * while it is open draws a new group, so look the group up again afterwards.
 */
#include "globals.h"
#include "modules/orderLib/orderLib.h"
#include "modules/orderLib/stats.h"
#include "modules/orderLib/summary.h"
#include "modules/toolbar/toolbar.h"
#include "platform/kit/listview.h"
#include "platform/scene.h"
#include "platform/stage.h"
#include "scenes/sceneRegistry.h"
#include "scenetouch.h"
#include "support/fixture.h"

using namespace plvtest;

namespace {

const QString kSummary = scenes::kOrderSummary;
const QString kOrders = scenes::kOrders;

// The edge text becomes part of the test name and of the image names, so it must be unique and use
// letters, digits and underscores, as googletest requires.
struct ScreenSize {
    const char *edge;
    QSize window;
};

class OrderSummaryScreen : public PlatformTest, public ::testing::WithParamInterface<ScreenSize> {
protected:
    // The console callback writes to a member that is constructed after the base class, so it must
    // not be called before this constructor has finished.
    OrderSummaryScreen()
        : PlatformTest(Needs()
                           .content(480, 320)
                           .window(GetParam().window)
                           .console([this](const QString &line) { console << line; })
                           .toolbar())
    {
    }
    void SetUp() override
    {
        PlatformTest::SetUp();
        startOrdersScreen();
    }
    // A failed ASSERT_TRUE leaves just this helper and not the calling test, so callers check the
    // current scene or the group afterwards.
    void pressLiveTile()
    {
        ASSERT_TRUE(toolBar::navBar() && toolBar::navBar()->liveStatsButton);
        tap(centreOf(toolBar::navBar()->liveStatsButton));
    }
    // toGraphicsObject() gives null for plain items and dynamic_cast gives null for null or
    // another class, so both are passed over. Returns null when no summary is on the stage.
    static oLib::SummaryGroup *summary()
    {
        for (QGraphicsItem *i : plat::stage().scene()->items())
            if (auto *g = dynamic_cast<oLib::SummaryGroup *>(i->toGraphicsObject()))
                return g;
        return nullptr;
    }
    QString shot(const char *what) const
    {
        return QStringLiteral("order-summary-") + QLatin1String(what) + QLatin1Char('-') +
               QLatin1String(GetParam().edge);
    }
    bool logged(const QString &text) const { return console.join(QLatin1Char('\n')).contains(text); }
    QStringList console;
};

TEST_P(OrderSummaryScreen, theLiveTileOpensTheSummaryAndReturnsToTheOrders)
{
    // Two copies of the condiments order with a simple one between them. One steak and two chips
    // per copy add up to the 2 and 4 expected below; the 2 cheeseburgers come from the simple
    // order alone.
    oLib::processXML(orderFile(QStringLiteral("condiments-messages.xml")));
    advance(60 * 1000);
    oLib::processXML(orderFile(QStringLiteral("simple.xml")));
    advance(30 * 1000);
    oLib::processXML(orderFile(QStringLiteral("condiments-messages.xml")));

    pressLiveTile();
    ASSERT_EQ(plat::director().currentName(), kSummary);
    EXPECT_FALSE(G.BLOCK_INPUT);
    // Rendered once here, because the row colours checked further down are read from this image.
    const QImage img = renderStage(GetParam().window);
    saveScreen(img, shot("screen"));

    EXPECT_TRUE(stageShowsText(QStringLiteral("Order Summary For This Device")));
    EXPECT_TRUE(stageShowsText(QStringLiteral("Current Average Time (0) :")));
    EXPECT_TRUE(stageShowsText(QStringLiteral("Session Average Time (0) :")));
    // The two steaks with the same cooking and sauce are one line; the text
    // message of the order is not there.
    EXPECT_TRUE(stageShowsText(QStringLiteral("2 x Ribeye Steak")));
    EXPECT_TRUE(stageShowsText(QStringLiteral("2 x Medium Rare")));
    EXPECT_TRUE(stageShowsText(QStringLiteral("2 x Peppercorn Sauce")));
    EXPECT_TRUE(stageShowsText(QStringLiteral("4 x Chips")));
    EXPECT_TRUE(stageShowsText(QStringLiteral("2 x Cheeseburger")));
    EXPECT_FALSE(stageShowsText(QStringLiteral("1 x NO MUSHROOMS - ALLERGY")));
    // Condiments are set in and blue, main lines black.
    const QGraphicsItem *steak = findTextItem(QStringLiteral("2 x Ribeye Steak"));
    const QGraphicsItem *sauce = findTextItem(QStringLiteral("2 x Peppercorn Sauce"));
    ASSERT_TRUE(steak && sauce);
    EXPECT_GT(sauce->scenePos().x(), steak->scenePos().x() + 15);
    EXPECT_EQ(static_cast<const plat::TextItem *>(sauce)->color(), plat::rgbF(0, 0, 1));
    EXPECT_EQ(static_cast<const plat::TextItem *>(steak)->color(), QColor(Qt::black));
    // The list lies clear of the toolbar and below the heading band.
    oLib::SummaryGroup *group = summary();
    ASSERT_TRUE(group && group->list);
    const QRectF list = group->list->sceneBoundingRect();
    EXPECT_LE(list.right(), G.menuLeft + G.menuWidth);
    EXPECT_GT(list.top(), G.menuTop + 50);
    EXPECT_EQ(group->moreMarker, nullptr);
    // The rows are white on the grey of the list, which the rows do not fill.
    const QPointF rowEnd(list.left() + group->list->viewWidth() - 20, sauce->sceneBoundingRect().center().y());
    // The point is 20 units inside the right edge of the view, level with the sauce, so it hits
    // the row's background beyond the text.
    EXPECT_TRUE(near(colourAtContent(img, rowEnd), QColor(Qt::white)));
    EXPECT_TRUE(near(colourAtContent(img, QPointF(rowEnd.x(), list.top() + group->list->viewHeight() - 5)),
                     plat::rgbF(0.8, 0.8, 0.8)));

    pressLiveTile();
    EXPECT_EQ(plat::director().currentName(), kOrders);
    EXPECT_FALSE(plat::director().exists(kSummary));
    EXPECT_TRUE(logged(QStringLiteral("WARNING: Destroyed orderSummary!")));
}

TEST_P(OrderSummaryScreen, anOrderDrawnWhileItIsShownIsCountedAtOnce)
{
    oLib::processXML(orderFile(QStringLiteral("simple.xml")));
    pressLiveTile();
    ASSERT_EQ(plat::director().currentName(), kSummary);
    EXPECT_TRUE(stageShowsText(QStringLiteral("2 x Cheeseburger")));

    // No press in between: 2 + 2 cheeseburgers must read 4, and the old line must be gone.
    oLib::processXML(orderFile(QStringLiteral("simple.xml")));
    EXPECT_EQ(plat::director().currentName(), kSummary);
    EXPECT_TRUE(stageShowsText(QStringLiteral("4 x Cheeseburger")));
    EXPECT_FALSE(stageShowsText(QStringLiteral("2 x Cheeseburger")));
    // One summary on the screen: the one of the last drawing.
    int groups = 0;
    // Walks the whole stage, because summary() stops at the first group and would miss one left
    // behind.
    for (QGraphicsItem *i : plat::stage().scene()->items())
        groups += dynamic_cast<oLib::SummaryGroup *>(i->toGraphicsObject()) ? 1 : 0;
    EXPECT_EQ(groups, 1);
}

TEST_P(OrderSummaryScreen, theAveragesFollowTheStatisticsTick)
{
    pressLiveTile();
    ASSERT_EQ(plat::director().currentName(), kSummary);
    ASSERT_TRUE(G.currentAverageTimer && G.sessionAverageTimer);
    EXPECT_EQ(G.currentAverageTimer->text(), QStringLiteral("00:00"));
    EXPECT_EQ(G.currentAverageTimer->color(), plat::rgbF(1, 0, 0));
    EXPECT_TRUE(G.currentAverageTimer->bold());

    G.culledTicketCount = 2;
    // Two tickets taking 300 seconds together average 150 seconds, which reads 02:30.
    G.culledTicketElapsedTime = 2 * 150;
    oLib::calcAverageTime();
    EXPECT_EQ(G.sessionAverageTimer->text(), QStringLiteral("02:30"));
    // The counts in the labels stay as they were drawn.
    EXPECT_TRUE(stageShowsText(QStringLiteral("Session Average Time (0) :")));
}

TEST_P(OrderSummaryScreen, moreRowsThanFitShowTheMoreMarker)
{
    // Twenty records with a main line and a condiment each make 40 rows. Names and record numbers
    // differ, so no two records merge into one line.
    for (int i = 0; i < 20; ++i) {
        oLib::OrderRecord r;
        r.orderStatus = oLib::OrderStatus::Live;
        oLib::OrderItem line = item(QStringLiteral("Dish %1").arg(i), QStringLiteral("1"));
        line.record = QString::number(1000 + i);
        r.items = {line, line};
        r.items[1].condiment = true;
        G.orderData.insert(QStringLiteral("key%1").arg(i), r);
    }
    pressLiveTile();
    oLib::SummaryGroup *group = summary();
    ASSERT_TRUE(group && group->list);
    EXPECT_EQ(group->list->rowCount(), 40);
    ASSERT_NE(group->moreMarker, nullptr);
    const QRectF list = group->list->sceneBoundingRect();
    // The marker is centred on the lower right corner of the visible part, hence viewWidth() and
    // viewHeight() instead of the rectangle's size.
    const QPointF corner(list.left() + group->list->viewWidth(), list.top() + group->list->viewHeight());
    EXPECT_NEAR(group->moreMarker->sceneBoundingRect().center().x(), corner.x(), 1);
    EXPECT_NEAR(group->moreMarker->sceneBoundingRect().center().y(), corner.y(), 1);
    saveScreen(renderStage(GetParam().window), shot("more"));
}

TEST_P(OrderSummaryScreen, withNoOpenOrdersTheBandStillShowsTheAverages)
{
    pressLiveTile();
    oLib::SummaryGroup *group = summary();
    ASSERT_TRUE(group && group->list);
    // Without orders the group and its list still exist, with zero rows.
    EXPECT_EQ(group->list->rowCount(), 0);
    EXPECT_TRUE(stageShowsText(QStringLiteral("Current Average Time (0) :")));
}

INSTANTIATE_TEST_SUITE_P(OrderSummary, OrderSummaryScreen,
                         ::testing::Values(ScreenSize{"landscape1920x1080", QSize(1920, 1080)},
                                           ScreenSize{"square1280x1024", QSize(1280, 1024)}),
                         [](const ::testing::TestParamInfo<ScreenSize> &i) { return std::string(i.param.edge); });

} // namespace
