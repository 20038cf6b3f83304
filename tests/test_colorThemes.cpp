// The theme page: choosing a theme with the stepper, moving a colour within
// the arrangement, editing a custom theme's colour with the colour picker and
// adding custom themes; after each change the settings file, the page and the
// toolbar show the new colours.

#include "globals.h"
#include "modules/colorPicker.h"
#include "modules/flib.h"
#include "modules/themes.h"
#include "modules/toolbar/toolbar.h"
#include "platform/files.h"
#include "platform/kit/button.h"
#include "platform/kit/controls.h"
#include "platform/stage.h"
#include "scenes/sceneRegistry.h"
#include "scenetouch.h"
#include "support/fixture.h"
#include "support/settingsPage.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

using namespace plvtest;

namespace {

// The settings file the tests read back to see what was really saved, apart from the settings held
// in memory.
const QString kConfigFile = QStringLiteral("KVconfig.json");

// Anything but an array gives an empty list, so a missing setting shows up as a failed comparison.
// Letter case is kept.
QStringList strings(const QJsonValue &v)
{
    QStringList out;
    for (const QJsonValue &s : v.toArray())
        out << s.toString();
    return out;
}

// Text that cannot be converted becomes the default Rgb, so expected values should be readable
// hex. Upper and lower case give the same colour here, unlike comparisons of the lists as text.
QColor hexColour(const QString &hex)
{
    return fLib::convertHexToRGB(hex).value_or(Rgb{}).color();
}

// This and the lookups below search the stage on each call, because the parts can be replaced when
// the page is built anew. They give null when the part is missing or of another type.
plat::kit::Stepper *stepper()
{
    return dynamic_cast<plat::kit::Stepper *>(itemNamed(QStringLiteral("Theme Stepper")));
}
plat::RectItem *swatch(int p)
{
    return dynamic_cast<plat::RectItem *>(itemNamed(QStringLiteral("Theme Swatch %1").arg(p)));
}
plat::kit::Button *button(const QString &id)
{
    return dynamic_cast<plat::kit::Button *>(itemNamed(QStringLiteral("Theme Button ") + id));
}
QString caption()
{
    auto *t = dynamic_cast<plat::TextItem *>(itemNamed(QStringLiteral("Theme Caption")));
    return t ? t->text() : QString();
}

// Every part of the page lies in the menu area beside the toolbar, and no
// two overlap.
void expectPartsApart()
{
    QList<QGraphicsItem *> parts{stepper(), itemNamed(QStringLiteral("Theme Caption")),
                                 itemNamed(QStringLiteral("Example Button")),
                                 plat::findChildByType(itemNamed(QStringLiteral("Ticket for EXAMPLE TICKET")),
                                                       QStringLiteral("BACKGROUND"))};
    for (int p = 1; p <= 4; ++p)
        parts << swatch(p);
    for (const char *id : {"UP", "DOWN", "EDIT", "ADD"})
        parts << button(QString::fromLatin1(id));
    // The area comes from the layout values in G, so the check follows whatever view the test runs
    // in.
    const QRectF menu(G.menuLeft, G.menuTop, G.menuWidth, G.menuHeight);
    for (int i = 0; i < parts.size(); ++i) {
        // Stops at the first missing part, since the lines after it use the pointer.
        ASSERT_TRUE(parts[i]) << i;
        const QRectF r = parts[i]->sceneBoundingRect();
        // Each pair is compared once, as j starts after i. One rectangle is shrunk by a unit on
        // each side, so parts that merely touch pass: one ending at 50 and one starting at 49.5
        // count as apart.
        EXPECT_TRUE(menu.contains(r)) << "part " << i << " lies in the menu area";
        for (int j = i + 1; j < parts.size(); ++j)
            EXPECT_FALSE(r.adjusted(1, 1, -1, -1).intersects(parts[j]->sceneBoundingRect())) << i << " and " << j;
    }
}

class ThemePageTest : public PlatformTest {
protected:
    // Derived fixtures pass their own starting settings or window size; by default no settings are
    // given, and the tests begin on the first built-in theme.
    explicit ThemePageTest(QJsonObject settings = {}, QSize window = {1920, 1080})
        : PlatformTest(Needs()
                           .content(320, 480)
                           .window(window)
                           .config(settings)
                           .quietConsole()
                           .standIns({scenes::kThemesMenu})
                           .toolbar())
    {
    }
    void SetUp() override
    {
        PlatformTest::SetUp();
        // The orders screen comes up before any theme page, with a full second to settle, so the
        // toolbar that the tests look at exists.
        startOrdersScreen();
        advance(1000);
        G.isStartup = false;
    }

