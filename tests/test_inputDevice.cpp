// The bump-bar listener: which action each key runs in both built-in
// layouts, the keys that never act, the key table read from its file, and
// keys held down or released after the window lost the focus.

#include "globals.h"
#include "modules/flib.h"
#include "modules/inputDevice.h"
#include "modules/toolbar/toolbar.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/stage.h"
#include "scenes/sceneRegistry.h"
#include "support/fixture.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

using namespace plvtest;
using inputDevices::KeyTable;

namespace {

// Names handed to goTo(): an assigned key runs its action on the first screen, while on the second
// it is just echoed as text.
const QString kOrders = QStringLiteral("scenes.orders");
const QString kKeyPage = QStringLiteral("scenes.deviceAssign");

// Shared base of the key tests. A test starts with the listener running, no key file written and
// every echoed line gathered in echoes.
class KeysTest : public PlatformTest {
protected:
    KeysTest()
        : PlatformTest(Needs()
                           .content(480, 320)
                           .standIns({scenes::kOrders, scenes::kArchive, scenes::kDeviceAssign, scenes::kNewSetup})
                           .toolbar())
    {
    }
    void SetUp() override
    {
        PlatformTest::SetUp();
        // The capture has to exist before start(), because the message about the absent key file
        // is logged during start() and one test looks for it.
        logs = std::make_unique<LogCapture>();
        inputDevices::start();
        // The listener hands over one line per echoed key, such as "a - HOLD". The lambda holds
        // this, so it must not be called after the fixture is gone.
        inputDevices::setEchoLine([this](const QString &line) { echoes << line; });
    }
    void TearDown() override
    {
        logs.reset();
        PlatformTest::TearDown();
    }
    // A key pressed and released, as the platform reports it.
    static void tap(const QString &key)
    {
        // The pair enters at plat::input(), past the Qt key events that WindowKeys sends. The
        // results are dropped here; a test that cares whether a key was consumed calls
        // dispatchKey() itself.
        plat::input().dispatchKey({key, QStringLiteral("down")});
        plat::input().dispatchKey({key, QStringLiteral("up")});
    }
    static void writeKeyFile(const QByteArray &contents)
    {
        // A failed ASSERT leaves this helper and not the calling test, which then runs on without
        // the file.
        ASSERT_TRUE(plat::writeFileAtomic(plat::pathFor(G.inputConfigFile), contents));
    }
    // "key action[=value]" for each row.
    static QString describe(const KeyTable &table)
    {
        // The action is written as its number and the value follows only where there is one: NUM 1
        // on key "9" gives "9 1=1", HOLD on "a" gives "a 11". Row order and repeated keys are
        // kept, so comparing the text also compares both.
        QStringList rows;
        for (const inputDevices::InputAssignment &r : table)
            rows << r.key + QLatin1Char(' ') + QString::number(r.assign) +
                        (r.value ? QLatin1Char('=') + QString::number(*r.value) : QString());
        return rows.join(QStringLiteral(", "));
    }

