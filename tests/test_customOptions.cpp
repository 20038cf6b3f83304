// The custom image page: its texts and switches, the fetch of the custom
// logo and background from the till, their deletion, and the rebuild of the
// screens when the page is left.

#include "app/reinit.h"
#include "app/startup.h"
#include "globals.h"
#include "modules/export.h"
#include "modules/logging.h"
#include "platform/files.h"
#include "platform/kit/button.h"
#include "platform/kit/controls.h"
#include "platform/kit/scrollview.h"
#include "platform/stage.h"
#include "scenes/sceneRegistry.h"
#include "scenetouch.h"
#include "support/fixture.h"
#include "support/settingsPage.h"
#include "support/tillFolder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>

using namespace plvtest;

namespace {

// The same two names are used in the till's folder and in the documents folder, and the page's own
// text tells staff to use them.
const QString kLogo = QStringLiteral("plvlogo.png");
const QString kBackground = QStringLiteral("plvbg.png");
const QString kConfigFile = QStringLiteral("KVconfig.json");
const QString kPassword = QStringLiteral("2468");

// Encodes a plain one-colour image in memory. The format must be named because a buffer has no
// file extension to take it from. The bytes serve as file content and are later compared exactly.
QByteArray png(int w, int h, QColor c)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(c);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// Gives the tests a running orders screen and the steps they share: opening the page, touching an
// item, waiting for a rebuild and reading a setting back from disk.
class CustomImagePageTest : public PlatformTest {
protected:
    // The content is portrait, 320 by 480, while the default window is landscape. Derived fixtures
    // pass a window of their own.
    explicit CustomImagePageTest(QSize window = {1920, 1080})
        : PlatformTest(Needs().content(320, 480).window(window).quietConsole().toolbar())
    {
    }
    void SetUp() override
    {
        PlatformTest::SetUp();
        // The orders screen must be up and a second must pass before the startup flag is cleared,
        // so that the tests act on a program that is past its start.
        startOrdersScreen();
        advance(1000);
        G.isStartup = false;
    }
    void TearDown() override
    {
        // Alert boxes go first, while the stage they lie on still exists.
        dismissAlertBoxes();
        PlatformTest::TearDown();
    }

    void openPage()
    {
        // Passes through the Themes panel, as staff do. A failed assertion here ends this helper
        // only, not the test that called it.
        goTo(scenes::kThemesMenu);
        goTo(scenes::kCustomOptions);
        ASSERT_EQ(plat::director().currentName(), scenes::kCustomOptions);
    }
    void touch(QGraphicsItem *item)
    {
        ASSERT_NE(item, nullptr);
        // Scrolling moves the item, so its centre is worked out afterwards. Deferred deletions are
        // run after the tap, so look an item up again rather than keep a pointer across a touch.
        scrollIntoView(item);
        tap(centreOf(item));
        advance(1);
        flushDeletes();
    }
    void waitForRebuild()
    {
        // Steps 10 ms at a time for at most 10 seconds of test time and stops as soon as the
        // rebuild ends. When none is running it returns at once, so a delayed rebuild must have
        // started before the call.
        for (int ms = 0; ms < 10000 && initInProgress(); ms += 10)
            advance(10);
        ASSERT_FALSE(initInProgress());
    }
    static QJsonValue savedSetting(const QString &key)
    {
        // Reads the file rather than G.config, to show what was really saved. A missing file or
        // key yields a value that equals neither true nor false.
        const auto v = plat::loadTable(kConfigFile);
        return v ? v->toObject().value(key) : QJsonValue();
    }
};

} // namespace

TEST_F(CustomImagePageTest, showsTheTextsTheScreenSizeTheSwitchesAndTheButtons)
{
    openPage();
    for (const char *text : {"Plovara expects a logo in PNG format with the name 'plvlogo.png' and a background "
                             "image named 'plvbg.png' to exist in the Socket Config directory of the Orvella till it "
                             "is configured to connect to.",
                             "Recommended image dimensions are 800x800 for a logo and a background matching the "
                             "dimensions of your device screen of at least 1024x768.",
                             "Custom Background Enabled", "Custom Logo Enabled"})
        EXPECT_TRUE(stageShowsText(QString::fromLatin1(text))) << text;
    // The plain item is cast to a text item so that its size and colour can be read. The window is
    // 1920 wide and 1080 high, and the text gives the 1080 first.
    auto *info = dynamic_cast<plat::TextItem *>(findTextItem(QStringLiteral("For info, your screen is 1080 by 1920 pixels")));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->fontSize(), 9);
    EXPECT_EQ(info->color(), QColor(Qt::black));
    EXPECT_TRUE(buttonLabelled(QStringLiteral("Import Custom Logo / Background")));
    EXPECT_TRUE(buttonLabelled(QStringLiteral("Delete Current Logo / Background")));
}

