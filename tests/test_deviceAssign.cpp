// The key-assignment page: the built-in layouts, direct or tens entry, a
// tapped row taking the next key, the echo of every key, the key file, and
// the rebuild when the page is left after its set-up changed.

#include "app/startup.h"
#include "globals.h"
#include "modules/inputDevice.h"
#include "modules/orderLib/orderLib.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/kit/button.h"
#include "platform/kit/controls.h"
#include "platform/kit/scrollview.h"
#include "platform/scene.h"
#include "platform/stage.h"
#include "scenes/sceneManager.h"
#include "scenes/sceneRegistry.h"
#include "scenetouch.h"
#include "support/fixture.h"

#include <QGraphicsScene>
#include <QJsonArray>
#include <QJsonObject>

using namespace plvtest;
using inputDevices::KeyTable;

namespace {

// A window size and the text that names it in test names and screenshots.
struct ScreenSize {
    const char *edge;
    QSize window;
};
const ScreenSize kSizes[] = {{"hd1920x1080", {1920, 1080}}, {"sxga1280x1024", {1280, 1024}}};

// Key assignments and general settings are saved in separate files, so the tests can tell which of
// the two an action wrote.
const QString kInputFile = QStringLiteral("KVinputConfig.json");
const QString kConfigFile = QStringLiteral("KVconfig.json");

// Starts the orders screen and the key input, and offers helpers to press keys, touch rows and
// prepare or read back the two files. The flags and tables in memory are separate from the files,
// and many tests compare the two.
class KeyPageTest : public PlatformTest {
protected:
    explicit KeyPageTest(QSize window = {1920, 1080})
        : PlatformTest(
              Needs().content(480, 320).window(window).quietConsole().standIns({scenes::kNewSetup}).toolbar())
    {
    }
    void SetUp() override
    {
        PlatformTest::SetUp();
        startOrdersScreen();
        advance(1000);
        G.isStartup = false;
        // Key handling is started last, once the orders screen is up and the startup flag is
        // cleared.
        inputDevices::start();
    }

    // Opens the page from the control panel, as its button does.
    void openPage()
    {
        goTo(scenes::kNewSetup);
        goTo(scenes::kDeviceAssign);
        ASSERT_EQ(plat::director().currentName(), scenes::kDeviceAssign);
    }
    // Leaves by the heading's back icon, as a person would.
    void leaveByBack()
    {
        auto *back = backIcon();
        ASSERT_NE(back, nullptr);
        tap(centreOf(back));
        advance(1);
        flushDeletes();
    }
    // A key pressed and released on the bump bar.
    static void key(const QString &name)
    {
        // Both phases are sent, so that no key is left held down for the next press.
        plat::input().dispatchKey({name, QStringLiteral("down")});
        plat::input().dispatchKey({name, QStringLiteral("up")});
    }
    static plat::kit::Button *rowButton(int row, const char *kind)
    {
        // Finds the KEY or ACTION button of a row, counted from 1, or null if none is visible. A
        // button without a row property reads as 0 and so cannot match.
        return visibleItem<plat::kit::Button>([&](plat::kit::Button *b) {
            return b->id() == QLatin1String(kind) && b->property("row").toInt() == row;
        });
    }
    // Touches a control after scrolling its column or list so that it shows.
    void touch(QGraphicsItem *item)
    {
        ASSERT_NE(item, nullptr);
        scrollIntoView(item);
        tap(centreOf(item));
        advance(1);
        flushDeletes();
    }
    static void writeKeyFile(const KeyTable &table)
    {
        QJsonArray rows;
        for (const inputDevices::InputAssignment &r : table) {
            QJsonObject o{{"key", r.key}, {"assign", r.assign}};
            // The value is optional and is written only where the row has one, as a missing value
            // is not the same as zero.
            if (r.value)
                o.insert("value", *r.value);
            rows.append(o);
        }
        ASSERT_TRUE(plat::saveTable(QJsonObject{{"savedAppVersion", G.appVersion}, {"inputAssignments", rows}}, kInputFile));
    }
    static KeyTable keyFileTable()
    {
        // Reads the file back through checkKeyTable, so rows are compared in the form the program
        // gives them. Without a file the table is empty, which equals no built-in layout.
        const auto v = plat::loadTable(kInputFile);
        return v ? inputDevices::checkKeyTable(*v).rows : KeyTable{};
    }
    static QJsonValue savedSetting(const QString &key)
    {
        const auto v = plat::loadTable(kConfigFile);
        return v ? v->toObject().value(key) : QJsonValue();
    }
    static void removeFiles()
    {
        // Clears what an earlier case saved, so that a file found later was written by the case at
        // hand.
        plat::removeFile(plat::pathFor(kInputFile));
        plat::removeFile(plat::pathFor(kConfigFile));
    }
    // The horizontal layout with its first key changed, as a file may hold it.
    static KeyTable editedTable()
    {
        // The changed first key makes this table differ from both built-in layouts, so a test can
        // tell whether the rows came from the file.
        KeyTable t = inputDevices::horizontalLayout();
        t[0].key = QStringLiteral("z");
        return t;
    }
    static void setFlags(bool defaults, bool vertical)
    {
        // Changes the settings in memory only. A settings file that appears later was therefore
        // saved by the page.
        G.config.set(QStringLiteral("bumpBarDefaults"), defaults);
        G.config.set(QStringLiteral("bumpBarOrientation"), vertical);
    }
};

} // namespace