    // Held by pointer so that a test can drop the capture and make a new one halfway, as the
    // restart test does.
    std::unique_ptr<LogCapture> logs;
    QStringList echoes;
};

// What the log shows when each action has run on the orders screen.
QString ranLine(const char *echo, const QString &key)
{
    const QString action = QString::fromLatin1(echo);
    // The ten NUM actions share this line, so the log cannot tell NUM 1 from NUM 10; the echo on
    // the key page checks the number.
    if (action.startsWith(QLatin1String("NUM")))
        return QStringLiteral("[INPUTDEVICE] doNum");
    // Direction and key both stand in the line: "MOVE UP" on "g" gives "Doing action doMove! -
    // MOVE UP arguments was: g".
    if (action.startsWith(QLatin1String("MOVE")))
        return QStringLiteral("Doing action doMove! - ") + action + QStringLiteral(" arguments was: ") + key;
    // Log names differ from echo names in more than case: SERVE is logged as "Finish".
    static const std::map<QString, QString> presses{
        {"PEG", "Peg"},   {"SERVE", "Finish"}, {"RECALL", "Recall"},
        {"HOME", "Home"}, {"END", "End"},      {"HOLD", "Hold"},
    };
    // at() throws for an echo text that is not in the map, so an action added to a layout needs an
    // entry there too.
    return QStringLiteral("INPUT DEVICE ") + presses.at(action) + QStringLiteral(" Button was pressed");
}

struct LayoutCase {
    const char *name;
    // A function instead of a finished table, so that the layout is built when the test runs and
    // not while static data is being set up.
    KeyTable (*build)();
    // Each key of the bar and the action it must run, in table order.
    std::vector<std::pair<const char *, const char *>> keys;
};

// GoogleTest finds this by its name and argument type and prints the case name, instead of the raw
// bytes of the struct, when a check fails.
void PrintTo(const LayoutCase &c, std::ostream *os)
{
    *os << c.name;
}

// Written out by hand so that the layouts are not checked against themselves. The number keys show
// the difference best: "9" is NUM 1 and "2" is NUM 10 in the horizontal layout, "1" is NUM 1 and
// "0" is NUM 10 in the vertical one.
const LayoutCase kLayouts[] = {
    {"horizontal",
     inputDevices::horizontalLayout,
     {{"a", "HOLD"},    {"b", "SERVE"},     {"e", "END"},    {"f", "MOVE RIGHT"}, {"c", "PEG"},
      {"d", "RECALL"},  {"g", "MOVE UP"},   {"j", "MOVE LEFT"}, {"h", "MOVE DOWN"}, {"i", "HOME"},
      {"9", "NUM 1"},   {"7", "NUM 2"},     {"5", "NUM 3"},  {"3", "NUM 4"},      {"1", "NUM 5"},
      {"0", "NUM 6"},   {"8", "NUM 7"},     {"6", "NUM 8"},  {"4", "NUM 9"},      {"2", "NUM 10"}}},
    {"vertical",
     inputDevices::verticalLayout,
     {{"a", "PEG"},     {"b", "HOLD"},      {"e", "HOME"},   {"f", "END"},        {"c", "RECALL"},
      {"d", "SERVE"},   {"g", "MOVE LEFT"}, {"j", "MOVE DOWN"}, {"h", "MOVE RIGHT"}, {"i", "MOVE UP"},
      {"1", "NUM 1"},   {"2", "NUM 2"},     {"3", "NUM 3"},  {"4", "NUM 4"},      {"5", "NUM 5"},
      {"6", "NUM 6"},   {"7", "NUM 7"},     {"8", "NUM 8"},  {"9", "NUM 9"},      {"0", "NUM 10"}}},
};

// KeysTest takes no parameter, so that plain TEST_F tests can use it too; the parameter is added
// here.
class KeyLayouts : public KeysTest, public ::testing::WithParamInterface<LayoutCase> {};

} // namespace

TEST_P(KeyLayouts, everyKeyRunsItsActionOnTheOrdersScreenAndIsOnlyEchoedOnTheKeyPage)
{
    const LayoutCase &c = GetParam();
    const KeyTable table = c.build();
    // The loop below walks the expected keys, so a surplus row in the layout would go unnoticed
    // without this comparison.
    ASSERT_EQ(table.size(), c.keys.size());
    inputDevices::setInputAssignments(table);

    for (const auto &[key, action] : c.keys) {
        SCOPED_TRACE(key);
        goTo(kKeyPage);
        // Emptied after the screen change, so the checks see what this tap alone leaves. Otherwise
        // the doNum line of one number key would fail the "nothing runs" check of the next.
        echoes.clear();
        G.PTDEBUGLOG.clear();
        tap(key);
        // For "9" in the horizontal layout this expects exactly "9 - NUM 1". Joining the lines
        // makes a second echo for the same tap fail as well.
        EXPECT_EQ(echoes.join('|').toStdString(), QStringLiteral("%1 - %2").arg(key, action).toStdString());
        EXPECT_FALSE(logs->log().contains(ranLine(action, key))) << "nothing runs on the key page";

        goTo(kOrders);
        G.PTDEBUGLOG.clear();
        tap(key);
        EXPECT_TRUE(logs->log().contains(ranLine(action, key))) << logs->log().toStdString();
        advance(100);
    }
}

// The case name becomes the end of the test name, so it has to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Keys, KeyLayouts, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<LayoutCase> &i) { return std::string(i.param.name); });