TEST_F(CustomImagePageTest, theSwitchesWriteTheirSettingsAndLeavingRebuildsOnTheLayoutPanel)
{
    openPage();
    touch(switchNamed(QStringLiteral("Custom Background Enabled")));
    EXPECT_TRUE(G.config.boolean(QStringLiteral("customBackgroundEnabled")));
    // Checked between the two touches, to show that one switch leaves the other's setting alone.
    EXPECT_FALSE(G.config.boolean(QStringLiteral("customLogoEnabled")));
    touch(switchNamed(QStringLiteral("Custom Logo Enabled")));
    EXPECT_TRUE(G.config.boolean(QStringLiteral("customLogoEnabled")));

    ConsoleCapture console;
    // Cleared just before leaving, so that a true value afterwards can only come from leaving the
    // page.
    G.themeChanged = false;
    touch(backIcon());
    EXPECT_TRUE(G.themeChanged);
    EXPECT_EQ(savedSetting(QStringLiteral("customBackgroundEnabled")), QJsonValue(true)) << "saved as it is left";
    EXPECT_EQ(savedSetting(QStringLiteral("customLogoEnabled")), QJsonValue(true));
    EXPECT_TRUE(console.has(QStringLiteral("*** reInit Called From scenes.customOptions>scene:hide")));
    waitForRebuild();
    // The page was opened from Themes, yet the rebuild ends on the Layout panel, so its target
    // overrides the one of the back icon.
    EXPECT_EQ(plat::director().currentName(), scenes::kLayoutMenu) << "wherever the back icon was going";
}

TEST_F(CustomImagePageTest, leavingDuringARebuildDoesNotAskForAnother)
{
    openPage();
    touch(switchNamed(QStringLiteral("Custom Logo Enabled")));
    // Starts a rebuild directly and confirms that it is running, since leaving must meet one in
    // progress. The changed setting still has to be saved, although the page asks for no second
    // rebuild.
    reInit({QStringLiteral("test"), scenes::kCustomOptions, false});
    ASSERT_TRUE(initInProgress());
    ConsoleCapture console;
    goTo(scenes::kThemesMenu);
    EXPECT_TRUE(console.has(QStringLiteral("NOT doing reinit because we're already trying to!")));
    EXPECT_FALSE(console.has(QStringLiteral("*** reInit Called From scenes.customOptions>scene:hide")));
    EXPECT_EQ(savedSetting(QStringLiteral("customLogoEnabled")), QJsonValue(true));
    // Lets the rebuild finish, so that the fixture is not taken down in the middle of it.
    waitForRebuild();
}

TEST_F(CustomImagePageTest, deleteRemovesTheLogoThenTheBackgroundAndLogsAMissingOne)
{
    openPage();
    putDocument(kLogo, png(8, 8, Qt::red));
    putDocument(kBackground, png(8, 8, Qt::blue));
    {
        // Captured in a block of its own, so that the messages of the first deletion are not mixed
        // with those of the second.
        LogCapture logs;
        touch(buttonLabelled(QStringLiteral("Delete Current Logo / Background")));
        EXPECT_TRUE(logs.log().contains(QStringLiteral("'Delete Current Logo / Background' Button was pressed")));
        const qsizetype logo = logs.log().indexOf(QStringLiteral("Logo Deleted"));
        const qsizetype background = logs.log().indexOf(QStringLiteral("Background Deleted"));
        // A text that is not found has index -1. With the logo's index at least 0, a larger one
        // for the background proves both that it was logged and that it came second.
        EXPECT_GE(logo, 0);
        EXPECT_GT(background, logo);
    }
    // documentsFile answers with this text for an absent file, which sets it apart from an empty
    // one.
    EXPECT_EQ(documentsFile(kLogo), QByteArray("(missing)"));
    EXPECT_EQ(documentsFile(kBackground), QByteArray("(missing)"));
    EXPECT_EQ(plat::director().currentName(), scenes::kCustomOptions) << "nothing else happens";

    LogCapture logs;
    touch(buttonLabelled(QStringLiteral("Delete Current Logo / Background")));
    EXPECT_TRUE(logs.log().contains(QStringLiteral("Attempted to delete Logo... File does not exist...")));
    EXPECT_TRUE(logs.log().contains(QStringLiteral("Attempted to delete Background... File does not exist...")));
    EXPECT_FALSE(initInProgress());
}