// -- the layouts --

TEST_F(KeyPageTest, openingRereadsTheKeyFileAndAppliesTheLayoutFlagsWithoutSaving)
{
    struct Case {
        const char *edge;
        bool defaults, vertical;
        KeyTable expected;
    };
    // The vertical flag wins over the defaults flag, which gives the horizontal layout when it
    // stands alone; with neither set, the file's rows stay.
    const Case cases[] = {
        {"verticalWhateverTheDefaults", false, true, inputDevices::verticalLayout()},
        {"verticalWithDefaults", true, true, inputDevices::verticalLayout()},
        {"defaultsGiveHorizontal", true, false, inputDevices::horizontalLayout()},
        {"neitherKeepsTheFile", false, false, editedTable()},
    };
    for (const Case &c : cases) {
        removeFiles();
        writeKeyFile(editedTable());
        // The table in memory is made to differ from the file, so the last case passes only if
        // opening the page reads the file again.
        inputDevices::setInputAssignments(inputDevices::verticalLayout());
        setFlags(c.defaults, c.vertical);
        openPage();
        EXPECT_EQ(inputDevices::inputAssignments(), c.expected) << c.edge;
        EXPECT_EQ(inputDevices::keyButtonLabel(1), c.expected[0].key) << c.edge;
        // Labels count rows from 1 and the table from 0, so label 11 belongs to entry 10. That row
        // must have a value in each layout used here, as it is dereferenced.
        EXPECT_EQ(inputDevices::actionButtonLabel(11), QString::number(*c.expected[10].value)) << c.edge;
        EXPECT_EQ(keyFileTable(), editedTable()) << c.edge << ": the file is not rewritten";
        EXPECT_FALSE(plat::fileExists(plat::pathFor(kConfigFile))) << c.edge;
        EXPECT_EQ(inputDevices::assignLine(), QStringLiteral("Touch an action to assign a key")) << c.edge;
        EXPECT_EQ(inputDevices::actionLine(), QStringLiteral("Press a key to test it")) << c.edge;
        leaveByBack();
        // Two seconds outlast the delay of about a second between leaving the page and a rebuild,
        // so nothing from one case runs on into the next.
        advance(2000);
    }
}