TEST_F(KeysTest, theHorizontalLayoutIsInForceAtStartWithoutAKeyFile)
{
    // No start() is needed here: SetUp() has already called it, and no key file had been written
    // by then.
    EXPECT_EQ(inputDevices::inputAssignments(), inputDevices::horizontalLayout());
    EXPECT_TRUE(logs->log().contains("[INPUTDEVICE] loadInputConfig > No InputDevice Config file to load"));
    // Going to the vertical layout first gives setBekayDefaults() something to change back.
    inputDevices::setBekayVertical();
    EXPECT_EQ(inputDevices::inputAssignments(), inputDevices::verticalLayout());
    inputDevices::setBekayDefaults();
    EXPECT_EQ(inputDevices::inputAssignments(), inputDevices::horizontalLayout());
}

TEST_F(KeysTest, ignoredKeysNeverActEvenWhenTheTableHoldsThem)
{
    goTo(kKeyPage);
    for (const QString &key : inputDevices::ignoredKeys()) {
        SCOPED_TRACE(key.toStdString());
        // With PEG on the key, silence must come from the ignore list. A key that merely had no
        // row would still be echoed as "NOT ASSIGNED".
        inputDevices::setInputAssignments({{key, int(inputDevices::InputAction::Peg), std::nullopt}});
        echoes.clear();
        G.PTDEBUGLOG.clear();
        tap(key);
        EXPECT_TRUE(echoes.isEmpty()) << echoes.join('|').toStdString();
        EXPECT_TRUE(logs->log().contains("IGNORING KEY INPUT! " + key));
    }
    // Pins the length, so that the loop cannot pass by running over an empty list. A key added to
    // or taken from the list changes this number.
    EXPECT_EQ(inputDevices::ignoredKeys().size(), 11);
}

TEST_F(KeysTest, aKeyInTwoRowsRunsTheLaterRowAndAKeyInNoRowOnlyEchoes)
{
    using A = inputDevices::InputAction;
    // Both keys stand in two rows with different results, so the expected "a - PEG" and "9 - NUM
    // 4" can only come from the later rows.
    inputDevices::setInputAssignments({{"a", int(A::Hold), std::nullopt},
                                       {"9", int(A::Num), 1},
                                       {"a", int(A::Peg), std::nullopt},
                                       {"9", int(A::Num), 4}});
    goTo(kKeyPage);
    tap("a");
    tap("9");
    tap("x");
    EXPECT_EQ(echoes.join('|').toStdString(), "a - PEG|9 - NUM 4|x - NOT ASSIGNED");

    goTo(kOrders);
    G.PTDEBUGLOG.clear();
    tap("a");
    EXPECT_TRUE(logs->log().contains("INPUT DEVICE Peg Button was pressed"));
    // The earlier row must not run in addition to the later one.
    EXPECT_FALSE(logs->log().contains("INPUT DEVICE Hold Button was pressed"));
    G.PTDEBUGLOG.clear();
    tap("x");
    EXPECT_FALSE(logs->log().contains("Button was pressed"));
    EXPECT_FALSE(logs->log().contains("doNum"));
}

TEST_F(KeysTest, onlyTheReleaseActsAndNoKeyIsConsumedOnTheDesktop)
{
    goTo(kKeyPage);
    // The return value says whether the key was consumed; false leaves it to the platform.
    EXPECT_FALSE(plat::input().dispatchKey({"a", "down"}));
    EXPECT_TRUE(echoes.isEmpty()) << "a key going down does nothing";
    EXPECT_FALSE(plat::input().dispatchKey({"a", "up"}));
    EXPECT_EQ(echoes.size(), 1);
    EXPECT_TRUE(logs->log().contains("Key 'a' was pressed up"));
    // "back" is given an action first, so the result below is that of an assigned key and not of
    // an unknown one.
    inputDevices::setInputAssignments({{"back", int(inputDevices::InputAction::End), std::nullopt}});
    EXPECT_FALSE(plat::input().dispatchKey({"back", "up"})) << "only a phone consumes \"back\"";
}