    void openPage()
    {
        // Enters by way of the themes menu, the same scene that leaveAndReturn goes back to. The
        // assertion ends only this helper, not the test that called it.
        goTo(scenes::kThemesMenu);
        goTo(scenes::kColorThemes);
        ASSERT_EQ(plat::director().currentName(), scenes::kColorThemes);
    }
    // Away to the themes panel and back: the page is built anew.
    void leaveAndReturn()
    {
        goTo(scenes::kThemesMenu);
        // Flushed before the lookup, because an object waiting to be deleted could still be found
        // by name.
        flushDeletes();
        ASSERT_FALSE(itemNamed(QStringLiteral("Theme Page"))) << "the page is removed when it is left";
        openPage();
    }

    void touch(QGraphicsItem *item)
    {
        ASSERT_NE(item, nullptr);
        tap(centreOf(item));
        // One step of time and a flush after the tap let the page's reaction finish. Tests that
        // watch for the old toolbar to disappear rely on the flush.
        advance(1);
        flushDeletes();
    }
    void step(int direction)
    {
        plat::kit::Stepper *s = stepper();
        ASSERT_NE(s, nullptr);
        // The stepper is one item whose halves act differently, so the tap goes to the middle of
        // the left half to lower the value and of the right half to raise it. With width 100 that
        // is x = 25 or x = 75.
        const QPointF at = s->mapToScene(direction < 0 ? s->width() / 4 : 3 * s->width() / 4, s->height() / 2);
        tap(at);
        advance(1);
        flushDeletes();
    }
    // Positions count from 1, top to bottom, as in the names of the swatches.
    void select(int p) { touch(swatch(p)); }
    void press(const QString &id) { touch(button(id)); }
    // EDIT, then the picker: a tap on its hue bar `down` of the way (none:
    // no touch) and "Save & Close".
    void editWithPicker(std::optional<double> barDown)
    {
        press(QStringLiteral("EDIT"));
        ASSERT_TRUE(colorPicker::isShowing());
        // The picker slides in for 200 ms; its places are mapped through the card, so the tap must
        // wait until it has landed.
        advance(200);
        if (barDown) {
            QGraphicsItem *card = itemNamed(QStringLiteral("Colour Picker"));
            const QSizeF content = plat::stage().contentSize();
            const double side = 0.4 * std::min(content.width(), content.height());
            // With 320 by 480 content the side is 128, so the bar's middle is 83.2 right of the
            // card's origin. A third of the way down is -64 + 42.67 = -21.33.
            tap(card->mapToScene(0.65 * side, -side / 2 + *barDown * side));
        }
        touch(itemNamed(QStringLiteral("Colour Picker Save & Close")));
        // The picker has to be fully gone before the caller goes on, or its backdrop would take
        // the next touch.
        advance(200);
        flushDeletes();
        ASSERT_FALSE(colorPicker::isShowing());
    }