TEST_F(KeyPageTest, setToDefaultsAppliesTheLayoutOfTheVerticalSwitchAndSavesBothFiles)
{
    for (bool vertical : {false, true}) {
        removeFiles();
        writeKeyFile(editedTable());
        setFlags(false, vertical);
        openPage();
        touch(buttonLabelled(QStringLiteral("Set to Defaults")));
        const KeyTable expected = vertical ? inputDevices::verticalLayout() : inputDevices::horizontalLayout();
        EXPECT_EQ(inputDevices::inputAssignments(), expected);
        EXPECT_EQ(keyFileTable(), expected);
        EXPECT_EQ(savedSetting(QStringLiteral("bumpBarDefaults")), QJsonValue(true));
        // Both layouts have a as their first key, so the action of row 1 is what tells them apart:
        // PEG when vertical, HOLD when horizontal.
        EXPECT_EQ(inputDevices::keyButtonLabel(1), QStringLiteral("a"));
        EXPECT_EQ(inputDevices::actionButtonLabel(1), vertical ? QStringLiteral("PEG") : QStringLiteral("HOLD"));
        EXPECT_TRUE(inputDevices::setupChangedOnPage());
        leaveByBack();
        advance(2000);
        // The rebuild that follows a changed set-up must be over before the page is opened for the
        // second layout.
        for (int ms = 0; ms < 5000 && initInProgress(); ms += 10)
            advance(10);
    }
}

TEST_F(KeyPageTest, theVerticalSwitchPutsItsLayoutInForceAndOffAgainKeepsTheRows)
{
    removeFiles();
    writeKeyFile(editedTable());
    setFlags(false, false);
    openPage();
    touch(switchNamed(QStringLiteral("Set to Vertical?")));
    EXPECT_TRUE(G.config.boolean(QStringLiteral("bumpBarOrientation")));
    EXPECT_EQ(inputDevices::inputAssignments(), inputDevices::verticalLayout());
    EXPECT_EQ(keyFileTable(), inputDevices::verticalLayout());
    EXPECT_EQ(savedSetting(QStringLiteral("bumpBarOrientation")), QJsonValue(true));
    EXPECT_EQ(inputDevices::actionButtonLabel(1), QStringLiteral("PEG"));
    // The page was rebuilt: the switch is a new one, and on.
    ASSERT_NE(switchNamed(QStringLiteral("Set to Vertical?")), nullptr);
    // The switch is looked up again because the one touched before went away with the old page.
    EXPECT_TRUE(switchNamed(QStringLiteral("Set to Vertical?"))->isOn());

    // Turning the switch off clears the flag but brings no other layout: the vertical rows stay in
    // memory and in the key file.
    touch(switchNamed(QStringLiteral("Set to Vertical?")));
    EXPECT_FALSE(G.config.boolean(QStringLiteral("bumpBarOrientation")));
    EXPECT_EQ(inputDevices::inputAssignments(), inputDevices::verticalLayout());
    EXPECT_EQ(keyFileTable(), inputDevices::verticalLayout());
}

TEST_F(KeyPageTest, numericModeSetsDirectEntryAndSavesAtOnce)
{
    removeFiles();
    openPage();
    ASSERT_FALSE(G.config.boolean(QStringLiteral("bumpBarDirectNumberEntry")));
    touch(switchNamed(QStringLiteral("Numeric Mode")));
    EXPECT_TRUE(G.config.boolean(QStringLiteral("bumpBarDirectNumberEntry")));
    EXPECT_EQ(savedSetting(QStringLiteral("bumpBarDirectNumberEntry")), QJsonValue(true));
    // The key file is written along with the setting. With no file to start from, it holds the
    // horizontal layout.
    EXPECT_EQ(keyFileTable(), inputDevices::horizontalLayout());
    touch(switchNamed(QStringLiteral("Numeric Mode")));
    EXPECT_EQ(savedSetting(QStringLiteral("bumpBarDirectNumberEntry")), QJsonValue(false));
}

// -- assigning a key --

