/*
 * Builds the strip of parked orders with oLib::createPegBoard and checks its geometry, its clock,
 * its look under themes and what remains when pegging is off; a second fixture checks the whole
 * orders screen with order documents. Creation reads settings from G.config and lays the board out
 * once, so a test changes settings before it builds. The clock text hangs on the board, and its
 * timer ends when the board goes. The screen test feeds XML in, parks tickets, moves the simulated
 * clock on and then reads both the scene and a rendered image.
 */
#include "globals.h"
#include "modules/flib.h"
#include "modules/language.h"
#include "modules/logging.h"
#include "modules/orderLib/orderLib.h"
#include "modules/orderLib/pegboard.h"
#include "modules/orderLib/pegging.h"
#include "modules/orderLib/ticket.h"
#include "modules/themes.h"
#include "modules/toolbar/toolbar.h"
#include "platform/kit/scrollview.h"
#include "platform/scene.h"
#include "platform/stage.h"
#include "scenes/sceneManager.h"
#include "support/fixture.h"

#include <QGraphicsScene>

using namespace plvtest;
using oLib::PegBoard;

namespace {

class PegBoardTest : public PlatformTest {
protected:
    PegBoardTest()
        : PlatformTest(
              Needs().content(1024, 768).window({1024, 768}).orderGrid(944, 576).quietConsole().themeColours())
    {
    }

