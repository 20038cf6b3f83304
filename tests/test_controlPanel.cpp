/*
 * Drives the control panel and its sub-panels through a rendered stage, then checks the band
 * arithmetic directly. The screen tests run once per window size: they press SETUP, press a button
 * by name, and compare the scene reached, the log, the sorted buttons and sampled pixels. The
 * layout tests set the menu area in the shared G globals and hand sections to panelLayout, so the
 * globals must be set before the call. In the screen tests a press works from the main page, which
 * is why loops go back before taking the next row.
 */
#include "globals.h"
#include "modules/controlPanel.h"
#include "modules/controlPanel/state.h"
#include "modules/toolbar/toolbar.h"
#include "platform/files.h"
#include "platform/scene.h"
#include "platform/stage.h"
#include "scenes/sceneManager.h"
#include "scenes/sceneRegistry.h"
#include "scenetouch.h"
#include "support/fixture.h"
#include "support/panel.h"

#include <QGraphicsScene>

using namespace plvtest;

namespace {

// One window size to run the screen tests at. The edge text becomes part of the test name, so it
// must be unique and hold only letters, digits and underscores; it also ends the screenshot names.
struct ScreenSize {
    const char *edge;
    QSize window;
};

// The control panel reached as staff reach it: the orders screen, then SETUP.
class ControlPanelScreen : public PanelTest, public ::testing::WithParamInterface<ScreenSize> {
protected:
    // GetParam is a static function and the parameter is set before the fixture is built, so it
    // can be read here although the parameter base is constructed after PanelTest.
    ControlPanelScreen() : PanelTest(GetParam().window) {}
    // The drawn buttons of the page shown, left to right and top to bottom.
    static std::vector<cpanel::DrawnButton *> buttonsShown()
    {
        std::vector<cpanel::DrawnButton *> out;
        // The scene lists its items, nested ones included, in stacking order. An item that is no
        // QGraphicsObject gives a null pointer, which qobject_cast passes on as null, so it is
        // skipped.
        for (QGraphicsItem *i : plat::stage().scene()->items())
            if (auto *b = qobject_cast<cpanel::DrawnButton *>(i->toGraphicsObject()); b && b->isVisible())
                out.push_back(b);
        // Rows are told apart by exact comparison of y, so buttons of one band must share the very
        // same y. Without the sort, the name lists and the front, back and index lookups in the
        // tests would follow stacking order.
        std::sort(out.begin(), out.end(), [](auto *a, auto *b) {
            const QPointF p = a->scenePos(), q = b->scenePos();
            return p.y() != q.y() ? p.y() < q.y() : p.x() < q.x();
        });
        return out;
    }
    QString shot(const char *what) const
    {
        // Joins the subject and the window size, for example control-panel-landscape1920x1080, so
        // that runs at different sizes do not share a name.
        return QLatin1String(what) + QLatin1Char('-') + QLatin1String(GetParam().edge);
    }
};

TEST_P(ControlPanelScreen, setupOpensTheMainPageWithItsFourBands)
{
    pressSetup();
    // Fatal on purpose: the checks below would otherwise examine some other screen.
    ASSERT_EQ(current(), scenes::kNewSetup);
    EXPECT_FALSE(G.BLOCK_INPUT);
    EXPECT_EQ(logCount("Setup Button was pressed"), 1);
    // Rendered once, and the colour probes further down read this same image.
    const QImage img = renderStage(GetParam().window);
    saveScreen(img, shot("control-panel"));

    EXPECT_TRUE(stageShowsText("Plovara Setup"));
    for (const char *band : {"Appearance", "Operations", "Devices", "Extras"})
        EXPECT_TRUE(stageShowsText(band)) << band;
    const std::vector<cpanel::DrawnButton *> buttons = buttonsShown();
    QStringList names;
    for (const cpanel::DrawnButton *b : buttons)
        names << b->name;
    // On this platform there is no full-screen button: F11 does it.
    EXPECT_EQ(names, (QStringList{"Layout", "Themes", "Tickets", "Timers", "Colours", "Sounds",
                                  "Restore Orders from Backup", "Orvella", "Wendary", "Kitchen Printer", "Bump Bar",
                                  "Sync With Till", "Demo Tickets", "Save/Load Settings", "View App Info",
                                  "Users / Access"}));
    // The texts drawn on the buttons, which can differ from their names: the button named Restore
    // Orders from Backup is labelled Restore Backup.
    for (const char *label : {"Restore Backup", "Sync With Till", "Users / Access", "Kitchen Printer"})
        EXPECT_TRUE(stageShowsText(label)) << label;

    // Four bands fill the area under the heading, one per section, their
    // buttons on one line across each band.
    const double bandHeight = std::floor((G.menuHeight - G.pageHeaderBackgroundHeight) / 4 + 0.5);
    const double firstBandMiddle = G.menuTop + G.pageHeaderBackgroundHeight + bandHeight / 2;
    EXPECT_DOUBLE_EQ(buttons.front()->scenePos().y(), firstBandMiddle);
    EXPECT_DOUBLE_EQ(buttons.back()->scenePos().y(), firstBandMiddle + 3 * bandHeight);
    // Twenty units to the right of the last button's centre must still be inside the menu area.
    EXPECT_LT(buttons.back()->scenePos().x() + 20, G.menuLeft + G.menuWidth);

    // The squares are teal, the restore button red, and none of them lies
    // under the toolbar.
    auto squareColour = [&img](const cpanel::DrawnButton *b) {
        return colourAtContent(img, b->scenePos() + QPointF(-14, 14));
    };
    // Index 0 is Layout, 6 is Restore Orders from Backup and 7 is Orvella, in the order of the
    // name list above; a button added before them shifts these indexes.
    EXPECT_TRUE(near(squareColour(buttons.at(0)), QColor(0x00, 0xaa, 0x9f)));
    EXPECT_TRUE(near(squareColour(buttons.at(6)), QColor(0xff, 0x00, 0x00)));
    EXPECT_TRUE(near(squareColour(buttons.at(7)), QColor(0x48, 0x89, 0xb2)));
    // The icons are drawn white inside their squares.
    for (const cpanel::DrawnButton *b : buttons) {
        // Thirteen by thirteen points make 169 samples, of which more than 10 must be nearly
        // white. The fills cannot count as white: the teal has a grey value of about 109 and the
        // threshold is 230.
        int white = 0;
        for (int dx = -12; dx <= 12; dx += 2)
            for (int dy = -12; dy <= 12; dy += 2)
                white += qGray(colourAtContent(img, b->scenePos() + QPointF(dx, dy)).rgb()) > 230 ? 1 : 0;
        EXPECT_GT(white, 10) << b->name.toStdString();
    }

    // The main page shows ORDERS on the toolbar and hides SETUP.
    EXPECT_TRUE(toolBar::navBar()->orderButton->isVisible());
    EXPECT_FALSE(toolBar::navBar()->setupButton->isVisible());
}

TEST_P(ControlPanelScreen, theSubPanelsAndTheUsersPageOpenAndLeadBackToTheMainPage)
{
    pressSetup();
    // What one sub-panel is expected to show: the button that opens it, its scene, its heading and
    // its buttons in reading order.
    struct Row {
        const char *button;
        QString page;
        QString heading;
        QStringList buttons;
    };
    const Row rows[] = {
        {"Layout", scenes::kLayoutMenu, "Layout", {"Quick Setup", "Toolbar", "Order Grid", "Pegging", "Clock"}},
        {"Themes", scenes::kThemesMenu, "Themes", {"Colour Schemes", "Background/Logo"}},
        {"Tickets",
         scenes::kTicketVisualMenu,
         "Order Ticket Setup",
         {"Fonts/Text", "Headers", "Footers", "Item Colours", "Item Sort", "Customer Info", "Suppress By Status Key"}},
        {"Users / Access", scenes::kUserOptions, "Users / Access", {"Change Pass Code", "Edit Locks"}},
    };
    for (const Row &row : rows) {
        // Names the row in a failure message, since the checks in the loop are the same lines for
        // each page.
        SCOPED_TRACE(row.button);
        ASSERT_TRUE(press(row.button));
        ASSERT_EQ(current(), row.page);
        EXPECT_FALSE(G.BLOCK_INPUT);
        // The message holds the button's name and each row is pressed once, so the count stays at
        // one although the log runs on through the loop.
        EXPECT_EQ(logCount(QStringLiteral("CONTROL PANEL '") + row.button + "' Button was pressed"), 1);
        EXPECT_TRUE(stageShowsText(row.heading));
        QStringList names;
        const std::vector<cpanel::DrawnButton *> buttons = buttonsShown();
        for (const cpanel::DrawnButton *b : buttons)
            names << b->name;
        EXPECT_EQ(names, row.buttons);
        // One band of one row in the top quarter under the heading.
        const double bandHeight = std::floor((G.menuHeight - G.pageHeaderBackgroundHeight) / 4 + 0.5);
        // The same y for the whole list shows that even the seven Tickets buttons stay in a single
        // row; an eighth would start another.
        for (const cpanel::DrawnButton *b : buttons)
            EXPECT_DOUBLE_EQ(b->scenePos().y(), G.menuTop + G.pageHeaderBackgroundHeight + bandHeight / 2);
        if (row.page == scenes::kTicketVisualMenu)
            saveScreen(renderStage(GetParam().window), shot("control-panel-tickets"));
        // The next row's button is on the main page, so the loop has to return there first.
        back();
        EXPECT_EQ(current(), scenes::kNewSetup);
    }
    // A sub-panel saves the settings as it is left; the main page does not.
    EXPECT_TRUE(plat::fileExists(plat::pathFor(G.configFile)));
    back();
    EXPECT_EQ(current(), scenes::kOrders);
}

// Compares the table of screens with what the scene manager knows, without opening a panel. The
// check is not fatal, so one run names every screen that is absent.
TEST_P(ControlPanelScreen, everyScreenOfTheTableIsInThisBuild)
{
    // A panel button whose page the build lacks only logs that it is not in
    // this build yet; every page is built now, so no button is left dead.
    for (const scenes::SceneInfo &info : scenes::registry())
        EXPECT_TRUE(sceneMan::isKnownScreen(info.name)) << info.name.toStdString();
}

TEST_P(ControlPanelScreen, aPageThatLandsLaterIsOpenedByItsButton)
{
    pressSetup();
    // The scene is registered while the panel is already up and before the press, so the button
    // has to reach a page whose factory arrived after the button was drawn.
    plat::director().registerScene(scenes::kTimerOptions, [] { return std::make_unique<StandInScene>(); });
    ASSERT_TRUE(press("Timers"));
    EXPECT_EQ(current(), scenes::kTimerOptions);
}

TEST_P(ControlPanelScreen, theBumpBarButtonOpensTheKeyPageWhoseBackIconReturns)
{
    pressSetup();
    ASSERT_TRUE(press("Bump Bar"));
    ASSERT_EQ(current(), scenes::kDeviceAssign);
    EXPECT_FALSE(G.BLOCK_INPUT);
    // HOLD comes from the list of key assignments, the other texts from the heading and the option
    // column, so both parts of the page must have been built.
    for (const char *text : {"Bump Bar", "Set to Defaults", "Set to Vertical?", "Numeric Mode", "HOLD"})
        EXPECT_TRUE(stageShowsText(text)) << text;
    back();
    EXPECT_EQ(current(), scenes::kNewSetup);
}

TEST_P(ControlPanelScreen, theUsersPageShowsItsButtonsForTheRoleUnlocked)
{
    struct Row {
        const char *role;
        QStringList buttons;
    };
    // The order of the rows matters: nothing locks a role again between them, so the row without a
    // role must come first and the one with the most buttons last.
    const Row rows[] = {
        {"none", {"Change Pass Code", "Edit Locks"}},
        {"Manager", {"Change Pass Code", "Edit Locks", "Log Out"}},
        {"Admin", {"Change Pass Code", "Edit Locks", "Log Out", "Reset Manager To Default"}},
    };
    pressSetup();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.role);
        // The role is unlocked before the page is opened, as the buttons are compared right after
        // the press.
        for (const cpanel::UserRole &role : cpanel::userRoles())
            if (role.roleName == QLatin1String(row.role))
                cpanel::unlockRole(role);
        ASSERT_TRUE(press("Users / Access"));
        ASSERT_EQ(current(), scenes::kUserOptions);
        QStringList names;
        for (const cpanel::DrawnButton *b : buttonsShown())
            names << b->name;
        EXPECT_EQ(names, row.buttons);
        // The users page leaves the toolbar as the main page set it.
        EXPECT_TRUE(toolBar::navBar()->orderButton->isVisible());
        // For Admin the last button is Reset Manager To Default, and its fill must be pure red
        // like that of the restore button.
        if (QLatin1String(row.role) == QLatin1String("Admin")) {
            const QImage img = renderStage(GetParam().window);
            saveScreen(img, shot("users-page-admin"));
            EXPECT_TRUE(near(colourAtContent(img, buttonsShown().back()->scenePos() + QPointF(-14, 14)),
                             QColor(0xff, 0, 0)));
        }
        if (QLatin1String(row.role) == QLatin1String("none"))
            saveScreen(renderStage(GetParam().window), shot("users-page"));
        back();
        ASSERT_EQ(current(), scenes::kNewSetup);
    }
}

