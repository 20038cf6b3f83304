/*
 * Drives the orders screen with taps, drags and order files, and reads the result back from the
 * scene: which texts the panel shows, which button is filled black, where the panel lies. A screen
 * test calls start first, which builds the screen and feeds it three orders; the buttons and the
 * panel are looked up after that. The selected ticket, the panel and the toggles are shared
 * through G. The rule that picks a mode from the flags is checked on its own, without a screen.
 */
#include "globals.h"
#include "modules/orderLib/orderLib.h"
#include "modules/orderLib/helpers.h"
#include "modules/orderLib/magPanel.h"
#include "modules/orderLib/ticket.h"
#include "modules/orderLib/ticketList.h"
#include "modules/toolbar/toolbar.h"
#include "platform/kit/listview.h"
#include "platform/scene.h"
#include "platform/stage.h"
#include "scenes/sceneRegistry.h"
#include "scenetouch.h"
#include "support/fixture.h"
#include "support/ordersScreen.h"

#include <functional>

using namespace plvtest;
using oLib::MagPanel;
using oLib::MagPanelMode;

namespace {

// The text in edge ends up in test names and picture names; gtest takes only letters, digits and
// underscores there.
struct ScreenSize {
    const char *edge;
    QSize window;
};

// Whether a visible text of the panel's content reads `text`.
bool panelShows(const QString &text)
{
    auto *panel = qobject_cast<MagPanel *>(G.magPanel.data());
    // No panel, a hidden panel and a panel without content all count as not showing the text, so a
    // false result alone does not prove that the panel is open.
    if (!panel || !panel->isVisible() || !panel->content)
        return false;
    // The search calls itself, which a lambda held by auto could not do by name, hence
    // std::function. Qt reports an item as hidden when its parent is, so a text below a hidden
    // item does not match.
    std::function<bool(const QGraphicsItem *)> search = [&](const QGraphicsItem *item) {
        for (const QGraphicsItem *child : item->childItems()) {
            const auto *t = dynamic_cast<const plat::TextItem *>(child);
            if (t && t->isVisible() && t->text() == text)
                return true;
            if (search(child))
                return true;
        }
        return false;
    };
    return search(panel->content);
}

// Runs its tests once for each window size. The helpers find buttons by icon and tickets by check
// number, then act on them through touches.
class MagPanelTest : public PlatformTest, public ::testing::WithParamInterface<ScreenSize> {
protected:
    MagPanelTest()
        : PlatformTest(Needs()
                           .content(480, 320)
                           .window(GetParam().window)
                           .console([this](const QString &line) { console << line; })
                           .toolbar())
    {
    }
    // The orders screen with three orders on it. Settings that the screen
    // reads when it is built are set before.
    void start()
    {
        startOrdersScreen();
        oLib::processXML(orderFile(QStringLiteral("simple.xml")));
        advance(20 * 1000);
        oLib::processXML(orderFile(QStringLiteral("customer.xml")));
        advance(20 * 1000);
        oLib::processXML(orderFile(QStringLiteral("condiments-messages.xml")));
    }
    // Looked up at each call, since createMagPanel puts a new panel in G and a pointer kept from
    // before would go stale.
    static MagPanel *panel() { return qobject_cast<MagPanel *>(G.magPanel.data()); }
    // An on-grid toggle button by its icon, or nullptr.
    static oLib::InterfaceButton *gridButton(const char *icon)
    {
        // A plain graphics item gives a null pointer here, which the condition below passes over.
        // The parent's name keeps a button with the same icon elsewhere on the stage from being
        // taken.
        for (QGraphicsItem *i : plat::stage().scene()->items()) {
            auto *b = dynamic_cast<oLib::InterfaceButton *>(i->toGraphicsObject());
            if (b && b->parentItem() && plat::objectName(b->parentItem()) == QLatin1String("On Grid Toggle Buttons") &&
                b->img && b->img->sourcePath().endsWith(QLatin1String(icon)))
                return b;
        }
        return nullptr;
    }
    void press(oLib::InterfaceButton *button)
    {
        ASSERT_NE(button, nullptr);
        tap(centreOf(button->bg));
        // The screen is shown again after the scene delay.
        advance(50);
    }
    void chooseMode(MagPanelMode mode)
    {
        ASSERT_TRUE(panel());
        // The enum value is the index into modeButtons, so the two must keep the same order.
        press(panel()->modeButtons[size_t(mode)]);
    }
    void selectTicket(const QString &check)
    {
        // A tap on a ticket that is already selected lets it go, so this ticket must not be
        // selected before the call.
        oLib::OrderTicket *t = ticketWithCheck(check);
        ASSERT_NE(t, nullptr);
        // The header band of the ticket, above its item list.
        tap(t->bg->sceneBoundingRect().topLeft() + QPointF(8, 4));
        ASSERT_EQ(G.orderTicketSelected.data(), t);
    }
    void shot(MagPanelMode mode)
    {
        saveScreen(renderStage(GetParam().window), QStringLiteral("mag-panel-") + oLib::magPanelModeName(mode) +
                                                       QLatin1Char('-') + QLatin1String(GetParam().edge));
    }
    bool logged(const QString &text) const { return console.join(QLatin1Char('\n')).contains(text); }
    QStringList console;
};

TEST_P(MagPanelTest, startsHiddenAndFirstShowsTheSummaryWithoutASelection)
{
    start();
    ASSERT_TRUE(panel());
    EXPECT_FALSE(panel()->isVisible());
    // Set to true so that the check below can show that opening the summary turns it off.
    G.config.set(QStringLiteral("superConsolidate"), true);

    oLib::InterfaceButton *mag = gridButton("mag-icon.png");
    press(mag);
    ASSERT_TRUE(panel()->isVisible());
    EXPECT_TRUE(G.magPanelToggle);
    EXPECT_EQ(mag->bg->fillColor(), QColor(Qt::black));
    EXPECT_EQ(G.orderTicketSelected.data(), nullptr);
    // A summary row reads "2 x Cheeseburger", a list row has two spaces after the number; the
    // tests tell the modes apart by this.
    EXPECT_TRUE(panelShows(QStringLiteral("2 x Cheeseburger")));
    EXPECT_TRUE(panelShows(QStringLiteral("1 x Medium Rare")));
    EXPECT_FALSE(G.config.boolean(QStringLiteral("superConsolidate")));
    EXPECT_TRUE(logged(QStringLiteral("DONE Creating MAG PANEL content!")));
    shot(MagPanelMode::OrderSummary);

    // The panel lies over the right half of the grid, under the toolbar.
    const QRectF bg = panel()->background->sceneBoundingRect();
    EXPECT_NEAR(bg.left(), G.menuLeft + (G.menuWidth - 20) / 2, 1);
    EXPECT_NEAR(bg.top(), G.menuTop + 10, 1);
    EXPECT_LT(panel()->zValue(), toolBar::navBar()->zValue());

    press(mag);
    EXPECT_FALSE(panel()->isVisible());
    EXPECT_EQ(mag->bg->fillColor(), QColor(Qt::white));
}

TEST_P(MagPanelTest, eachModeShowsTheSelectedTicket)
{
    start();
    press(gridButton("mag-icon.png"));
    selectTicket(QStringLiteral("1042"));

    chooseMode(MagPanelMode::OrderList);
    EXPECT_TRUE(G.magPanelOrderListToggle);
    // A flag left on could outrank a mode chosen later: with alternate text and summary both on,
    // alternate text wins.
    EXPECT_FALSE(G.magPanelOrderSummaryToggle);
    EXPECT_TRUE(panelShows(QStringLiteral("2  Cheeseburger")));
    EXPECT_FALSE(panelShows(QStringLiteral("1 x Medium Rare")));
    EXPECT_EQ(panel()->modeButtons[size_t(MagPanelMode::OrderList)]->bg->fillColor(), QColor(Qt::black));
    EXPECT_EQ(panel()->modeButtons[size_t(MagPanelMode::OrderSummary)]->bg->fillColor(), QColor(Qt::white));
    shot(MagPanelMode::OrderList);

    chooseMode(MagPanelMode::AltText);
    EXPECT_TRUE(panelShows(QStringLiteral("2  Chz Brgr")));
    // The tickets keep to the grid's own toggle.
    EXPECT_TRUE(stageShowsText(QStringLiteral("2  Cheeseburger")));
    shot(MagPanelMode::AltText);

    selectTicket(QStringLiteral("2210"));
    chooseMode(MagPanelMode::CustomerInfo);
    EXPECT_TRUE(panelShows(QStringLiteral("14 Quay Street")));
    EXPECT_TRUE(panelShows(QStringLiteral("Aoife Brennan")));
    shot(MagPanelMode::CustomerInfo);

    // The mode outlives a hide of the panel.
    press(gridButton("mag-icon.png"));
    press(gridButton("mag-icon.png"));
    EXPECT_TRUE(panelShows(QStringLiteral("14 Quay Street")));
}

TEST_P(MagPanelTest, aListModeWithoutSelectionShowsAnEmptyPanel)
{
    start();
    press(gridButton("mag-icon.png"));
    chooseMode(MagPanelMode::OrderList);
    // The content item has to exist but be empty; rows left over from the summary would still be
    // its children.
    ASSERT_TRUE(panel()->content);
    EXPECT_TRUE(panel()->content->childItems().isEmpty());
    EXPECT_TRUE(panel()->header->isVisible());
    for (const auto &b : panel()->modeButtons)
        EXPECT_TRUE(b && b->isVisible());
}

TEST_P(MagPanelTest, followsSelectionsActionsAndTicketsDrawn)
{
    start();
    press(gridButton("mag-icon.png"));
    chooseMode(MagPanelMode::OrderList);

    selectTicket(QStringLiteral("1042"));
    EXPECT_TRUE(panelShows(QStringLiteral("2  Cheeseburger")));
    // A tap on a row of another ticket selects that ticket's row.
    oLib::OrderTicket *steak = ticketWithCheck(QStringLiteral("1043"));
    ASSERT_TRUE(steak && steak->orderScrollView);
    ASSERT_TRUE(steak->orderScrollView->rowAt(1));
    tap(centreOf(steak->orderScrollView->rowAt(1)->bg()));
    advance(20);
    EXPECT_TRUE(panelShows(QStringLiteral("1  Ribeye Steak")));
    EXPECT_FALSE(panelShows(QStringLiteral("2  Cheeseburger")));

    // Tapping the selected ticket lets it go: the list goes with it.
    tap(steak->bg->sceneBoundingRect().topLeft() + QPointF(8, 4));
    EXPECT_EQ(G.orderTicketSelected.data(), nullptr);
    EXPECT_FALSE(panelShows(QStringLiteral("1  Ribeye Steak")));

    chooseMode(MagPanelMode::OrderSummary);
    EXPECT_TRUE(panelShows(QStringLiteral("2 x Cheeseburger")));
    // The same order file once more adds its two burgers, 2 + 2 = 4, and the open panel must
    // follow without a press.
    oLib::processXML(orderFile(QStringLiteral("simple.xml")));
    EXPECT_TRUE(panelShows(QStringLiteral("4 x Cheeseburger")));
}

TEST_P(MagPanelTest, aDragOfMoreThanTenUnitsMovesThePanel)
{
    start();
    press(gridButton("mag-icon.png"));
    const QRectF header = panel()->header->sceneBoundingRect();
    // Whole units, so that a move of 10 is exactly 10.
    const QPointF grip(std::floor(header.right() - 10), std::floor(header.center().y()));

    // Ten units on both axes are about 14 along the diagonal, yet the panel stays: the limit is
    // held against each axis, not against the distance. The next drag moves the panel by its full
    // -60 and 40, with nothing taken off for the limit.
    drag(grip, grip + QPointF(10, -10));
    EXPECT_EQ(panel()->pos(), QPointF(0, 0));
    drag(grip, grip + QPointF(-60, 40));
    EXPECT_EQ(panel()->pos(), QPointF(-60, 40));
    // The panel took every phase of the touch: the tickets below never saw it.
    EXPECT_EQ(G.orderTicketSelected.data(), nullptr);

    // A new build of the orders screen puts a new panel in its place.
    oLib::createMagPanel();
    EXPECT_EQ(panel()->pos(), QPointF(0, 0));
}

TEST_P(MagPanelTest, theOnGridTogglesRedrawTheTickets)
{
    start();
    oLib::OrderTicket *delivery = ticketWithCheck(QStringLiteral("2210"));
    ASSERT_TRUE(delivery);
    press(gridButton("flip-icon.png"));
    EXPECT_TRUE(G.flipTicketToggle);
    // Both views belong to the ticket and the toggle changes which one is visible; the second
    // press must bring the first state back.
    EXPECT_TRUE(delivery->flipScrollView->isVisible());
    EXPECT_FALSE(delivery->orderScrollView->isVisible());
    saveScreen(renderStage(GetParam().window), QStringLiteral("mag-grid-flipped-") + QLatin1String(GetParam().edge));
    press(gridButton("flip-icon.png"));
    EXPECT_FALSE(delivery->flipScrollView->isVisible());
    EXPECT_TRUE(delivery->orderScrollView->isVisible());

    press(gridButton("translate-icon.png"));
    EXPECT_TRUE(G.altTextToggle);
    EXPECT_TRUE(stageShowsText(QStringLiteral("2  Chz Brgr")));
    EXPECT_EQ(gridButton("translate-icon.png")->bg->fillColor(), QColor(Qt::black));
}

TEST_P(MagPanelTest, aHiddenButtonLeavesTheOthersInTheirPlaces)
{
    G.config.set(QStringLiteral("hideFlipTicketButton"), true);
    start();
    EXPECT_EQ(gridButton("flip-icon.png"), nullptr);
    // The buttons sit on steps of s + 2 counted up from the bottom of the grid. A grid 460 wide
    // would give floor(11.5) = 11 and a step of 13, so translate starts 13 and mag 65 above the
    // bottom, even with the flip button gone.
    const double s = std::floor(G.orderGridWidth * 0.025);
    const QRectF translate = gridButton("translate-icon.png")->bg->sceneBoundingRect();
    const QRectF mag = gridButton("mag-icon.png")->bg->sceneBoundingRect();
    EXPECT_NEAR(translate.top(), G.menuTop + G.orderGridHeight - (s + 2), 1);
    EXPECT_NEAR(mag.top(), G.menuTop + G.orderGridHeight - 5 * (s + 2), 1);
    EXPECT_NEAR(mag.left(), G.menuLeft + G.menuWidth - (s + 2), 1);
}

TEST_P(MagPanelTest, thePanelStaysOnTheOrdersScreen)
{
    start();
    press(gridButton("mag-icon.png"));
    ASSERT_TRUE(panel()->isVisible());
    // Leaving the orders screen hides the panel but keeps its toggle, so the return shows it
    // without another press on the mag button.
    toolBar::archiveButtonPress();
    EXPECT_EQ(plat::director().currentName(), scenes::kArchive);
    EXPECT_FALSE(panel()->isVisible());
    toolBar::orderButtonPress();
    EXPECT_TRUE(panel()->isVisible());
    EXPECT_TRUE(panelShows(QStringLiteral("2 x Cheeseburger")));
}

TEST(MagPanelRules, theFirstFlagOnDecidesTheMode)
{
    using F = oLib::MagPanelFlags;
    // With no flag on, customer information is the fallback. The order list wins when all four are
    // on, and both alternate text and customer information come before the summary.
    EXPECT_EQ(oLib::magPanelMode(F{}), MagPanelMode::CustomerInfo);
    EXPECT_EQ(oLib::magPanelMode(F{.orderSummary = true}), MagPanelMode::OrderSummary);
    EXPECT_EQ(oLib::magPanelMode(F{.altText = true, .orderSummary = true}), MagPanelMode::AltText);
    EXPECT_EQ(oLib::magPanelMode(F{true, true, true, true}), MagPanelMode::OrderList);
    EXPECT_EQ(oLib::magPanelMode(F{.customerInfo = true, .orderSummary = true}), MagPanelMode::CustomerInfo);
}

// The content is 480 by 320, a ratio of 1.5. The first window is wider at about 1.78 and the
// second narrower at 1.25, so the positions are checked with the shape off in either direction.
INSTANTIATE_TEST_SUITE_P(MagPanel, MagPanelTest,
                         ::testing::Values(ScreenSize{"landscape1920x1080", QSize(1920, 1080)},
                                           ScreenSize{"square1280x1024", QSize(1280, 1024)}),
                         [](const ::testing::TestParamInfo<ScreenSize> &i) { return std::string(i.param.edge); });

} // namespace