    // Read from the settings in memory; savedOrder reads the file. Tests compare both to show that
    // a change was also written.
    static QStringList currentOrder() { return strings(G.config.object(QStringLiteral("currentTheme")).value("order")); }
    // Themes are numbered from 1 and the array from 0, so entry(11) is index 10. A number past the
    // end gives an empty object.
    static QJsonObject entry(int n) { return G.config.array(QStringLiteral("themes")).at(n - 1).toObject(); }
    static QJsonObject savedSettings()
    {
        // Loads the file afresh on each call and gives an empty object when that fails, so a
        // setting that was not saved compares as empty.
        const auto v = plat::loadTable(kConfigFile);
        return v ? v->toObject() : QJsonObject();
    }
    static QStringList savedOrder()
    {
        return strings(savedSettings().value(QStringLiteral("currentTheme")).toObject().value("order"));
    }
    // The page, the swatches and the toolbar all show this arrangement.
    static void expectShown(const QStringList &order, const char *where)
    {
        SCOPED_TRACE(where);
        // The positions below are read by index, so a list of another length ends the check here.
        ASSERT_EQ(order.size(), 4);
        for (int p = 1; p <= 4; ++p) {
            EXPECT_EQ(themes::themeColour(p), hexColour(order[p - 1])) << "theme colour " << p;
            ASSERT_TRUE(swatch(p));
            EXPECT_EQ(swatch(p)->fillColor(), hexColour(order[p - 1])) << "swatch " << p;
        }
        auto *bg = dynamic_cast<plat::RectItem *>(itemNamed(QStringLiteral("Scene Background for scenes.colorThemes")));
        ASSERT_TRUE(bg);
        // The position decides the use: the first colour fills the page and letters the example
        // button, the second fills buttons and the sample ticket, and the fourth fills the
        // toolbar's bar.
        EXPECT_EQ(bg->fillColor(), hexColour(order[0]));
        toolBar::NavBar *bar = toolBar::navBar();
        ASSERT_TRUE(bar && bar->setupButton);
        EXPECT_EQ(bar->bg->fillColor(), hexColour(order[3])) << "the toolbar's bar";
        EXPECT_EQ(bar->setupButton->bg->fillColor(), hexColour(order[1])) << "the toolbar's buttons";
        ASSERT_TRUE(bar->liveStatsButton && bar->archiveStatsButton);
        EXPECT_TRUE(bar->liveStatsButton->isVisible());
        EXPECT_FALSE(bar->archiveStatsButton->isVisible()) << "nothing stands over the LIVE tile";
        EXPECT_FALSE(bar->orderButton && bar->orderButton->isVisible());
        EXPECT_FALSE(bar->recallButton && bar->recallButton->isVisible());
        auto *example = dynamic_cast<plat::kit::Button *>(itemNamed(QStringLiteral("Example Button")));
        ASSERT_TRUE(example);
        EXPECT_EQ(example->face()->fillColor(), hexColour(order[1]));
        EXPECT_EQ(example->labelItem()->color(), hexColour(order[0]));
        auto *ticket = itemNamed(QStringLiteral("Ticket for EXAMPLE TICKET"));
        ASSERT_TRUE(ticket) << "the sample ticket";
        auto *ticketBg = dynamic_cast<plat::RectItem *>(plat::findChildByType(ticket, QStringLiteral("BACKGROUND")));
        ASSERT_TRUE(ticketBg);
        EXPECT_EQ(ticketBg->fillColor(), hexColour(order[1]));
    }
    static QColor outline(int p) { return swatch(p)->pen().color(); }
};

// The lists are in position order. Their letter case matters, because the tests compare them with
// the settings as text.
const QStringList kPlovara{"ffffff", "10433e", "77d4c9", "000000"};
const QStringList kBlue{"bce7ff", "619ab5", "ffffff", "000000"};
const QStringList kNewTheme{"ffffff", "CCCCCC", "666666", "000000"};

} // namespace

TEST_F(ThemePageTest, opensOnTheCurrentThemeWithNothingSelectedAndNoEditForABuiltInTheme)
{
    openPage();
    EXPECT_EQ(stepper()->value(), 1);
    // Ten built-in themes, so a theme added later becomes number 11.
    EXPECT_EQ(stepper()->maximum(), 10);
    EXPECT_EQ(caption(), QStringLiteral("Theme: Plovara ( 1 / 10)"));
    expectShown(kPlovara, "on opening");
    for (int p = 1; p <= 4; ++p)
        EXPECT_EQ(outline(p), QColor(Qt::black)) << p;
    EXPECT_FALSE(button(QStringLiteral("EDIT"))->isVisible());
    EXPECT_TRUE(button(QStringLiteral("ADD"))->isVisible());
    EXPECT_TRUE(stageShowsText(QStringLiteral("Themes")));
}