// The last argument turns the edge text into the suffix of the test name, in place of a plain
// index.
INSTANTIATE_TEST_SUITE_P(Screens, ControlPanelScreen,
                         ::testing::Values(ScreenSize{"landscape1920x1080", QSize(1920, 1080)},
                                           ScreenSize{"square1280x1024", QSize(1280, 1024)}),
                         [](const ::testing::TestParamInfo<ScreenSize> &p) { return std::string(p.param.edge); });

// The layout of the bands, without a screen.
class PanelLayoutTest : public PlatformTest {
protected:
    // Makes a section with the given number of buttons, named 0, 1, 2 and so on. Its header is
    // left as constructed, since these tests look at positions alone.
    static cpanel::MenuSection section(int buttons)
    {
        cpanel::MenuSection s;
        for (int i = 0; i < buttons; ++i) {
            cpanel::MenuButton b;
            b.name = QString::number(i);
            s.menu.push_back(b);
        }
        return s;
    }
    // Sets the globals that panelLayout works from. The header height is left as the fixture has
    // it, and the expected numbers below count on 23.1.
    void menuArea(double left, double top, double width, double height)
    {
        G.menuLeft = left;
        G.menuTop = top;
        G.menuWidth = width;
        G.menuHeight = height;
    }
};

TEST_F(PanelLayoutTest, anEighthButtonStartsASecondRowBelowTheFirstAtTheSameLeft)
{
    menuArea(0, 0, 440, 320);
    // The band is 296.9 / 4 = 74.2, rounded to 74, and the step 440 / 12.25 = 35.9, rounded to 36.
    // Centres are one and a half steps apart, here 54.
    const cpanel::PanelLayout layout = cpanel::panelLayout({section(8), section(1)});
    EXPECT_DOUBLE_EQ(layout.bandHeight, 74); // (320 - 23.1) / 4
    EXPECT_DOUBLE_EQ(layout.step, 36);       // 440 / 12.25
    EXPECT_DOUBLE_EQ(layout.margin, 9);
    ASSERT_EQ(layout.centres.at(0).size(), 8u);
    const auto &first = layout.centres[0];
    // QPointF compares with a small tolerance, so sums such as 23.1 + 37 need not match to the
    // last bit.
    EXPECT_EQ(first[0], QPointF(36, 23.1 + 37));
    EXPECT_EQ(first[6], QPointF(36 + 6 * 54, 23.1 + 37));
    EXPECT_EQ(first[7], QPointF(36, 23.1 + 37 + 74));
    // The next section starts a band below the second row.
    EXPECT_EQ(layout.centres.at(1).at(0), QPointF(36, 23.1 + 37 + 2 * 74));
    // Two rows of the first section and one of the second make three bands; the section index
    // counts from zero.
    ASSERT_EQ(layout.bands.size(), 3u);
    EXPECT_FALSE(layout.bands[1].firstRowOfSection);
    EXPECT_EQ(layout.bands[2].section, 1);
}