    static PegBoard *build()
    {
        PegBoard *board = oLib::createPegBoard(plat::stage().screenLayer());
        G.pegBoard = board;
        return board;
    }
    static void useTheme(const QString &name)
    {
        for (const ThemeRecord &t : themes::builtInThemes()) {
            if (t.name != name)
                continue;
            // The settings hold the theme as JSON, and fillThemeColors has to run after the
            // setting is stored to pick up the new colours. A name that matches no built-in theme
            // leaves the setting as it was.
            ThemeRecord current = t;
            current.order = t.colors;
            G.config.set("currentTheme", current.toJson());
        }
        fLib::fillThemeColors();
    }
    static double sampleWidth(const QString &sample)
    {
        // Measured in bold because the clock is drawn bold; the expected board width is derived
        // from this measure, and plain text could come out narrower.
        plat::TextItem t(sample, G.config.number("clockSize"));
        t.setBold(true);
        return t.width();
    }
};

TEST_F(PegBoardTest, stripOfAQuarterOfA768HighScreenHasThreeRowsOf63)
{
    PegBoard *board = build();
    EXPECT_EQ(G.config.member("pegBoard", "height").toDouble(), 192);
    EXPECT_EQ(G.config.member("pegBoard", "rows").toInt(), 3);
    // Three rows of 63 make the area 189 high, 3 less than the 192 of the strip. It stands on the
    // bottom edge, so its top is 768 - 189 = 579.
    EXPECT_EQ(board->area.height(), 189);
    EXPECT_EQ(G.config.member("pegBoard", "ticketHeight").toDouble(), 63);

    const double clockSpace = 1.1 * sampleWidth("00:00AM");
    EXPECT_EQ(board->area.left(), 1);
    EXPECT_EQ(board->area.top(), 579);
    EXPECT_DOUBLE_EQ(board->area.width(), 944 - clockSpace);
    // Five cells share the width; adding 0.5 before floor rounds to the nearest whole number, so
    // 160.4 gives 160 and 160.5 gives 161.
    EXPECT_EQ(G.config.member("pegBoard", "ticketWidth").toDouble(), std::floor((944 - clockSpace) / 5 + 0.5));

    ASSERT_TRUE(board->scrollView && board->background && board->waterMark);
    EXPECT_EQ(plat::objectType(board), "PEG BOARD");
    EXPECT_EQ(plat::objectType(board->background), "PEG BOARD BACKGROUND");
    EXPECT_EQ(board->scrollView->pos(), board->area.topLeft());
    EXPECT_EQ(board->scrollView->viewWidth(), board->area.width());
    EXPECT_FALSE(board->scrollView->scrollsHorizontally());
    EXPECT_EQ(board->waterMark->text(), language::text(105));
    EXPECT_NEAR(board->waterMark->sceneBoundingRect().center().x(), board->area.width() / 2, 1);
    EXPECT_NEAR(board->waterMark->sceneBoundingRect().center().y(), 579 + 189 / 2.0, 1);
    EXPECT_EQ(board->background->fillColor(), QColor("#77d4c9"));

    // The clock stands right of the board, in front of everything.
    ASSERT_TRUE(board->clockText && board->clockGroup);
    EXPECT_EQ(G.clock.data(), board->clockText.data());
    EXPECT_EQ(board->clockText->parentItem(), board->clockGroup.data());
    EXPECT_EQ(board->childItems().last(), board->clockGroup.data());
    const QPointF centre = board->clockText->sceneBoundingRect().center();
    // The text's centre is 0.6 of a sample width beyond the board's right edge. With half the text
    // on either side, it starts 0.1 past the board and ends at 1.1, which is just the space set
    // aside for it.
    EXPECT_NEAR(centre.x(), 1 + board->area.width() + 0.6 * sampleWidth("00:00AM"), 0.5);
    EXPECT_NEAR(centre.y(), 579 + 189 / 2.0, 0.5);
    EXPECT_TRUE(board->clockText->bold());
    EXPECT_EQ(board->clockText->color(), QColor(Qt::black));
}

TEST_F(PegBoardTest, clockShowsTheSampleUntilItsFirstTick)
{
    PegBoard *board = build();
    EXPECT_EQ(board->clockText->text(), "00:00AM");
    // The first tick comes at 1000 ms: 999 still shows the sample and one more shows the time.
    advance(999);
    EXPECT_EQ(board->clockText->text(), "00:00AM");
    advance(1);
    EXPECT_EQ(board->clockText->text(), formatDate(G.clockFormat));
    // The real time need not be as wide as the sample, so the text has to be centred again when it
    // changes.
    const QPointF centre = board->clockCentre;
    EXPECT_NEAR(board->clockText->sceneBoundingRect().center().x(), centre.x(), 0.5);
}

TEST_F(PegBoardTest, clockTimerEndsWithTheBoard)
{
    const int before = plat::clock().activeTimers();
    PegBoard *board = build();
    EXPECT_EQ(plat::clock().activeTimers(), before + 1);
    plat::destroyItem(board);
    advance(2000);
    EXPECT_EQ(plat::clock().activeTimers(), before);
    EXPECT_TRUE(G.clock.isNull());

    board = build();
    board->stopClock();
    EXPECT_EQ(plat::clock().activeTimers(), before);
}

TEST_F(PegBoardTest, withoutPeggingTheForcedStripHoldsOnlyTheClock)
{
    G.config.set("peggingEnabled", false);
    // An arbitrary width: if creation without pegging worked out a cell width, the 77 would be
    // gone afterwards.
    G.config.setMember("pegBoard", "ticketWidth", 77);
    fLib::setGlobals(); // the geometry alone gives the cell height of its rows
    const double cellHeight = G.config.member("pegBoard", "ticketHeight").toDouble();
    PegBoard *board = build();
    EXPECT_TRUE(board->scrollView.isNull());
    EXPECT_EQ(board->background, nullptr);
    EXPECT_TRUE(board->waterMark.isNull());
    EXPECT_EQ(oLib::pegBoardContent(), nullptr);
    EXPECT_EQ(G.config.member("pegBoard", "ticketWidth").toDouble(), 77);
    EXPECT_EQ(G.config.member("pegBoard", "ticketHeight").toDouble(), cellHeight);
    ASSERT_TRUE(board->clockText);
    EXPECT_GT(board->clockText->sceneBoundingRect().left(), board->area.right());
}

TEST_F(PegBoardTest, clockWithoutSuffixLeavesAWiderBoard)
{
    const double withSuffix = build()->area.width();
    // The board is laid out when it is created, so the setting needs a new one to show. The
    // shorter sample 00:00 takes less space, and the board gets the difference.
    plat::destroyItem(G.pegBoard);
    G.config.set("clockSuffix", false);
    PegBoard *board = build();
    EXPECT_EQ(board->clockText->text(), "00:00");
    EXPECT_GT(board->area.width(), withSuffix);
}

TEST_F(PegBoardTest, seeThroughOverTheBrindleauThemeOrCustomImages)
{
    // Each row has one cause for the see-through look; a null setting means the theme alone is the
    // cause.
    const struct {
        const char *name;
        const char *theme;
        const char *setting;
    } rows[] = {
        {"brindleau", "Brindleau", nullptr},
        {"customLogo", "Plovara", "customLogoEnabled"},
        {"customBackground", "Plovara", "customBackgroundEnabled"},
    };
    for (const auto &row : rows) {
        useTheme(row.theme);
        // Both flags are cleared first, or the one set by the row before would carry over and hide
        // a failure.
        G.config.set("customLogoEnabled", false);
        G.config.set("customBackgroundEnabled", false);
        if (row.setting)
            G.config.set(row.setting, true);
        PegBoard *board = build();
        ASSERT_TRUE(board->background) << row.name;
        EXPECT_EQ(board->background->fillColor().alpha(), 0) << row.name;
        // The light panel lies under the board and runs on under the clock.
        plat::RectItem *panel = nullptr;
        for (QGraphicsItem *child : board->childItems())
            if (plat::objectName(child) == "Peg Board Panel")
                panel = dynamic_cast<plat::RectItem *>(child);
        ASSERT_TRUE(panel) << row.name;
        // The panel spans the full 944 of the strip, while the board's area stops short of the
        // clock.
        EXPECT_EQ(panel->rect(), QRectF(1, 579, 944, 189)) << row.name;
        EXPECT_NEAR(panel->fillColor().alphaF(), 0.7, 0.01) << row.name;
        EXPECT_LT(board->childItems().indexOf(panel), board->childItems().indexOf(board->background)) << row.name;
        const QColor mark = board->waterMark->color();
        if (QString(row.theme) == "Brindleau")
            EXPECT_TRUE(mark.red() == 0 && std::abs(mark.alphaF() - 0.15) < 0.01) << row.name;
        else
            EXPECT_NEAR(mark.alphaF(), 0.25, 0.01) << row.name;
        plat::destroyItem(board);
    }
}

// A document from tools/orders as the receiver hands it on.
// The orders screen of a landscape kitchen display during a service, with
// orders parked on the board.
class PegBoardScreenTest : public PlatformTest {
protected:
    // A 1440 by 960 window is three times the 480 by 320 content in both directions, so one scale
    // fits both.
    PegBoardScreenTest() : PlatformTest(Needs().content(480, 320).window(kWindow).quietConsole().toolbar()) {}
    void SetUp() override
    {
        PlatformTest::SetUp();
        startOrdersScreen();
    }
    // The tests know an order by its check number, but a scene item carries the key orderInd, so
    // the record is looked up for each child. Children that are no tickets and keys without a
    // record are passed over; the result is null when nothing matches.
    static oLib::OrderTicket *ticketWithCheck(const QString &check)
    {
        for (QGraphicsItem *child : G.orderScrollView->content()->childItems()) {
            auto *t = dynamic_cast<oLib::OrderTicket *>(child);
            const oLib::OrderRecord *r = t ? G.orderData.find(t->orderInd) : nullptr;
            if (r && r->checkNumber == check)
                return t;
        }
        return nullptr;
    }
    // The same search among the board's cells. It needs a board with pegging on, as
    // pegBoardContent() is null without.
    static oLib::PeggedTicket *cellWithCheck(const QString &check)
    {
        for (QGraphicsItem *child : oLib::pegBoardContent()->childItems()) {
            auto *c = dynamic_cast<oLib::PeggedTicket *>(child);
            const oLib::OrderRecord *r = c ? G.orderData.find(c->orderInd) : nullptr;
            if (r && r->checkNumber == check)
                return c;
        }
        return nullptr;
    }