TEST_F(KeyPageTest, aTappedRowTakesTheNextKeyPressedAndTheFileKeepsIt)
{
    removeFiles();
    // With the defaults in force, row 1 starts as HOLD on key a.
    setFlags(true, false);
    openPage();
    touch(rowButton(1, "ACTION"));
    EXPECT_EQ(inputDevices::waitingRow(), 1);
    // The question marks stand in the key column only while a row waits; the assignment itself
    // changes when a key that counts arrives.
    EXPECT_EQ(inputDevices::keyButtonLabel(1), QStringLiteral("???"));
    EXPECT_EQ(inputDevices::assignLine(), QStringLiteral("Press the key to assign to 'HOLD'"));

    key(QStringLiteral("tab")); // an ignored key leaves the row waiting
    EXPECT_EQ(inputDevices::waitingRow(), 1);
    key(QStringLiteral("z"));
    EXPECT_EQ(inputDevices::waitingRow(), 0);
    EXPECT_EQ(inputDevices::keyButtonLabel(1), QStringLiteral("z"));
    EXPECT_EQ(inputDevices::assignLine(), QStringLiteral("Touch an action to assign a key"));
    EXPECT_EQ(inputDevices::inputAssignments()[0].key, QStringLiteral("z"));
    // The edited table is no longer a built-in layout, so both flags must be off. With one still
    // set, the next opening would lay that layout over the new key.
    EXPECT_FALSE(G.config.boolean(QStringLiteral("bumpBarDefaults")));
    EXPECT_FALSE(G.config.boolean(QStringLiteral("bumpBarOrientation")));
    EXPECT_EQ(savedSetting(QStringLiteral("bumpBarDefaults")), QJsonValue(false));
    EXPECT_EQ(keyFileTable()[0].key, QStringLiteral("z"));
    // The key now echoes its row; the old key has none.
    key(QStringLiteral("z"));
    EXPECT_EQ(inputDevices::actionLine(), QStringLiteral("z - HOLD"));
    key(QStringLiteral("a"));
    // Key a belonged to row 1 until z replaced it, so it now has no row at all.
    EXPECT_EQ(inputDevices::actionLine(), QStringLiteral("a - NOT ASSIGNED"));
    // A later start reads the edited table.
    inputDevices::setInputAssignments(inputDevices::verticalLayout());
    // The table in memory was just replaced by the vertical layout, whose first key is a, so the z
    // can only come from the file.
    inputDevices::loadConfig();
    EXPECT_EQ(inputDevices::inputAssignments()[0].key, QStringLiteral("z"));
}

TEST_F(KeyPageTest, aSecondRowTappedTakesTheWaitOverAndTwoRowsMayShareAKey)
{
    removeFiles();
    setFlags(false, false);
    openPage();
    touch(rowButton(1, "KEY"));
    // Row 1 is still waiting when row 2 is tapped, and only one row can wait at a time.
    touch(rowButton(2, "ACTION"));
    EXPECT_EQ(inputDevices::waitingRow(), 2);
    EXPECT_EQ(inputDevices::assignLine(), QStringLiteral("Press the key to assign to 'SERVE'"));
    key(QStringLiteral("c")); // the key of row 5 (PEG)
    EXPECT_EQ(inputDevices::keyButtonLabel(2), QStringLiteral("c"));
    // The label of row 1 keeps its question marks although its assignment is still a, as the next
    // check shows.
    EXPECT_EQ(inputDevices::keyButtonLabel(1), QStringLiteral("???"));
    EXPECT_EQ(inputDevices::inputAssignments()[0].key, QStringLiteral("a"));
    EXPECT_EQ(inputDevices::inputAssignments()[4].key, QStringLiteral("c"));
    // The later row decides what the key does.
    key(QStringLiteral("c"));
    // Rows 2 and 5 both hold c now, SERVE and PEG, and the echo names row 5.
    EXPECT_EQ(inputDevices::actionLine(), QStringLiteral("c - PEG"));
    // With no layout in force, an assigned key is no change of the set-up.
    EXPECT_FALSE(inputDevices::setupChangedOnPage());
    EXPECT_FALSE(plat::fileExists(plat::pathFor(kConfigFile)));
}

