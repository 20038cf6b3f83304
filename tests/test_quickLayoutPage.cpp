/*
 * Opens the quick setup page by touch and checks the preset buttons it shows, the settings a
 * preset writes and the rebuild of the screens that follows when the page is left. The fixture
 * leads through the menus first, so a test starts with the page current and then taps, calls the
 * handler directly or moves the clock on. Outcomes are read from the shared state G, the saved
 * settings and the log. Each test runs once for each view in kPageViews.
 */
#include "globals.h"
#include "modules/menuConfigs/layout.h"
#include "platform/kit/button.h"
#include "platform/stage.h"
#include "scenes/sceneRegistry.h"
#include "support/settingsPage.h"
#include "support/touch.h"

#include <QGraphicsScene>

using namespace plvtest;

namespace {

// This prefix matches a rebuild whoever called for it, the longer line only the one made as the
// page hides. When both counts are 1, nothing else rebuilt the screens.
const QString kRebuildLine = QStringLiteral("*** reInit Called From ");
const QString kQuickRebuild = kRebuildLine + QStringLiteral("scenes.quickLayout>scene:hide");

class QuickLayoutPageTest : public SettingsPageTest {
protected:
    void SetUp() override
    {
        SettingsPageTest::SetUp();
        // A failed ASSERT in SetUp keeps the test body from running, so the tests may take the
        // open page for granted.
        ASSERT_TRUE(openByTouch({QStringLiteral("Layout"), QStringLiteral("Quick Setup")}));
        ASSERT_EQ(current(), scenes::kQuickLayout);
    }
    // The preset button with that label, as shown.
    static plat::kit::Button *presetButton(const QString &label)
    {
        // Searches the whole scene, so a hidden button with the same label has to be passed over.
        // Items that are not graphics objects give null and drop out at the cast.
        for (QGraphicsItem *i : plat::stage().scene()->items())
            if (auto *b = dynamic_cast<plat::kit::Button *>(i->toGraphicsObject());
                b && b->isVisible() && b->label() == label)
                return b;
        return nullptr;
    }
};

TEST_P(QuickLayoutPageTest, showsTheAdviceAndThreePresetsFromTheMiddleOfTheScreenDown)
{
    for (const char *text : {"Quick Setup", "Large Monitor", "Large Tablet/Small Monitor", "Handheld"})
        EXPECT_TRUE(stageShowsText(QString::fromLatin1(text))) << text;
    expectLegible(QStringLiteral("quick-setup-page"));
    ASSERT_EQ(G.quicksetOptions.size(), 3u);
    plat::kit::Button *first = presetButton(QStringLiteral("Large Monitor"));
    plat::kit::Button *last = presetButton(QStringLiteral("Handheld"));
    ASSERT_TRUE(first && last);
    // Bounding rectangles are in an item's own coordinates and must be mapped to the scene before
    // they can be compared with the values in G.
    EXPECT_NEAR(first->mapRectToScene(first->boundingRect()).top(), G.centerY, 2.5);
    // Under the advice, above the bottom of the screen, and clear of the toolbar.
    const QRectF advice = pageView()->rows().back()->mapRectToScene(pageView()->rows().back()->childrenBoundingRect());
    const QRectF bottom = last->mapRectToScene(last->boundingRect());
    EXPECT_LT(advice.bottom(), first->mapRectToScene(first->boundingRect()).top());
    EXPECT_LT(bottom.bottom(), G.screenTop + G.screenHeight);
    EXPECT_LE(bottom.right(), G.menuLeft + G.menuWidth);
}

TEST_P(QuickLayoutPageTest, aPresetIsAppliedAndSavedAndTheScreensAreRebuiltOnceOnTheLayoutPanel)
{
    const double tileWidthBefore = G.tileWidth;
    plat::kit::Button *handheld = presetButton(QStringLiteral("Handheld"));
    ASSERT_NE(handheld, nullptr);
    tap(centreOf(handheld));
    advance(1);
    EXPECT_TRUE(logged(QStringLiteral("'3' Button was pressed")));
    EXPECT_TRUE(logged(QStringLiteral("Setting option 3 ... Handheld")));
    EXPECT_EQ(G.config.number(QStringLiteral("quickSet")), 3);
    for (const auto &[key, value] : std::initializer_list<std::pair<const char *, double>>{
             {"columns", 4}, {"rows", 3}, {"toolbarSize", 40}, {"clockSize", 16}, {"headerTextSize", 10},
             {"footerTextSize", 8}, {"timerTextSize", 10}, {"itemTextSize", 8}, {"pegBoardHeightPercent", 25}})
        EXPECT_EQ(G.config.number(QString::fromLatin1(key)), value) << key;
    EXPECT_EQ(savedSettings().value(QStringLiteral("columns")), QJsonValue(4));
    EXPECT_EQ(savedSettings().value(QStringLiteral("quickSet")), QJsonValue(3));
    // The page stays 125 ms, then leaves for the layout panel.
    advance(120);
    EXPECT_EQ(current(), scenes::kQuickLayout);
    // The settings are already saved here, but the screens are not rebuilt while the page still
    // shows.
    EXPECT_EQ(logCount(kRebuildLine), 0);
    // 1 + 120 = 121 ms had passed at the checks above; these 10 take it to 131, past the 125.
    advance(10);
    ASSERT_TRUE(settle());
    EXPECT_EQ(current(), scenes::kLayoutMenu);
    EXPECT_EQ(logCount(kRebuildLine), 1);
    EXPECT_EQ(logCount(kQuickRebuild), 1);
    EXPECT_GT(G.tileWidth, tileWidthBefore);
    // The preset's 4 columns share the width of the grid, so a tile is about a quarter of it.
    EXPECT_NEAR(G.tileWidth, G.orderGridWidth / 4, 3);
    ASSERT_TRUE(G.clock);
    EXPECT_EQ(G.clock->fontSize(), 16);
}

TEST_P(QuickLayoutPageTest, leavingWithoutAPresetStillRebuildsAndAnUnknownPresetChangesNothing)
{
    menus::ButtonPress unknown;
    unknown.id = QStringLiteral("9");
    unknown.scene = scenes::kLayoutMenu;
    menus::quickSetButtonHandler(unknown);
    EXPECT_TRUE(logged(QStringLiteral("WARNING: no quick setup option 9")));
    EXPECT_EQ(G.config.number(QStringLiteral("quickSet")), 1);
    // Longer than the 125 ms after which a known preset leaves the page, so a wrongly started
    // change would show by now.
    advance(200);
    EXPECT_EQ(current(), scenes::kQuickLayout);

    ASSERT_TRUE(leaveByBack());
    EXPECT_EQ(current(), scenes::kLayoutMenu);
    // The rebuild hangs on the page being hidden, not on a preset being chosen.
    EXPECT_EQ(logCount(kQuickRebuild), 1);
    // The presets are made afresh with the page.
    ASSERT_TRUE(press(QStringLiteral("Quick Setup")));
    ASSERT_TRUE(settle());
    // Still 3 and not 6: a second visit must not add to the presets of the first.
    EXPECT_EQ(G.quicksetOptions.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Views, QuickLayoutPageTest, ::testing::ValuesIn(kPageViews), pageViewName);

} // namespace