TEST_F(ThemePageTest, choosingAThemeSavesItAndRepaintsThePageAndTheToolbar)
{
    openPage();
    // A QPointer becomes null when its object is deleted, so it can show that the old toolbar went
    // away rather than being repainted.
    const QPointer<toolBar::NavBar> before = toolBar::navBar();
    step(+1);
    EXPECT_EQ(stepper()->value(), 2);
    EXPECT_EQ(caption(), QStringLiteral("Theme:  Blue (2 / 10)"));
    EXPECT_EQ(currentOrder(), kBlue);
    EXPECT_EQ(G.config.memberText(QStringLiteral("currentTheme"), QStringLiteral("name")), QStringLiteral("Blue"));
    EXPECT_EQ(savedOrder(), kBlue) << "saved at once";
    EXPECT_EQ(savedSettings().value("currentTheme").toObject().value("num").toInt(), 2);
    EXPECT_TRUE(G.themeChanged);
    EXPECT_FALSE(before) << "the toolbar is built anew";
    expectShown(kBlue, "after choosing Blue");

    // The last theme, then a press beyond it: the value stays and the theme is chosen again.
    for (int i = 0; i < 9; ++i)
        step(+1);
    EXPECT_EQ(stepper()->value(), 10);
    EXPECT_EQ(G.config.memberText(QStringLiteral("currentTheme"), QStringLiteral("name")), QStringLiteral("Brindleau"));
    expectShown({"282828", "db3a2d", "FFFFFF", "000000"}, "Brindleau");
}

TEST_F(ThemePageTest, upAndDownMoveTheSelectedColourAndTheSelectionMovesWithIt)
{
    openPage();
    // With nothing selected DOWN only logs.
    {
        // Captured in a scope of its own, so that messages from the later steps are not mixed in.
        ConsoleCapture console;
        press(QStringLiteral("DOWN"));
        EXPECT_TRUE(console.has(QStringLiteral("'DOWN' button pressed")));
        EXPECT_TRUE(console.has(QStringLiteral("ignoring... no colour is selected!")));
    }
    EXPECT_EQ(currentOrder(), kPlovara);

    select(2);
    EXPECT_EQ(outline(2), QColor(Qt::yellow));
    EXPECT_EQ(outline(1), QColor(Qt::black));
    const QPointer<toolBar::NavBar> before = toolBar::navBar();
    // Exchanges positions 2 and 1. The current arrangement changes, but the theme's list of
    // colours does not: the two are kept apart.
    press(QStringLiteral("UP"));
    const QStringList swapped{"10433e", "ffffff", "77d4c9", "000000"};
    EXPECT_EQ(currentOrder(), swapped);
    EXPECT_EQ(savedOrder(), swapped);
    EXPECT_EQ(strings(entry(1).value("colors")), kPlovara) << "the theme's own colours keep their order";
    EXPECT_EQ(outline(1), QColor(Qt::yellow)) << "the selection moves with the colour";
    EXPECT_EQ(outline(2), QColor(Qt::black));
    EXPECT_FALSE(before) << "the toolbar is built anew";
    expectShown(swapped, "after UP");

    // UP at the top does nothing; DOWN three times takes the colour to the bottom.
    press(QStringLiteral("UP"));
    EXPECT_EQ(currentOrder(), swapped);
    // Three presses take the colour from position 1 to 4, one exchange at a time, and the others
    // move up by one. The fourth press finds it at the bottom and must change nothing.
    for (int i = 0; i < 4; ++i)
        press(QStringLiteral("DOWN"));
    const QStringList atBottom{"ffffff", "77d4c9", "000000", "10433e"};
    EXPECT_EQ(currentOrder(), atBottom);
    EXPECT_EQ(outline(4), QColor(Qt::yellow));
    expectShown(atBottom, "at the bottom");

    // The stepper on the same theme takes the list entry's arrangement again.
    step(-1);
    EXPECT_EQ(stepper()->value(), 1);
    EXPECT_EQ(currentOrder(), kPlovara);
    for (int p = 1; p <= 4; ++p)
        EXPECT_EQ(outline(p), QColor(Qt::black)) << "the selection is cleared";
    expectShown(kPlovara, "after the stepper");
}

