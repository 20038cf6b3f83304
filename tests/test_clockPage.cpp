/*
 * Drives the clock settings page by touch and checks the live configuration, the saved settings
 * and the clock on the peg-board strip. The fixture opens the page through the Layout menu, the
 * tests tap or slide its controls, and leaving the page saves the settings and asks for a rebuild
 * of the screens, which is counted by its log line. A format switch reaches the strip at the
 * clock's next tick, while a new text size waits for the rebuild.
 */
#include "app/reinit.h"
#include "globals.h"
#include "modules/toolbar/toolbar.h"
#include "platform/display.h"
#include "scenes/sceneRegistry.h"
#include "support/settingsPage.h"

#include <QRegularExpression>

using namespace plvtest;

namespace {

const QString kRebuildLine = QStringLiteral("*** reInit Called From ");

class ClockPageTest : public SettingsPageTest {
protected:
    void SetUp() override
    {
        SettingsPageTest::SetUp();
        ASSERT_TRUE(openByTouch({QStringLiteral("Layout"), QStringLiteral("Clock")}));
        ASSERT_EQ(current(), scenes::kClock);
    }
    // The app clock as the peg-board strip shows it after its next tick.
    QString clockShown()
    {
        // Each call moves the clock on by a second, so two calls read two different ticks. With no
        // clock on the strip the result is empty, and the caller's check fails instead of
        // crashing.
        advance(1000);
        return G.clock ? G.clock->text() : QString();
    }
};

TEST_P(ClockPageTest, showsItsRowsLegiblyAndLeavingUnchangedStillRebuildsOnceEndingOnTheLayoutPanel)
{
    for (const char *text : {"Clock", "Clock Text Size", "Show AM/PM", "24 Hour Clock?",
                             "Clock Enabled Even If Pegging Disabled?"})
        EXPECT_TRUE(stageShowsText(QString::fromLatin1(text))) << text;
    expectLegible(QStringLiteral("clock-page"));
    EXPECT_FALSE(toolBar::navBar()->orderButton->isVisible());

    ASSERT_TRUE(leaveByBack());
    EXPECT_EQ(current(), scenes::kLayoutMenu);
    EXPECT_EQ(logCount(kRebuildLine), 1);
    // The same count with the page's own hide as caller shows that the single rebuild came from
    // leaving the page.
    EXPECT_EQ(logCount(kRebuildLine + QStringLiteral("scenes.cpClock>scene:hide")), 1);
    EXPECT_EQ(savedSettings().value(QStringLiteral("clockSize")), QJsonValue(24));
}

TEST_P(ClockPageTest, theFormatSwitchesExcludeEachOtherAndTheClockTakesTheFormatAtItsNextTick)
{
    EXPECT_TRUE(clockShown().endsWith(QStringLiteral("AM")) || clockShown().endsWith(QStringLiteral("PM")));

    ASSERT_TRUE(tapControl(QStringLiteral("clockHours24")));
    EXPECT_TRUE(G.config.boolean(QStringLiteral("clockHours24")));
    EXPECT_FALSE(G.config.boolean(QStringLiteral("clockSuffix")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{1,2}:\\d\\d$")).match(clockShown()).hasMatch());

    ASSERT_TRUE(tapControl(QStringLiteral("clockSuffix")));
    EXPECT_TRUE(G.config.boolean(QStringLiteral("clockSuffix")));
    EXPECT_FALSE(G.config.boolean(QStringLiteral("clockHours24")));

    // Both off: the 12-hour clock without a suffix, its hour padded to two.
    ASSERT_TRUE(tapControl(QStringLiteral("clockSuffix")));
    EXPECT_FALSE(G.config.boolean(QStringLiteral("clockSuffix")));
    EXPECT_FALSE(G.config.boolean(QStringLiteral("clockHours24")));
    // A one-digit hour gets a leading space, as in " 9:05", while "12:05" fills both places.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[ 1]\\d:\\d\\d$")).match(clockShown()).hasMatch()) << clockShown().toStdString();

    ASSERT_TRUE(leaveByBack());
    const QJsonObject saved = savedSettings();
    EXPECT_EQ(saved.value(QStringLiteral("clockSuffix")), QJsonValue(false));
    EXPECT_EQ(saved.value(QStringLiteral("clockHours24")), QJsonValue(false));
}

TEST_P(ClockPageTest, theTextSizeStaysWithinItsBoundsAndShowsAfterTheRebuild)
{
    ASSERT_TRUE(slideTo(QStringLiteral("clockSize"), 1.0));
    EXPECT_EQ(G.config.number(QStringLiteral("clockSize")), 48);
    ASSERT_TRUE(slideTo(QStringLiteral("clockSize"), 0.0));
    EXPECT_EQ(G.config.number(QStringLiteral("clockSize")), 10);
    // Back to the top, so the value to be saved differs from the 24 the strip still shows.
    ASSERT_TRUE(slideTo(QStringLiteral("clockSize"), 1.0));
    // The strip keeps its clock until the screens are built anew.
    ASSERT_TRUE(G.clock);
    EXPECT_EQ(G.clock->fontSize(), 24);

    ASSERT_TRUE(leaveByBack());
    EXPECT_EQ(current(), scenes::kLayoutMenu);
    // The rebuild may have replaced the clock object, so the pointer is checked again before use.
    ASSERT_TRUE(G.clock);
    EXPECT_EQ(G.clock->fontSize(), 48);
    EXPECT_EQ(savedSettings().value(QStringLiteral("clockSize")), QJsonValue(48));
}

TEST_P(ClockPageTest, leavingDuringARebuildOnlySaves)
{
    ASSERT_TRUE(tapControl(QStringLiteral("clockForceEnabled")));
    // This rebuild takes the page away itself. The page's hide then asks for another, which is
    // declined, yet the tapped setting is still saved.
    reInit({QStringLiteral("test"), scenes::kOrders, false});
    ASSERT_TRUE(settle());
    EXPECT_EQ(current(), scenes::kOrders);
    EXPECT_TRUE(logged(QStringLiteral("NOT doing reinit because we're already trying to!")));
    EXPECT_EQ(logCount(kRebuildLine), 1);
    EXPECT_EQ(savedSettings().value(QStringLiteral("clockForceEnabled")), QJsonValue(false));
}

INSTANTIATE_TEST_SUITE_P(Views, ClockPageTest, ::testing::ValuesIn(kPageViews), pageViewName);

} // namespace