TEST_F(KeysTest, theKeyPageTakesTheNextKeyThatWouldActOnce)
{
    goTo(kKeyPage);
    QStringList assigned;
    // The callback is good for one key. "k" has no row in the layout in force, which shows that a
    // key need not be assigned already to be taken.
    inputDevices::waitForKey([&](const QString &key) { assigned << key; });
    tap("tab");
    EXPECT_TRUE(inputDevices::waitingForKey()) << "an ignored key leaves the page waiting";
    tap("k");
    tap("a");
    EXPECT_EQ(assigned, QStringList{"k"});
    EXPECT_FALSE(inputDevices::waitingForKey());
    // One echo for three taps: "tab" is ignored, "k" goes to the callback, and "a" is the first
    // key to reach the echo again.
    EXPECT_EQ(echoes, QStringList{"a - HOLD"}) << "after the wait, keys are echoed again";
}

TEST_F(KeysTest, keysDoNothingWhileTheScreensAreRebuilt)
{
    goTo(kKeyPage);
    // A key that arrives during a rebuild is dropped with a log line, and is not kept for later.
    G.rebuildingScreens = true;
    tap("a");
    EXPECT_TRUE(echoes.isEmpty());
    EXPECT_TRUE(logs->log().contains("IGNORING KEY INPUT DURING REBUILD a"));
    // Must be cleared again, or the second tap would be stopped by the rebuild and say nothing
    // about BLOCK_INPUT.
    G.rebuildingScreens = false;
    G.BLOCK_INPUT = true;
    tap("a");
    EXPECT_EQ(echoes, QStringList{"a - HOLD"}) << "a screen change alone does not stop the bump bar";
}

// -- the key table file --

namespace {

struct FileCase {
    const char *name;
    const char *contents;
    const char *rows;     // the table in force after loading, described
    const char *warning;  // a warning the log must show; "" for none
};

void PrintTo(const FileCase &c, std::ostream *os)
{
    *os << c.name;
}

// The horizontal layout as describe() writes it, in table order. The cases whose file gives no
// usable table expect exactly this text.
const char *const kHorizontal = "a 11, b 7, e 10, f 5, c 6, d 8, g 2, j 4, h 3, i 9, 9 1=1, 7 1=2, 5 1=3, 3 1=4, "
                                "1 1=5, 0 1=6, 8 1=7, 6 1=8, 4 1=9, 2 1=10";

// A case about one bad row also holds a good row for "y". Without it the table would end up empty
// and the horizontal layout would hide which row was dropped. Row numbers in the warnings count
// from 1, and a warning here may be just a part of the logged line.
const FileCase kFiles[] = {
    {"validRowsAreTakenInTheirOrder",
     R"({"savedAppVersion":"2.156","inputAssignments":[{"key":"x","assign":7},{"key":"y","assign":1,"value":10},)"
     R"({"key":"x","assign":6}]})",
     "x 7, y 1=10, x 6", ""},
    {"aValueOnARowThatIsNotNumIsDropped", R"({"inputAssignments":[{"key":"x","assign":9,"value":4}]})", "x 9", ""},
    {"actionAboveElevenIsLeftOut", R"({"inputAssignments":[{"key":"x","assign":12},{"key":"y","assign":2}]})",
     "y 2", "WARNING: key table row 1 is left out: its action is not 1 to 11"},
    {"actionZeroIsLeftOut", R"({"inputAssignments":[{"key":"y","assign":2},{"key":"x","assign":0}]})", "y 2",
     "WARNING: key table row 2 is left out: its action is not 1 to 11"},
    {"actionThatIsNotWholeIsLeftOut", R"({"inputAssignments":[{"key":"x","assign":2.5},{"key":"y","assign":3}]})",
     "y 3", "row 1 is left out: its action is not 1 to 11"},
    {"actionAsTextIsLeftOut", R"({"inputAssignments":[{"key":"x","assign":"7"},{"key":"y","assign":3}]})", "y 3",
     "row 1 is left out: its action"},
    {"numWithoutValueIsLeftOut", R"({"inputAssignments":[{"key":"x","assign":1},{"key":"y","assign":3}]})", "y 3",
     "row 1 is left out: its NUM value is not 1 to 10"},
    {"numValueElevenIsLeftOut", R"({"inputAssignments":[{"key":"x","assign":1,"value":11},{"key":"y","assign":3}]})",
     "y 3", "its NUM value is not 1 to 10"},
    {"emptyKeyIsLeftOut", R"({"inputAssignments":[{"key":"","assign":7},{"key":"y","assign":3}]})", "y 3",
     "row 1 is left out: it has no key"},
    {"missingKeyIsLeftOut", R"({"inputAssignments":[{"assign":7},{"key":"y","assign":3}]})", "y 3",
     "it has no key"},
    {"ignoredKeyIsLeftOut", R"({"inputAssignments":[{"key":"tab","assign":7},{"key":"y","assign":3}]})", "y 3",
     "row 1 is left out: its key 'tab' is never assigned"},
    {"rowThatIsNotARecordIsLeftOut", R"({"inputAssignments":["a",7,{"key":"y","assign":3}]})", "y 3",
     "row 2 is left out: it is not a record"},
    {"noUsableRowGivesTheHorizontalLayout", R"({"inputAssignments":[{"key":"f11","assign":7},{"key":"x"}]})",
     kHorizontal, "WARNING: the key table file holds no usable row"},
    {"anEmptyListGivesTheHorizontalLayout", R"({"inputAssignments":[]})", kHorizontal, "no usable row"},
    {"noListGivesTheHorizontalLayout", R"({"savedAppVersion":"2.156"})", kHorizontal,
     "WARNING: the key table file holds no list of key assignments"},
    {"aListInPlaceOfTheRecordGivesTheHorizontalLayout", R"([{"key":"x","assign":7}])", kHorizontal,
     "holds no list of key assignments"},
    {"brokenJsonGivesTheHorizontalLayout", R"({"inputAssignments":[{"key":"x","ass)", kHorizontal,
     "WARNING: the key table file cannot be read"},
};