TEST_F(PanelLayoutTest, onAWideLowAreaTheStepIsCappedAtTheBandHeight)
{
    menuArea(10, 5, 1200, 160);
    // The width alone would give 1200 / 12.25, about 98, but the step may not exceed the band
    // height of 34. The spacing follows the capped step: 1.5 * 34 = 51.
    const cpanel::PanelLayout layout = cpanel::panelLayout({section(3)});
    EXPECT_DOUBLE_EQ(layout.bandHeight, 34); // (160 - 23.1) / 4, rounded
    EXPECT_DOUBLE_EQ(layout.step, 34);
    EXPECT_EQ(layout.centres[0][2], QPointF(10 + 34 + 2 * 51, 5 + 23.1 + 17));
}

TEST_F(PanelLayoutTest, aHeaderWithAnEmptyNameAndNoLabelShowsNothing)
{
    EXPECT_EQ(cpanel::doHeader(std::nullopt), nullptr);
    EXPECT_EQ(cpanel::doHeader(cpanel::MenuSectionHeader{"", std::nullopt}), nullptr);
    // The caller owns the item that doHeader returns, hence the unique_ptr. With no label the name
    // is shown; with both, the label wins.
    std::unique_ptr<plat::TextItem> named(cpanel::doHeader(cpanel::MenuSectionHeader{"Extras", std::nullopt}));
    ASSERT_TRUE(named);
    EXPECT_EQ(named->text(), "Extras");
    std::unique_ptr<plat::TextItem> labelled(cpanel::doHeader(cpanel::MenuSectionHeader{"Extras", "Extra"}));
    EXPECT_EQ(labelled->text(), "Extra");
}

TEST_F(PanelLayoutTest, theRestoreButtonIsLeftOutWhenItsSwitchIsOff)
{
    // The switch is read while the sections are built, so it must be off, and the log capture
    // running, before mainPanelSections is called.
    G.dev.restoreBackupActive = false;
    LogCapture capture;
    const std::vector<cpanel::MenuSection> sections = cpanel::mainPanelSections();
    ASSERT_EQ(sections.size(), 4u);
    EXPECT_EQ(sections[1].menu.size(), 4u);
    EXPECT_TRUE(capture.log().contains("WARNING: Restoring Orders from Backup has been disabled in this build"));
}

} // namespace