    static constexpr QSize kWindow{1440, 960};
};

TEST_F(PegBoardScreenTest, peggedOrdersReadAtAGlanceBelowTheGrid)
{
    ASSERT_TRUE(G.pegBoard && G.pegBoard->scrollView);
    for (const char *file : {"simple.xml", "condiments-messages.xml", "set-menu.xml", "eat-in.xml", "customer.xml"})
        oLib::processXML(orderFile(file));
    // An order that parks itself on arrival for its own time.
    oLib::processXML(orderFile("modifier-peg.xml"));
    ASSERT_TRUE(cellWithCheck("1070"));
    // Pegging takes the ticket off the grid and puts a cell on the board. With 1070 already there
    // this makes four parked orders, and two of the six remain on the grid.
    for (const char *check : {"1043", "1061", "2210"})
        oLib::pegOrder(ticketWithCheck(check));
    // The timer text checked below depends on this exact span.
    advance(75 * 1000);

    const QImage img = renderStage(kWindow);
    saveScreen(img, QStringLiteral("pegboard-orders-screen"));

    oLib::PeggedTicket *table5 = cellWithCheck("1043");
    ASSERT_TRUE(table5 && table5->timertxt && table5->coverTxt);
    EXPECT_EQ(table5->timertxt->text(), "18:45");
    EXPECT_EQ(table5->coverTxt->text(), "Cvr:2");
    EXPECT_TRUE(stageShowsText(table5->orderNotxt->text()));
    EXPECT_TRUE(stageShowsText(language::text(105)));
    EXPECT_TRUE(stageShowsText(formatDate(G.clockFormat)));
    // Every cell stands inside the board, clear of the grid and the clock.
    const QRectF board = G.pegBoard->scrollView->sceneBoundingRect();
    for (QGraphicsItem *child : oLib::pegBoardContent()->childItems()) {
        auto *cell = dynamic_cast<oLib::PeggedTicket *>(child);
        ASSERT_TRUE(cell);
        const QRectF r = cell->bg->sceneBoundingRect();
        EXPECT_TRUE(board.adjusted(-0.5, -0.5, 0.5, 0.5).contains(r)) << cell->name.toStdString();
        // The title stays on its cell, clear of the footer texts.
        const QRectF title = cell->orderNotxt->sceneBoundingRect();
        EXPECT_TRUE(r.contains(title)) << cell->name.toStdString();
        EXPECT_LE(title.bottom(), cell->qtyTxt->sceneBoundingRect().top() + 3) << cell->name.toStdString();
    }
    EXPECT_GT(G.clock->sceneBoundingRect().left(), board.right());
    // The toolbar's tile counts the orders on the grid and on the board.
    ASSERT_TRUE(G.countTiles.liveStatTxt && G.countTiles.pegStatTxt);
    EXPECT_EQ(G.countTiles.liveStatTxt->text(), "2");
    EXPECT_EQ(G.countTiles.pegStatTxt->text(), "4");
    // The cell's timer is green on the cell's own colour.
    const QRectF cellRect = table5->bg->sceneBoundingRect();
    // Sampled just inside the left edge at half height, to meet the cell's fill rather than its
    // texts.
    EXPECT_TRUE(near(colourAtContent(img, QPointF(cellRect.left() + 2, cellRect.center().y())),
                     G.themeColors[1].color(), 40));
}

} // namespace