TEST_F(CustomImagePageTest, importFetchesTheLogoAndTheBackgroundFromTheTill)
{
    TillFolder folder(kPassword);
    ASSERT_TRUE(folder.till());
    // The two images differ in size and colour, so a fetch that swapped the files would fail the
    // comparison of bytes.
    const QByteArray logo = png(40, 40, Qt::red);
    const QByteArray background = png(64, 48, Qt::blue);
    folder.put(kLogo, logo);
    folder.put(kBackground, background);
    openPage();
    LogCapture logs;
    touch(buttonLabelled(QStringLiteral("Import Custom Logo / Background")));
    EXPECT_TRUE(logs.log().contains(QStringLiteral("'Import Custom Logo / Background' Button was pressed")));
    // The transfer runs on after the touch returns, so the files can be compared only once it has
    // ended.
    ASSERT_TRUE(runUntil([] { return !exportLib::transferRunning(); }));
    EXPECT_EQ(documentsFile(kLogo), logo);
    EXPECT_EQ(documentsFile(kBackground), background);
    // Half a second lets the rebuild begin; without it waitForRebuild could find nothing running
    // and return too early. Unlike leaving the page, an import ends on the orders screen.
    advance(500);
    waitForRebuild();
    EXPECT_EQ(plat::director().currentName(), scenes::kOrders);
}

// -- what a person sees --

struct PageSize {
    const char *edge;
    QSize window;
};

// Repeats the fixture's set-up for each window size, passing the size on to the base class.
class CustomImagePageScreens : public CustomImagePageTest, public ::testing::WithParamInterface<PageSize> {
protected:
    CustomImagePageScreens() : CustomImagePageTest(GetParam().window) {}
};

TEST_P(CustomImagePageScreens, rowsAndButtonsShowWithoutOverlapping)
{
    openPage();
    saveScreen(renderStage(GetParam().window), QStringLiteral("custom-images-") + QLatin1String(GetParam().edge));
    auto *importButton = buttonLabelled(QStringLiteral("Import Custom Logo / Background"));
    auto *deleteButton = buttonLabelled(QStringLiteral("Delete Current Logo / Background"));
    auto *logoSwitch = switchNamed(QStringLiteral("Custom Logo Enabled"));
    ASSERT_TRUE(importButton && deleteButton && logoSwitch);
    // Scene y grows downwards, so a top greater than another item's bottom means lying wholly
    // below it. Nothing is scrolled first, so the delete button must be in view as the page opens.
    EXPECT_GT(importButton->sceneBoundingRect().top(), logoSwitch->sceneBoundingRect().bottom());
    EXPECT_GT(deleteButton->sceneBoundingRect().top(), importButton->sceneBoundingRect().bottom());
    EXPECT_TRUE(plat::stage().visibleBounds().contains(deleteButton->sceneBoundingRect()));
}

INSTANTIATE_TEST_SUITE_P(Sizes, CustomImagePageScreens,
                         ::testing::Values(PageSize{"hd1920x1080", {1920, 1080}},
                                           PageSize{"sxga1280x1024", {1280, 1024}}),
                         [](const auto &param) { return std::string(param.param.edge); });

// The page as staff reach it, on portrait and landscape content.
class CustomImagePageByTouch : public SettingsPageTest {
protected:
    void SetUp() override
    {
        // The base fixture must be ready before the panels can be touched. The path goes through
        // the real buttons instead of jumping to the scene.
        SettingsPageTest::SetUp();
        ASSERT_TRUE(openByTouch({QStringLiteral("Themes"), QStringLiteral("Background/Logo")}));
        ASSERT_EQ(current(), scenes::kCustomOptions);
    }
};

TEST_P(CustomImagePageByTouch, showsLegiblyAndLeavingRebuildsOnceEndingOnTheLayoutPanel)
{
    expectLegible(QStringLiteral("custom-images-by-touch"));
    auto *buttons = itemNamed(QStringLiteral("Custom Image Buttons"));
    ASSERT_TRUE(buttons);
    const QRectF column = buttons->sceneBoundingRect();
    EXPECT_GE(column.left(), G.menuLeft);
    EXPECT_LE(column.right(), G.menuLeft + G.menuWidth);
    // The buttons must start below the row of the logo switch, and the column must keep within the
    // menu's width.
    EXPECT_GT(column.top(), pageView()->rowFor(QStringLiteral("customLogoEnabled"))->sceneBoundingRect().bottom());

    ASSERT_TRUE(tapControl(QStringLiteral("customBackgroundEnabled")));
    EXPECT_TRUE(G.config.boolean(QStringLiteral("customBackgroundEnabled")));
    ASSERT_TRUE(leaveByBack());
    EXPECT_EQ(current(), scenes::kLayoutMenu);
    // The first count takes in rebuilds asked for by any caller, the second only this page's. Both
    // being one shows that a single rebuild ran and that this page asked for it.
    EXPECT_EQ(logCount(QStringLiteral("*** reInit Called From ")), 1);
    EXPECT_EQ(logCount(QStringLiteral("*** reInit Called From scenes.customOptions>scene:hide")), 1);
    EXPECT_EQ(savedSettings().value(QStringLiteral("customBackgroundEnabled")), QJsonValue(true));
}

INSTANTIATE_TEST_SUITE_P(Views, CustomImagePageByTouch, ::testing::ValuesIn(kPageViews), pageViewName);