TEST_F(ThemePageTest, addAppendsCustomThemesAndMakesEachCurrent)
{
    openPage();
    press(QStringLiteral("ADD"));
    EXPECT_EQ(stepper()->value(), 11);
    EXPECT_EQ(stepper()->maximum(), 11);
    EXPECT_EQ(caption(), QStringLiteral("Theme: Custom 1 ( 11 / 11)"));
    EXPECT_EQ(entry(11).value("name").toString(), QStringLiteral("Custom 1"));
    EXPECT_EQ(entry(11).value("themeType").toString(), QStringLiteral("custom"));
    // Both the new entry and the current theme start with the same four colours, from white to
    // black.
    EXPECT_EQ(strings(entry(11).value("colors")), kNewTheme);
    EXPECT_EQ(currentOrder(), kNewTheme);
    EXPECT_TRUE(button(QStringLiteral("EDIT"))->isVisible());
    expectShown(kNewTheme, "Custom 1");
    const QJsonArray saved = savedSettings().value("themes").toArray();
    ASSERT_EQ(saved.size(), 11);
    EXPECT_EQ(saved.at(10).toObject().value("name").toString(), QStringLiteral("Custom 1"));

    // The second custom theme gets the next number in its name as well as in the list, and the
    // first one must still be there.
    press(QStringLiteral("ADD"));
    EXPECT_EQ(stepper()->value(), 12);
    EXPECT_EQ(entry(12).value("name").toString(), QStringLiteral("Custom 2"));
    EXPECT_EQ(savedSettings().value("themes").toArray().size(), 12);

    // Back on a built-in theme EDIT goes.
    step(-1);
    step(-1);
    EXPECT_EQ(stepper()->value(), 10);
    EXPECT_FALSE(button(QStringLiteral("EDIT"))->isVisible());
    step(+1);
    EXPECT_TRUE(button(QStringLiteral("EDIT"))->isVisible());
}

TEST_F(ThemePageTest, editStoresThePickedColourInTheArrangementAndTheThemesColours)
{
    openPage();
    press(QStringLiteral("ADD"));
    // Without a selection EDIT opens nothing.
    press(QStringLiteral("EDIT"));
    EXPECT_FALSE(colorPicker::isShowing());

    select(2);
    // The picker is closed untouched and still reports a colour, its default red. That becomes
    // FF0000 in upper case and replaces the selected grey.
    editWithPicker(std::nullopt);
    const QStringList red{"ffffff", "FF0000", "666666", "000000"};
    EXPECT_EQ(currentOrder(), red) << "the picker opens on red";
    EXPECT_EQ(strings(entry(11).value("colors")), red);
    EXPECT_EQ(savedOrder(), red);
    expectShown(red, "after the edit");

    // A third of the way down the bar is blue.
    select(4);
    // The picker opens on red with its marker in the corner of full colour, so a tap on the bar
    // gives the pure hue: blue, 0000FF.
    editWithPicker(1.0 / 3);
    const QStringList blue{"ffffff", "FF0000", "666666", "0000FF"};
    EXPECT_EQ(currentOrder(), blue);
    expectShown(blue, "after the second edit");
}