class KeyFiles : public KeysTest, public ::testing::WithParamInterface<FileCase> {};

} // namespace

TEST_P(KeyFiles, theFileIsCheckedRowByRow)
{
    const FileCase &c = GetParam();
    // Loading replaces the table in memory, whatever stood there.
    inputDevices::setBekayVertical();
    writeKeyFile(c.contents);
    // Drops what start() logged in SetUp(), so the search for warnings below covers this load
    // alone.
    G.PTDEBUGLOG.clear();
    inputDevices::loadConfig();
    EXPECT_EQ(describe(inputDevices::inputAssignments()).toStdString(), c.rows);
    // This line is expected for the broken files too, since it tells of the attempt and not of its
    // result.
    EXPECT_TRUE(logs->log().contains("[INPUTDEVICE] loadInputConfig > Loading Input Device Config from file "
                                     "KVinputConfig.json"));
    // Looks at the first character: "" ends at once and means that no warning may appear. The
    // pointer itself must not be null.
    if (*c.warning)
        EXPECT_TRUE(logs->log().contains(QString::fromUtf8(c.warning))) << logs->log().toStdString();
    else
        EXPECT_FALSE(logs->log().contains("WARNING")) << logs->log().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyFiles, ::testing::ValuesIn(kFiles),
                         [](const ::testing::TestParamInfo<FileCase> &i) { return std::string(i.param.name); });

TEST_F(KeysTest, withoutTheFileTheTableInMemoryStaysAndAStartReadsTheFile)
{
    // Differs from the layout that start() sets, so a load that fell back to the horizontal one
    // would show.
    inputDevices::setBekayVertical();
    inputDevices::loadConfig();
    EXPECT_EQ(inputDevices::inputAssignments(), inputDevices::verticalLayout());

    writeKeyFile(R"({"inputAssignments":[{"key":"q","assign":10}]})");
    // From here a new program start is imitated in the same process: fresh globals, log capture
    // and input, then start() as in SetUp().
    resetGlobals();
    // Dropped first, because the assignment below would otherwise build the new capture while the
    // old one is still alive.
    logs.reset();
    logs = std::make_unique<LogCapture>();
    // The taps below go to this new Input, so start() is called after it is in place.
    plat::setInput(std::make_unique<plat::Input>());
    inputDevices::start();
    inputDevices::setEchoLine([this](const QString &line) { echoes << line; });
    goTo(kKeyPage);
    tap("q");
    tap("a");
    // "a" has a row in both built-in layouts; "NOT ASSIGNED" shows that the file replaces the
    // table and is not merged into it.
    EXPECT_EQ(echoes.join('|').toStdString(), "q - END|a - NOT ASSIGNED");
}

// -- keys from the window system --