// -- the echo, and leaving --

TEST_F(KeyPageTest, everyKeyIsEchoedOnThePageAndNothingActs)
{
    // A live order is loaded so that a key which acted would have something to change.
    oLib::processXML(orderFile(QStringLiteral("simple.xml")));
    ASSERT_EQ(G.orderData.size(), 1u);
    openPage();
    // The keys stand for a number, an order action, a move to another screen and no assignment at
    // all, so each kind is tried.
    for (const auto &[k, echo] : std::vector<std::pair<QString, QString>>{
             {"9", "9 - NUM 1"}, {"b", "b - SERVE"}, {"i", "i - HOME"}, {"q", "q - NOT ASSIGNED"}}) {
        key(k);
        EXPECT_EQ(inputDevices::actionLine(), echo);
    }
    // Three seconds leave time for an action that is carried out late. Then HOME has not changed
    // the screen, NUM 1 has selected no ticket and SERVE has left the order live.
    advance(3000);
    EXPECT_EQ(plat::director().currentName(), scenes::kDeviceAssign);
    EXPECT_EQ(G.orderTicketSelected, nullptr);
    EXPECT_EQ(G.orderData.begin()->second.orderStatus, oLib::OrderStatus::Live);
}

TEST_F(KeyPageTest, leavingAfterOnlyWatchingKeepsTheOrdersAndAfterAChangeRebuildsWithoutThem)
{
    oLib::processXML(orderFile(QStringLiteral("simple.xml")));
    ASSERT_EQ(G.orderData.size(), 1u);
    removeFiles();
    openPage();
    key(QStringLiteral("9"));
    // The open wait must be dropped on leaving and must leave the table as it was; it does not
    // count as a change of the set-up.
    touch(rowButton(3, "KEY")); // a wait left open
    leaveByBack();
    EXPECT_EQ(plat::director().currentName(), scenes::kNewSetup);
    // Well past the delay after which a rebuild would start, so finding none running means that
    // none was asked for.
    advance(3000);
    EXPECT_FALSE(initInProgress());
    EXPECT_EQ(G.orderData.size(), 1u);
    EXPECT_FALSE(inputDevices::waitingForKey());
    EXPECT_EQ(inputDevices::inputAssignments(), inputDevices::horizontalLayout());

    openPage();
    touch(buttonLabelled(QStringLiteral("Set to Defaults")));
    leaveByBack();
    // Together with the 1 ms inside leaveByBack this makes 991 ms, just short of a second; the
    // next 20 ms carry it past. The orders are still there until the rebuild begins.
    advance(990);
    EXPECT_FALSE(initInProgress());
    EXPECT_EQ(G.orderData.size(), 1u);
    advance(20);
    EXPECT_TRUE(initInProgress());
    for (int ms = 0; ms < 10000 && initInProgress(); ms += 10)
        advance(10);
    EXPECT_FALSE(initInProgress());
    // The rebuild drops the orders, which is why leaving without a change must not start one.
    EXPECT_TRUE(G.orderData.empty());
    EXPECT_EQ(plat::director().currentName(), scenes::kNewSetup);
}

TEST_F(KeyPageTest, aKeyAssignedWhileALayoutWasInForceIsAChangeOfTheSetUp)
{
    oLib::processXML(orderFile(QStringLiteral("simple.xml")));
    removeFiles();
    // The vertical layout is in force from the flag alone. Assigning a key turns that flag off,
    // and this is what makes it a change, unlike an assignment made with no layout in force.
    setFlags(false, true);
    openPage();
    touch(rowButton(4, "KEY"));
    key(QStringLiteral("x"));
    EXPECT_TRUE(inputDevices::setupChangedOnPage());
    EXPECT_EQ(savedSetting(QStringLiteral("bumpBarOrientation")), QJsonValue(false));
    leaveByBack();
    // Reaches the start of the rebuild. The loop below ends at once if none is running, so without
    // this step the orders would be checked too early.
    advance(1000);
    for (int ms = 0; ms < 10000 && initInProgress(); ms += 10)
        advance(10);
    EXPECT_TRUE(G.orderData.empty());
}