// An edit reaches the theme's stored arrangement: choosing the theme again,
// or building the page anew, keeps it.
TEST_F(ThemePageTest, steppingAwayAndBackKeepsAnEdit)
{
    openPage();
    press(QStringLiteral("ADD"));
    // Leaving the new theme and choosing it again matters: from here on the current theme is
    // separate from its entry, so an edit has to be stored in both.
    step(-1);
    step(+1); // Custom 1 chosen with the stepper: a copy of its entry
    select(3);
    editWithPicker(1.0 / 3);
    const QStringList edited{"ffffff", "CCCCCC", "0000FF", "000000"};
    EXPECT_EQ(currentOrder(), edited);
    EXPECT_EQ(strings(entry(11).value("order")), edited);

    // Steps to theme 10 and back, which loads the arrangement from the list again. The edit
    // survives only if it was stored in the entry.
    step(-1);
    EXPECT_EQ(currentOrder(), strings(entry(10).value("colors")));
    step(+1);
    EXPECT_EQ(currentOrder(), edited);
    expectShown(edited, "back on the edited theme");

    leaveAndReturn();
    EXPECT_EQ(stepper()->value(), 11);
    EXPECT_EQ(currentOrder(), edited);
    step(-1);
    step(+1);
    EXPECT_EQ(currentOrder(), edited);
    EXPECT_EQ(strings(savedSettings().value("themes").toArray().at(10).toObject().value("order")), edited);

    // After an exchange the edit still lands on the colour that was edited.
    select(1);
    press(QStringLiteral("DOWN")); // ffffff to position 2
    editWithPicker(std::nullopt);  // position 2, the white, becomes red
    EXPECT_EQ(currentOrder(), (QStringList{"CCCCCC", "FF0000", "0000FF", "000000"}));
    step(-1);
    step(+1);
    EXPECT_EQ(currentOrder(), (QStringList{"FF0000", "CCCCCC", "0000FF", "000000"}))
        << "the exchange was the current theme's only, the edit is the theme's";
}

// A custom theme just added is its list entry itself: its exchanges stay
// when it is chosen again.
TEST_F(ThemePageTest, exchangesOnAThemeJustAddedReachItsEntry)
{
    openPage();
    press(QStringLiteral("ADD"));
    select(1);
    press(QStringLiteral("DOWN"));
    const QStringList swapped{"CCCCCC", "ffffff", "666666", "000000"};
    // No stepper has been used since ADD, so the exchange must show in the entry as well as in the
    // current theme.
    EXPECT_EQ(strings(entry(11).value("order")), swapped);
    step(-1);
    step(+1);
    EXPECT_EQ(currentOrder(), swapped);
    // Chosen with the stepper it is a copy again.
    select(4);
    // Now the exchange of positions 4 and 3 changes only the copy, and choosing the theme again
    // brings back the order from before it.
    press(QStringLiteral("UP"));
    step(-1);
    step(+1);
    EXPECT_EQ(currentOrder(), swapped);
}

class ThemePageWithTwins : public ThemePageTest {
protected:
    // Puts an eleventh theme after the ten built-in ones before the page opens. Its first and
    // third colours are equal, and its fourth cannot be read as hex, so one list serves both
    // tests.
    ThemePageWithTwins()
        : ThemePageTest({{"themes", [] {
                              QJsonArray list = themes::builtInThemesJson();
                              list.append(QJsonObject{{"num", 11},
                                                      {"themeType", "custom"},
                                                      {"name", "Custom 1"},
                                                      {"colors", QJsonArray{"111111", "222222", "111111", "zz0000"}},
                                                      {"order", QJsonArray{"111111", "222222", "111111", "zz0000"}}});
                              return list;
                          }()}})
    {
    }
};

TEST_F(ThemePageWithTwins, anEditChangesEveryEqualColourButOnlyTheSelectedPosition)
{
    openPage();
    // Ten presses lead from theme 1 to the added theme 11.
    for (int i = 0; i < 10; ++i)
        step(+1);
    ASSERT_EQ(stepper()->value(), 11);
    select(3);
    editWithPicker(std::nullopt);
    // The two lists must differ after the edit: in the current arrangement only position 3 turns
    // red, while in the entry's colours both 111111 are replaced, because there the old colour is
    // looked up by its value.
    EXPECT_EQ(currentOrder(), (QStringList{"111111", "222222", "FF0000", "zz0000"}));
    EXPECT_EQ(strings(entry(11).value("colors")), (QStringList{"FF0000", "222222", "FF0000", "zz0000"}));
}