namespace {

// Sends real Qt key events to a window in place of dispatchKey(), which brings in auto-repeat and
// focus. The second window is there to take the focus away.
class WindowKeys : public KeysTest {
protected:
    void SetUp() override
    {
        KeysTest::SetUp();
        goTo(kKeyPage);
        for (QWindow *w : {&window, &other}) {
            w->resize(100, 100);
            w->show();
        }
        focus(window);
    }
    static void focus(QWindow &w)
    {
        // Activation is only a request to the window system, so the focus is awaited for up to 2
        // s. A timeout is not reported here, which is why the tests assert focusWindow()
        // themselves.
        w.requestActivate();
        spinUntil([&] { return QGuiApplication::focusWindow() == &w; }, 2000);
    }
    void send(QEvent::Type type, Qt::Key key, const QString &text, bool autoRepeat = false)
    {
        // The event goes to window whichever window has the focus. sendEvent() delivers before it
        // returns and does not take ownership, so an event on the stack will do.
        QKeyEvent e(type, key, Qt::NoModifier, text, autoRepeat);
        QCoreApplication::sendEvent(&window, &e);
    }
    void press(Qt::Key key, const QString &text) { send(QEvent::KeyPress, key, text); }
    void release(Qt::Key key, const QString &text) { send(QEvent::KeyRelease, key, text); }

    QWindow window;
    QWindow other;
};

} // namespace

TEST_F(WindowKeys, aHeldKeyActsOnceOnItsRelease)
{
    ASSERT_EQ(QGuiApplication::focusWindow(), &window);
    press(Qt::Key_9, "9");
    // Auto-repeat comes as pairs of release and press marked as repeats. Were those releases taken
    // as real ones, five echoes would appear before the key is let go.
    for (int i = 0; i < 5; ++i) {
        send(QEvent::KeyRelease, Qt::Key_9, "9", true);
        send(QEvent::KeyPress, Qt::Key_9, "9", true);
    }
    EXPECT_TRUE(echoes.isEmpty());
    release(Qt::Key_9, "9");
    EXPECT_EQ(echoes, QStringList{"9 - NUM 1"});
}

TEST_F(WindowKeys, aKeyReleasedAfterTheWindowLostTheFocusDoesNothing)
{
    ASSERT_EQ(QGuiApplication::focusWindow(), &window);
    press(Qt::Key_B, "b");
    // Losing the focus makes the pending press void, and getting the focus back does not restore
    // it: the release of "b" below is logged and dropped.
    focus(other);
    ASSERT_EQ(QGuiApplication::focusWindow(), &other);
    focus(window);
    release(Qt::Key_B, "b");
    EXPECT_TRUE(echoes.isEmpty()) << echoes.join('|').toStdString();
    EXPECT_TRUE(logs->log().contains("IGNORING KEY RELEASED WITHOUT ITS PRESS IN THIS WINDOW b"));

    release(Qt::Key_C, "c");
    EXPECT_TRUE(echoes.isEmpty()) << "a key pressed elsewhere is not released here";

    // A full press and release works again, so the dropped release has left nothing behind that
    // blocks the key.
    press(Qt::Key_B, "b");
    release(Qt::Key_B, "b");
    EXPECT_EQ(echoes, QStringList{"b - SERVE"});
}

TEST_F(WindowKeys, keyNamesOfTheWindowSystem)
{
    // The name follows the key and not the typed text: "A" becomes "a", and F11 has a name
    // although its text is empty. Shift, Control, Alt and Meta get the left-hand name, while AltGr
    // is "rightAlt".
    const struct {
        Qt::Key key;
        const char *text;
        const char *name;
    } rows[] = {
        {Qt::Key_A, "A", "a"},          {Qt::Key_0, "0", "0"},          {Qt::Key_F11, "", "f11"},
        {Qt::Key_Tab, "\t", "tab"},     {Qt::Key_Shift, "", "leftShift"}, {Qt::Key_Control, "", "leftControl"},
        {Qt::Key_Alt, "", "leftAlt"},   {Qt::Key_AltGr, "", "rightAlt"}, {Qt::Key_Meta, "", "leftCommand"},
    };
    for (const auto &r : rows) {
        QKeyEvent e(QEvent::KeyPress, r.key, Qt::NoModifier, QString::fromLatin1(r.text));
        EXPECT_EQ(plat::Input::keyName(&e).toStdString(), r.name);
    }
}
