/*
 * Drives the toolbar settings page by touch and checks what a change does to the settings, the
 * page and the bar. Pressing a side rebuilds at once, while a new size waits for the Show Changes
 * button; either way settle has to finish before results are read, because the rebuild replaces
 * the bar and shows the page again. Rebuilds are counted by their log lines, which name the
 * caller.
 */
#include "app/reinit.h"
#include "globals.h"
#include "modules/menuConfigs/layout.h"
#include "modules/toolbar/toolbar.h"
#include "platform/kit/button.h"
#include "platform/kit/controls.h"
#include "scenes/sceneRegistry.h"
#include "support/settingsPage.h"
#include "support/touch.h"

using namespace plvtest;

namespace {

// A prefix: counted alone it matches every rebuild, with a handler's name appended just those that
// handler asked for. Comparing the two counts shows that no other caller rebuilt as well.
const QString kRebuildLine = QStringLiteral("*** reInit Called From ");
// The number stored here is the segment number of the side, counted from 1: 1 is TOP, 3 is LEFT
// and 4 is RIGHT.
const QString kDockKey = QStringLiteral("toolbarDockLandscapeNo");

class ToolbarPageTest : public SettingsPageTest {
protected:
    // The ASSERTs matter here: after a fatal failure in SetUp GoogleTest skips the test body,
    // which relies on the page being open.
    void SetUp() override
    {
        SettingsPageTest::SetUp();
        ASSERT_TRUE(openByTouch({QStringLiteral("Layout"), QStringLiteral("Toolbar")}));
        ASSERT_EQ(current(), scenes::kToolbarSetup);
    }
    // Looked up anew at each call, since a rebuild shows the page again. Gives null when the row
    // is not shown or holds another kind of control.
    static plat::kit::SegmentedControl *sides()
    {
        menus::OptionRow *row = shownRow(kDockKey);
        return row ? dynamic_cast<plat::kit::SegmentedControl *>(row->control) : nullptr;
    }
    // In scene coordinates, to compare with the screen's edges. Without a bar the rectangle is
    // empty, so its width reads 0.
    static QRectF barRect()
    {
        toolBar::NavBar *bar = toolBar::navBar();
        return bar && bar->bg ? bar->bg->mapRectToScene(bar->bg->rect()) : QRectF();
    }
    // Finds the button by its type and not its text; with several buttons on the page the last one
    // would be pressed. A row may be gone, hence the null check. False means no button was found
    // or the rebuild did not settle.
    bool showChanges()
    {
        plat::kit::Button *button = nullptr;
        for (const QPointer<menus::OptionRow> &row : pageView()->rows())
            if (auto *b = row ? dynamic_cast<plat::kit::Button *>(row->control) : nullptr)
                button = b;
        if (!button)
            return false;
        tap(centreOf(button));
        advance(1);
        return settle();
    }
};

TEST_P(ToolbarPageTest, showsTheSidesTheSizeAndShowChangesLegibly)
{
    for (const char *text : {"Toolbar", "Dock Toolbar", "TOP", "BOTTOM", "LEFT", "RIGHT", "Toolbar (Button) Size",
                             "Show Changes", "40"})
        EXPECT_TRUE(stageShowsText(QString::fromLatin1(text))) << text;
    ASSERT_NE(sides(), nullptr);
    EXPECT_EQ(sides()->selectedSegment(), 4);
    expectLegible(QStringLiteral("toolbar-page"));
}

TEST_P(ToolbarPageTest, aSidePressedRebuildsAtOnceWithTheToolbarThereAndThePageShownAgain)
{
    const double size = G.config.number(QStringLiteral("toolbarSize"));
    EXPECT_NEAR(barRect().right(), G.screenLeft + G.screenWidth, 1);
    ASSERT_TRUE(tapSegment(kDockKey, 3));
    // The segment acts as the touch begins; the rebuild ends on this page.
    ASSERT_TRUE(settle());
    EXPECT_EQ(current(), scenes::kToolbarSetup);
    // Both counts are 1, so the press caused a single rebuild and dockToolbarHandler2 asked for
    // it.
    EXPECT_EQ(logCount(kRebuildLine), 1);
    EXPECT_EQ(logCount(kRebuildLine + QStringLiteral("dockToolbarHandler2")), 1);
    EXPECT_EQ(G.config.number(kDockKey), 3);
    EXPECT_EQ(G.config.member(QStringLiteral("toolbarDockLandscape"), QStringLiteral("name")), QJsonValue("LEFT"));
    // The portrait side has its own keys and must keep RIGHT, number 4, when the landscape side
    // changes.
    EXPECT_EQ(G.config.member(QStringLiteral("toolbarDockPortrait"), QStringLiteral("name")), QJsonValue("RIGHT"));
    EXPECT_EQ(G.config.number(QStringLiteral("toolbarDockPortraitNo")), 4);

    // The toolbar stands at the left edge and the grid starts right of it.
    EXPECT_EQ(toolBar::navBar()->side, QStringLiteral("LEFT"));
    EXPECT_NEAR(barRect().left(), G.screenLeft, 1);
    EXPECT_GE(G.orderGridX, G.screenLeft + size - 1);
    // With the bar on the left the menu begins after it, at the screen's left edge plus the
    // toolbar size.
    EXPECT_EQ(G.menuLeft, G.screenLeft + size);
    ASSERT_NE(sides(), nullptr);
    EXPECT_EQ(sides()->selectedSegment(), 3);
    EXPECT_EQ(savedSettings().value(kDockKey), QJsonValue(3));
    saveScreen(renderStage(GetParam().window), shot(QStringLiteral("toolbar-page-left")));
    expectLegible(QStringLiteral("toolbar-page-left"));

    // The side already chosen rebuilds too.
    ASSERT_TRUE(tapSegment(kDockKey, 3));
    ASSERT_TRUE(settle());
    EXPECT_EQ(logCount(kRebuildLine + QStringLiteral("dockToolbarHandler2")), 2);
    EXPECT_EQ(current(), scenes::kToolbarSetup);
}

TEST_P(ToolbarPageTest, aNewSizeShowsOnlyWithShowChangesAndLeavingDoesNotRebuild)
{
    const double before = barRect().width();
    // The slider position runs from 0 to 1 and maps to sizes from 26 to 56, as both ends are
    // checked here.
    ASSERT_TRUE(slideTo(QStringLiteral("toolbarSize"), 1));
    EXPECT_EQ(G.config.number(QStringLiteral("toolbarSize")), 56);
    ASSERT_TRUE(leaveByBack());
    EXPECT_EQ(current(), scenes::kLayoutMenu);
    EXPECT_EQ(logCount(kRebuildLine), 0);
    // The old bar keeps its width although 56 is already saved; without a rebuild the two differ
    // on purpose.
    EXPECT_EQ(barRect().width(), before);
    EXPECT_EQ(savedSettings().value(QStringLiteral("toolbarSize")), QJsonValue(56));
    // The geometry is computed again for the pages to come.
    EXPECT_EQ(G.menuWidth, G.screenWidth - 56);

    ASSERT_TRUE(press(QStringLiteral("Toolbar")));
    ASSERT_TRUE(settle());
    ASSERT_TRUE(slideTo(QStringLiteral("toolbarSize"), 0));
    EXPECT_EQ(G.config.number(QStringLiteral("toolbarSize")), 26);
    // This rebuild applies the pending 26. The bar's width, its slot size and the stored setting
    // must then agree, as building may lower a size that does not fit.
    ASSERT_TRUE(showChanges());
    EXPECT_EQ(current(), scenes::kToolbarSetup);
    EXPECT_EQ(logCount(kRebuildLine + QStringLiteral("toolbarPreviewHandler")), 1);
    EXPECT_LT(barRect().width(), before);
    EXPECT_EQ(barRect().width(), toolBar::navBar()->slotSize);
    EXPECT_EQ(G.config.number(QStringLiteral("toolbarSize")), toolBar::navBar()->slotSize);
}

TEST_P(ToolbarPageTest, requestsDuringARebuildAreDroppedWithAConsoleLine)
{
    // Starts a rebuild and does not wait for it, so both handlers below are called while it runs.
    // They return true although they drop the request, and the count stays at 1.
    reInit({QStringLiteral("test"), scenes::kToolbarSetup, false});
    EXPECT_TRUE(menus::toolbarPreviewHandler({}));
    menus::SegmentPress left;
    left.segmentNumber = 3;
    EXPECT_TRUE(menus::dockToolbarHandler2(left));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(logged(QStringLiteral("toolbarPreviewHandler: NOT doing reinit because we're already trying to!")));
    EXPECT_TRUE(logged(QStringLiteral("dockToolbarHandler2: NOT doing reinit because we're already trying to!")));
    EXPECT_EQ(logCount(kRebuildLine), 1);
    // The side is kept and takes effect at the next rebuild.
    EXPECT_EQ(G.config.number(kDockKey), 3);
    EXPECT_EQ(current(), scenes::kToolbarSetup);
}

INSTANTIATE_TEST_SUITE_P(Views, ToolbarPageTest, ::testing::ValuesIn(kPageViews), pageViewName);

// A side read from the settings file outside the four is the built-in
// right-hand side, on the toolbar and on the page.
class ToolbarPageFromFileTest : public SettingsPageTest {};

TEST_P(ToolbarPageFromFileTest, aSideOutsideTheListShowsAsTheBuiltInSide)
{
    // Written straight into the settings, past the page, one number above the range 1 to 4 and one
    // below it.
    G.config.set(kDockKey, 7);
    G.config.set(QStringLiteral("toolbarDockPortraitNo"), -1);
    reInit({QStringLiteral("test"), scenes::kOrders, false});
    ASSERT_TRUE(settle());
    // The toolbar and the page resolve the stored number separately, so both are checked: the bar
    // stands right and segment 4 is selected.
    EXPECT_EQ(toolBar::navBar()->side, QStringLiteral("RIGHT"));
    ASSERT_TRUE(openByTouch({QStringLiteral("Layout"), QStringLiteral("Toolbar")}));
    menus::OptionRow *row = pageView() ? pageView()->rowFor(kDockKey) : nullptr;
    ASSERT_NE(row, nullptr);
    auto *control = dynamic_cast<plat::kit::SegmentedControl *>(row->control);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->selectedSegment(), 4);
    // A side pressed then writes both records from valid entries.
    ASSERT_TRUE(tapSegment(kDockKey, 1));
    ASSERT_TRUE(settle());
    EXPECT_EQ(G.config.member(QStringLiteral("toolbarDockLandscape"), QStringLiteral("name")), QJsonValue("TOP"));
    // The portrait number was -1 and was not pressed, yet its record is written as well, with the
    // right-hand side standing in for the invalid number.
    EXPECT_EQ(G.config.member(QStringLiteral("toolbarDockPortrait"), QStringLiteral("name")), QJsonValue("RIGHT"));
}

// One view is enough, as the handling of a bad number does not depend on the window.
INSTANTIATE_TEST_SUITE_P(Views, ToolbarPageFromFileTest, ::testing::Values(kPageViews[0]), pageViewName);

} // namespace