TEST_F(ThemePageWithTwins, aColourThatIsNotSixHexDigitsIsSkippedForTheBuiltInOne)
{
    openPage();
    ConsoleCapture console;
    for (int i = 0; i < 10; ++i)
        step(+1);
    EXPECT_TRUE(console.has(QStringLiteral("WARNING: theme colour 4 is not a colour")));
    // The replacement is taken from the same position of the first built-in theme, here its fourth
    // colour. The page and toolbar must use it too, and the readable colours stay as they are.
    EXPECT_EQ(themes::themeColour(4), hexColour(kPlovara[3]));
    EXPECT_EQ(swatch(4)->fillColor(), hexColour(kPlovara[3]));
    EXPECT_EQ(toolBar::navBar()->bg->fillColor(), hexColour(kPlovara[3]));
    EXPECT_EQ(themes::themeColour(1), hexColour("111111"));
}

TEST_F(ThemePageTest, leavingSavesAndThePageComesBackWithNothingSelected)
{
    openPage();
    select(2);
    press(QStringLiteral("DOWN"));
    // DOWN has already saved the settings and set the flag. Both traces are wiped here, so what is
    // found afterwards can only come from leaving the page and coming back.
    G.themeChanged = false;
    plat::removeFile(plat::pathFor(kConfigFile));
    leaveAndReturn();
    EXPECT_TRUE(G.themeChanged);
    EXPECT_EQ(savedOrder(), (QStringList{"ffffff", "77d4c9", "10433e", "000000"}));
    for (int p = 1; p <= 4; ++p)
        EXPECT_EQ(outline(p), QColor(Qt::black)) << p;
    // The arrangement of the current theme stays as it was left.
    expectShown({"ffffff", "77d4c9", "10433e", "000000"}, "after coming back");
}

// -- what a person sees --

struct PageSize {
    const char *edge;
    QSize window;
};

// Passes the window size on to the page fixture and keeps its default settings.
class ThemePageScreens : public ThemePageTest, public ::testing::WithParamInterface<PageSize> {
protected:
    ThemePageScreens() : ThemePageTest({}, GetParam().window) {}
};

TEST_P(ThemePageScreens, everyPartShowsAndNoneOverlaps)
{
    openPage();
    // A custom theme is needed for EDIT to be visible, so that all four buttons are on the page
    // when it is measured.
    press(QStringLiteral("ADD"));
    select(2);
    const QImage img = renderStage(GetParam().window);
    saveScreen(img, QStringLiteral("color-themes-") + QLatin1String(GetParam().edge));

    expectPartsApart();
    EXPECT_TRUE(stageShowsText(QStringLiteral("Theme: Custom 1 ( 11 / 11)")));
    for (const char *label : {"UP", "DOWN", "EDIT", "ADD"})
        EXPECT_TRUE(stageShowsText(QString::fromLatin1(label))) << label;
    // The selected swatch's yellow outline shows.
    const QRectF s2 = swatch(2)->sceneBoundingRect();
    // Half a unit below the swatch's top edge the point lies on its outline and not on its fill.
    // The wide tolerance allows for smoothing of the thin line.
    EXPECT_TRUE(near(colourAtContent(img, QPointF(s2.center().x(), s2.top() + 0.5)), Qt::yellow, 40));

    // And with the picker open over it.
    press(QStringLiteral("EDIT"));
    advance(200);
    saveScreen(renderStage(GetParam().window), QStringLiteral("color-themes-picker-") + QLatin1String(GetParam().edge));
    touch(itemNamed(QStringLiteral("Colour Picker Save & Close")));
    advance(200);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ThemePageScreens,
                         ::testing::Values(PageSize{"hd1920x1080", {1920, 1080}},
                                           PageSize{"sxga1280x1024", {1280, 1024}}),
                         [](const auto &param) { return std::string(param.param.edge); });

