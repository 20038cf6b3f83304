/*
 * Works the pegging settings page by touch and keyboard, and checks the config, the rebuilt peg
 * board and the saved settings. Each test starts with the page open and changes its controls.
 * Leaving by Back rebuilds the app, and only then do the board's rows and height follow the new
 * values, so they are read after leaving.
 */
#include "app/reinit.h"
#include "globals.h"
#include "modules/orderLib/pegboard.h"
#include "scenes/sceneRegistry.h"
#include "support/settingsPage.h"

#include <cmath>

using namespace plvtest;

namespace {

// The start of the log line for a rebuild. The caller's name follows it, so the bare prefix counts
// rebuilds from any caller.
const QString kRebuildLine = QStringLiteral("*** reInit Called From ");

class PeggingPageTest : public SettingsPageTest {
protected:
    void SetUp() override
    {
        SettingsPageTest::SetUp();
        // A failed assertion in SetUp() makes the test framework skip the test body, so no test
        // runs on the wrong page.
        ASSERT_TRUE(openByTouch({QStringLiteral("Layout"), QStringLiteral("Pegging")}));
        ASSERT_EQ(current(), scenes::kPegging);
    }
    // Rows and height are the layout worked out by a rebuild, unlike pegBoardHeightPercent, which
    // the slider changes at once.
    static int pegRows() { return G.config.member(QStringLiteral("pegBoard"), QStringLiteral("rows")).toInt(); }
    static double pegHeight() { return G.config.member(QStringLiteral("pegBoard"), QStringLiteral("height")).toDouble(); }
    // One press is enough, since Back leads to the page that holds the Pegging entry.
    bool reopen()
    {
        return press(QStringLiteral("Pegging")) && settle();
    }
};

TEST_P(PeggingPageTest, showsEveryRowLegibly)
{
    for (const char *text : {"Pegging", "Pegging Enabled", "Clock Enabled Even If Pegging Disabled?",
                             "Peg Area Height (percentage of screen)"})
        EXPECT_TRUE(stageShowsText(QString::fromLatin1(text))) << text;
    expectLegible(QStringLiteral("pegging-page"));
    ASSERT_NE(shownRow(QStringLiteral("pegBoardAutoRefresh")), nullptr);
    saveScreen(renderStage(GetParam().window), shot(QStringLiteral("pegging-page-end")));
    for (const char *text : {"Peg Timer MAX Value (seconds)", "1200", "900", "DOWN", "Auto Refresh Pegboard?"})
        EXPECT_TRUE(stageShowsText(QString::fromLatin1(text))) << text;
}

TEST_P(PeggingPageTest, thePegAreaHeightGivesThePegBoardItsRowsAfterTheRebuild)
{
    // The built-in 25 % holds three rows.
    EXPECT_EQ(pegRows(), 3);
    // The slider's ends are 15 and 50 percent, addressed as 0 and 1.
    ASSERT_TRUE(slideTo(QStringLiteral("pegBoardHeightPercent"), 0));
    EXPECT_EQ(G.config.number(QStringLiteral("pegBoardHeightPercent")), 15);
    ASSERT_TRUE(leaveByBack());
    EXPECT_EQ(logCount(kRebuildLine + QStringLiteral("scenes.cpPegging>scene:hide")), 1);
    EXPECT_EQ(pegRows(), 2);
    // The height is rounded down: 15 percent of 768 is 115.2, which gives 115.
    EXPECT_EQ(pegHeight(), std::floor(G.screenHeight * 0.15));

    ASSERT_TRUE(reopen());
    ASSERT_TRUE(slideTo(QStringLiteral("pegBoardHeightPercent"), 1));
    EXPECT_EQ(G.config.number(QStringLiteral("pegBoardHeightPercent")), 50);
    ASSERT_TRUE(leaveByBack());
    EXPECT_EQ(pegRows(), 5);
    EXPECT_EQ(pegHeight(), std::floor(G.screenHeight * 0.5));
    ASSERT_TRUE(G.pegBoard);
    // The drawn area may differ from the configured height by up to 3 pixels.
    EXPECT_NEAR(G.pegBoard->area.height(), pegHeight(), 3);
    EXPECT_EQ(savedSettings().value(QStringLiteral("pegBoardHeightPercent")), QJsonValue(50));
}

TEST_P(PeggingPageTest, withPeggingOffAndTheClockKeptTheStripTakesTheLeastHeight)
{
    // The slider goes to its maximum first, so the 15 read after leaving shows that the setting
    // itself was put back.
    ASSERT_TRUE(slideTo(QStringLiteral("pegBoardHeightPercent"), 1));
    ASSERT_TRUE(tapControl(QStringLiteral("peggingEnabled")));
    EXPECT_FALSE(G.config.boolean(QStringLiteral("peggingEnabled")));
    ASSERT_TRUE(leaveByBack());
    EXPECT_EQ(G.config.number(QStringLiteral("pegBoardHeightPercent")), 15);
    EXPECT_EQ(pegHeight(), std::floor(G.screenHeight * 0.15));
    ASSERT_TRUE(G.pegBoard);
    // The board still exists with pegging off, but has no background, and the clock is kept.
    EXPECT_EQ(G.pegBoard->background, nullptr);
    EXPECT_TRUE(G.clock);
}

TEST_P(PeggingPageTest, thePegTimersAreSetOnTheKeyboardAndTheirSwitches)
{
    ASSERT_TRUE(typeEntry(QStringLiteral("pegtimerStartValue"), {"6", "0", "0"}));
    EXPECT_EQ(G.config.value(QStringLiteral("pegtimerStartValue")), QJsonValue(600));
    // Any number is taken, a maximum below the amber value too.
    EXPECT_EQ(G.config.number(QStringLiteral("pegtimerAmberValue")), 900);
    EXPECT_TRUE(stageShowsText(QStringLiteral("600")));
    // The direction switch names its side.
    ASSERT_TRUE(tapControl(QStringLiteral("pegtimersCountDown")));
    EXPECT_FALSE(G.config.boolean(QStringLiteral("pegtimersCountDown")));
    EXPECT_TRUE(stageShowsText(QStringLiteral("UP")));
    // Each switch is compared with its own earlier state, so the loop does not depend on the
    // defaults.
    for (const char *key : {"pegtimersEnabled", "peggedTicketToTimerColors", "autoUnpegOnTimer", "unpegAtAmber",
                            "pegBoardAutoRefresh", "clockForceEnabled"}) {
        const bool before = G.config.boolean(QString::fromLatin1(key));
        ASSERT_TRUE(tapControl(QString::fromLatin1(key))) << key;
        EXPECT_NE(G.config.boolean(QString::fromLatin1(key)), before) << key;
    }
    ASSERT_TRUE(leaveByBack());
    const QJsonObject saved = savedSettings();
    EXPECT_EQ(saved.value(QStringLiteral("pegtimerStartValue")), QJsonValue(600));
    EXPECT_EQ(saved.value(QStringLiteral("pegtimersCountDown")), QJsonValue(false));
    EXPECT_EQ(saved.value(QStringLiteral("autoUnpegOnTimer")), QJsonValue(true));
}

TEST_P(PeggingPageTest, leavingDuringARebuildOnlySaves)
{
    ASSERT_TRUE(tapControl(QStringLiteral("pegtimersEnabled")));
    // The rebuild starts while the page is open, so the page is left from within it. The page's
    // own request is then turned down, which leaves one rebuild line, but the changed setting is
    // still saved.
    reInit({QStringLiteral("test"), scenes::kOrders, false});
    ASSERT_TRUE(settle());
    EXPECT_EQ(current(), scenes::kOrders);
    EXPECT_TRUE(logged(QStringLiteral("NOT doing reinit because we're already trying to!")));
    EXPECT_EQ(logCount(kRebuildLine), 1);
    EXPECT_EQ(savedSettings().value(QStringLiteral("pegtimersEnabled")), QJsonValue(false));
}

INSTANTIATE_TEST_SUITE_P(Views, PeggingPageTest, ::testing::ValuesIn(kPageViews), pageViewName);

} // namespace
