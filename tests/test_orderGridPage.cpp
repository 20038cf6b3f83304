/*
 * Drives the order grid settings page through simulated touches and checks three results: the live
 * values in G.config, the saved settings, and the tile sizes in G after the screens are rebuilt.
 * Each test starts on the page, changes controls, then usually leaves by the back button, which is
 * the step that triggers the rebuild. Rebuilds are counted through log lines, so the tests can
 * tell a grid rebuild from one with another cause.
 */
#include "globals.h"
#include "modules/toolbar/toolbar.h"
#include "scenes/sceneRegistry.h"
#include "support/settingsPage.h"

#include <cmath>

using namespace plvtest;

namespace {

const QString kRebuildLine = QStringLiteral("*** reInit Called From ");
// Extends kRebuildLine, so a grid rebuild matches both strings. Comparing the two counts shows how
// many rebuilds had another cause.
const QString kGridRebuild = kRebuildLine + QStringLiteral("scenes.orderGridSetup>scene:hide");

class OrderGridPageTest : public SettingsPageTest {
protected:
    void SetUp() override
    {
        // The base fixture has to be set up before the menus can be touched. A failed ASSERT here
        // keeps the test body from running on the wrong page.
        SettingsPageTest::SetUp();
        ASSERT_TRUE(openByTouch({QStringLiteral("Layout"), QStringLiteral("Order Grid")}));
        ASSERT_EQ(current(), scenes::kOrderGridSetup);
    }
    void stepTimes(const char *key, int direction, int times)
    {
        // A failed ASSERT ends only this helper, not the calling test, so callers check the
        // resulting number themselves.
        for (int i = 0; i < times; ++i)
            ASSERT_TRUE(tapStepper(QString::fromLatin1(key), direction));
    }
};

TEST_P(OrderGridPageTest, showsEveryRowLegibly)
{
    for (const char *text : {"Order Grid", "Horizontal (Strict Order) Mode?", "Number of Columns", "Number of Rows",
                             "Fixed Length Order Tickets?", "Moved Orders snap to grid?"})
        EXPECT_TRUE(stageShowsText(QString::fromLatin1(text))) << text;
    expectLegible(QStringLiteral("order-grid-page"));
    // Scrolled to its end, the page shows its last rows.
    ASSERT_NE(shownRow(QStringLiteral("hideMagPanelButton")), nullptr);
    saveScreen(renderStage(GetParam().window), shot(QStringLiteral("order-grid-page-end")));
    for (const char *text : {"Order Summary Text Size", "Hide Mag Panel Toggle Button?"})
        EXPECT_TRUE(stageShowsText(QString::fromLatin1(text))) << text;
}

TEST_P(OrderGridPageTest, columnsAndRowsStayWithinTheirBoundsAndTheGridFollowsAfterTheRebuild)
{
    const double tileWidthBefore = G.tileWidth;
    // The extra presses matter as much as the first ones: the value must stop at the bound.
    stepTimes("columns", +1, 4);
    EXPECT_EQ(G.config.number(QStringLiteral("columns")), 10);
    stepTimes("rows", -1, 5);
    EXPECT_EQ(G.config.number(QStringLiteral("rows")), 1);
    // Until the screens are built anew the grid keeps its tiles.
    EXPECT_EQ(G.tileWidth, tileWidthBefore);

    ASSERT_TRUE(leaveByBack());
    EXPECT_EQ(current(), scenes::kLayoutMenu);
    // Both counts being 1 means that the only rebuild came from leaving the grid page.
    EXPECT_EQ(logCount(kRebuildLine), 1);
    EXPECT_EQ(logCount(kGridRebuild), 1);
    EXPECT_LT(G.tileWidth, tileWidthBefore);
    // With 10 columns a tile takes about a tenth of the grid width, with 2 units of tolerance for
    // gaps or rounding. With one row, its height must come within 20 units of the full grid.
    EXPECT_NEAR(G.tileWidth, G.orderGridWidth / 10, 2);
    EXPECT_GT(G.tileHeight, G.orderGridHeight - 20);
    const QJsonObject saved = savedSettings();
    EXPECT_EQ(saved.value(QStringLiteral("columns")), QJsonValue(10));
    EXPECT_EQ(saved.value(QStringLiteral("rows")), QJsonValue(1));

    ASSERT_TRUE(press(QStringLiteral("Order Grid")));
    ASSERT_TRUE(settle());
    // From 10, nine single steps reach 1, so the tenth must change nothing. Likewise 19 steps take
    // rows from 1 to 20, and the last two of the 21 are absorbed.
    stepTimes("columns", -1, 10);
    EXPECT_EQ(G.config.number(QStringLiteral("columns")), 1);
    stepTimes("rows", +1, 21);
    EXPECT_EQ(G.config.number(QStringLiteral("rows")), 20);
}

TEST_P(OrderGridPageTest, strictOrderModeTurnsRefreshOnFinishBackOnAtTheRebuild)
{
    // The first half depends on strict order being on at the start: the switch goes off at once,
    // but the rebuild on leaving sets it on again.
    ASSERT_TRUE(G.config.boolean(QStringLiteral("horizontalMode")));
    ASSERT_TRUE(tapControl(QStringLiteral("refreshOnFinish")));
    EXPECT_FALSE(G.config.boolean(QStringLiteral("refreshOnFinish")));
    ASSERT_TRUE(leaveByBack());
    EXPECT_TRUE(G.config.boolean(QStringLiteral("refreshOnFinish")));

    ASSERT_TRUE(press(QStringLiteral("Order Grid")));
    ASSERT_TRUE(settle());
    ASSERT_TRUE(tapControl(QStringLiteral("horizontalMode")));
    // The first visit ended with this key on, so one tap turns it off. With strict order now off
    // too, the rebuild leaves it alone.
    ASSERT_TRUE(tapControl(QStringLiteral("refreshOnFinish")));
    ASSERT_TRUE(leaveByBack());
    EXPECT_FALSE(G.config.boolean(QStringLiteral("horizontalMode")));
    EXPECT_FALSE(G.config.boolean(QStringLiteral("refreshOnFinish")));
    // Each visit that is left rebuilds the screens again.
    EXPECT_EQ(logCount(kGridRebuild), 2);
    const QJsonObject saved = savedSettings();
    EXPECT_EQ(saved.value(QStringLiteral("horizontalMode")), QJsonValue(false));
    EXPECT_EQ(saved.value(QStringLiteral("refreshOnFinish")), QJsonValue(false));
}

TEST_P(OrderGridPageTest, theSlidersAndSwitchesWriteTheirKeysWithinTheirBounds)
{
    const struct {
        const char *key;
        double lowest;
        double highest;
    } sliders[] = {{"maxFinishedTickets", 10, 40}, {"summaryTextSize", 6, 20}};
    for (const auto &s : sliders) {
        // Positions 0 and 1 are the two ends of the track, so maxFinishedTickets must read 10 and
        // then 40.
        ASSERT_TRUE(slideTo(QString::fromLatin1(s.key), 0));
        EXPECT_EQ(G.config.number(QString::fromLatin1(s.key)), s.lowest) << s.key;
        ASSERT_TRUE(slideTo(QString::fromLatin1(s.key), 1));
        EXPECT_EQ(G.config.number(QString::fromLatin1(s.key)), s.highest) << s.key;
    }
    const char *switches[] = {"fixedLengthTickets", "autoScrollToNewTicket", "snapToGrid", "hideTranslateButton",
                              "hideFlipTicketButton", "hideMagPanelButton"};
    for (const char *key : switches) {
        // Comparing with the value before the tap makes the check independent of each switch's
        // default.
        const bool before = G.config.boolean(QString::fromLatin1(key));
        ASSERT_TRUE(tapControl(QString::fromLatin1(key))) << key;
        EXPECT_NE(G.config.boolean(QString::fromLatin1(key)), before) << key;
    }
    ASSERT_TRUE(leaveByBack());
    const QJsonObject saved = savedSettings();
    // The slider was last left at its upper end, hence 20. The two switches were tapped once each,
    // so these values also pin their defaults: snapToGrid on, hideMagPanelButton off.
    EXPECT_EQ(saved.value(QStringLiteral("summaryTextSize")), QJsonValue(20));
    EXPECT_EQ(saved.value(QStringLiteral("snapToGrid")), QJsonValue(false));
    EXPECT_EQ(saved.value(QStringLiteral("hideMagPanelButton")), QJsonValue(true));
}

TEST_P(OrderGridPageTest, leavingAfterTheClockPageRebuildsAgain)
{
    ASSERT_TRUE(leaveByBack());
    ASSERT_TRUE(press(QStringLiteral("Clock")));
    ASSERT_TRUE(settle());
    ASSERT_TRUE(leaveByBack());
    ASSERT_TRUE(press(QStringLiteral("Order Grid")));
    ASSERT_TRUE(settle());
    ASSERT_TRUE(leaveByBack());
    EXPECT_EQ(current(), scenes::kLayoutMenu);
    // Three visits give three rebuilds, two of them from the grid page. The remaining one belongs
    // to the clock visit in between, which must not stop the second grid visit from rebuilding.
    EXPECT_EQ(logCount(kRebuildLine), 3);
    EXPECT_EQ(logCount(kGridRebuild), 2);
}

// Runs every test above once for each entry in kPageViews, with pageViewName supplying the suffix
// of the test name.
INSTANTIATE_TEST_SUITE_P(Views, OrderGridPageTest, ::testing::ValuesIn(kPageViews), pageViewName);

} // namespace