// The menu buttons and the peg board take the current theme's colours in
// list order; one that is not six hexadecimal digits is skipped.
TEST_F(ThemePageTest, aListedColourThatIsNotSixHexDigitsGivesTheBuiltInOneWithAWarning)
{
    // Set directly, without opening the page. The second colour has five digits and the third a
    // leading #, so both miss the rule of exactly six hex digits.
    G.config.set(QStringLiteral("currentTheme"),
                 QJsonObject{{"num", 11},
                             {"themeType", "custom"},
                             {"name", "Custom 1"},
                             {"colors", QJsonArray{"abcdef", "12345", "#123456", "00ff00"}}});
    ConsoleCapture console;
    // The two readable colours come first, so the check for no warning is made before the others
    // are asked for.
    EXPECT_EQ(themes::listedColour(1), hexColour("abcdef"));
    EXPECT_EQ(themes::listedColour(4), hexColour("00ff00"));
    EXPECT_FALSE(console.has(QStringLiteral("WARNING: ")));
    EXPECT_EQ(themes::listedColour(2), hexColour(kPlovara[1]));
    EXPECT_EQ(themes::listedColour(3), hexColour(kPlovara[2]));
    // One warning for each of the two unreadable colours, each replaced by the built-in colour of
    // the same position.
    EXPECT_EQ(console.count(QStringLiteral("WARNING: colour ")), 2);
}

TEST_F(ThemePageTest, whileTheInputGateIsShutNothingChanges)
{
    openPage();
    // Selected before the gate shuts, so there is a selection that the blocked touches could
    // wrongly move or replace.
    select(2);
    G.BLOCK_INPUT = true;
    step(+1);
    press(QStringLiteral("ADD"));
    press(QStringLiteral("UP"));
    select(3);
    // The gate is opened before checking, and the UP further down shows that the page reacts again
    // and still acts on position 2.
    G.BLOCK_INPUT = false;
    EXPECT_EQ(stepper()->value(), 1);
    EXPECT_EQ(G.config.array(QStringLiteral("themes")).size(), 10);
    EXPECT_EQ(currentOrder(), kPlovara);
    EXPECT_EQ(outline(2), QColor(Qt::yellow)) << "the selection stays";
    press(QStringLiteral("UP"));
    EXPECT_EQ(currentOrder(), (QStringList{"10433e", "ffffff", "77d4c9", "000000"}));
}

// The page as staff reach it, on portrait and landscape content.
class ThemePageByTouch : public SettingsPageTest {
protected:
    void SetUp() override
    {
        SettingsPageTest::SetUp();
        // Reaches the page through the menus by touch instead of changing scenes directly, so the
        // way in is tested as well.
        ASSERT_TRUE(openByTouch({QStringLiteral("Themes"), QStringLiteral("Colour Schemes")}));
        ASSERT_EQ(current(), scenes::kColorThemes);
    }
    void touch(QGraphicsItem *item)
    {
        ASSERT_NE(item, nullptr);
        tap(centreOf(item));
        advance(1);
        flushDeletes();
    }
};

TEST_P(ThemePageByTouch, fitsBesideTheToolbarAndLeavingRebuildsNothing)
{
    // Adding a theme and selecting a swatch makes EDIT visible, so the layout is checked with all
    // its parts showing.
    touch(button(QStringLiteral("ADD")));
    touch(swatch(3));
    ASSERT_TRUE(button(QStringLiteral("EDIT"))->isVisible());
    saveScreen(renderStage(GetParam().window), shot(QStringLiteral("color-themes-by-touch")));
    expectPartsApart();
    EXPECT_FALSE(toolBar::navBar()->orderButton->isVisible());
    EXPECT_TRUE(toolBar::navBar()->setupButton->isVisible());

    ASSERT_TRUE(leaveByBack());
    EXPECT_EQ(current(), scenes::kThemesMenu);
    // Counts log lines: changing a theme and going back must not start the program's reInit.
    EXPECT_EQ(logCount(QStringLiteral("*** reInit Called From ")), 0);
    // Read from the file after leaving, so the added theme is known to be saved as the current
    // one.
    EXPECT_EQ(savedSettings().value(QStringLiteral("currentTheme")).toObject().value("name").toString(),
              QStringLiteral("Custom 1"));
}

// Runs the test once for each shared page view, so the layout is checked on portrait and landscape
// content alike.
INSTANTIATE_TEST_SUITE_P(Views, ThemePageByTouch, ::testing::ValuesIn(kPageViews), pageViewName);