// -- what a person sees --

class KeyPageScreen : public KeyPageTest, public ::testing::WithParamInterface<ScreenSize> {
protected:
    // Hands the window size to the fixture before the stage is built.
    KeyPageScreen() : KeyPageTest(GetParam().window) {}
};

TEST_P(KeyPageScreen, thePageShowsItsOptionsItsRowsAndItsTwoLinesApart)
{
    removeFiles();
    openPage();
    // The key fills the lower line with its echo and the tap fills the upper one with its prompt,
    // so both lines carry text when they are measured. The row is left waiting on purpose.
    key(QStringLiteral("9"));
    tap(centreOf(rowButton(2, "ACTION")));
    const QImage img = renderStage(GetParam().window);
    saveScreen(img, QStringLiteral("key-assignment-") + QLatin1String(GetParam().edge));
    for (const char *text : {"Bump Bar", "Set to Defaults", "Set to Vertical?", "Numeric Mode", "9 - NUM 1",
                             "Press the key to assign to 'SERVE'", "???", "HOLD"})
        EXPECT_TRUE(stageShowsText(QString::fromLatin1(text))) << text;

    // The option column, the list and the two lines stay in the menu area
    // beside the toolbar and apart from one another.
    const QRectF menu(G.menuLeft, G.menuTop, G.menuWidth, G.menuHeight);
    // Returns the first visible item of that name, or a null rectangle if there is none. No
    // rectangle contains a null one, so an absent item fails the containment check below.
    auto rectOf = [](const QString &name) {
        for (QGraphicsItem *i : plat::stage().scene()->items())
            if (plat::objectName(i) == name && i->isVisible())
                return i->sceneBoundingRect();
        return QRectF();
    };
    const QRectF options = rectOf(QStringLiteral("Bump Bar Options"));
    const QRectF list = rectOf(QStringLiteral("Key Assignments"));
    auto *assign = findTextItem(QStringLiteral("Press the key to assign to 'SERVE'"));
    auto *action = findTextItem(QStringLiteral("9 - NUM 1"));
    ASSERT_TRUE(assign && action);
    const QRectF assignBox = assign->sceneBoundingRect();
    const QRectF actionBox = action->sceneBoundingRect();
    for (const QRectF &r : {options, list, assignBox, actionBox})
        EXPECT_TRUE(menu.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    EXPECT_FALSE(options.intersects(list));
    // The prompt must end above both the options and the list, and the echo must start below both,
    // whichever of the two is taller.
    EXPECT_LE(assignBox.bottom(), std::min(options.top(), list.top()));
    EXPECT_GE(actionBox.top(), std::max(options.bottom(), list.bottom()));
    // Every option of the column can be reached: scrolled to its end, the
    // last switch shows inside the column.
    auto *column = dynamic_cast<plat::kit::ScrollView *>(
        plat::kit::ScrollView::enclosing(switchNamed(QStringLiteral("Numeric Mode"))));
    ASSERT_NE(column, nullptr);
    // An offset far beyond the content asks for the very end. The view has to stop there by
    // itself, or the last switch would be scrolled out of sight and the next check would fail.
    column->setContentOffset(QPointF(0, -1e6));
    EXPECT_TRUE(options.contains(switchNamed(QStringLiteral("Numeric Mode"))->sceneBoundingRect()));
    saveScreen(renderStage(GetParam().window), QStringLiteral("key-assignment-options-end-") + QLatin1String(GetParam().edge));
}

// Runs the screen test once for each entry of kSizes, with its edge text as the suffix of the test
// name.
INSTANTIATE_TEST_SUITE_P(Sizes, KeyPageScreen, ::testing::ValuesIn(kSizes),
                         [](const auto &size) { return std::string(size.param.edge); });
