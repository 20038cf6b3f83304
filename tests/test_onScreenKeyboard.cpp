/*
 * Drives an OnScreenKeyboard with simulated touches and checks the text it builds, the events its
 * listener hears, the sizes of its layouts and the picture they give. A test makes a keyboard,
 * draws a layout by its number and finds each key by its label, since a change of layout replaces
 * the keys. After a touch the clock is moved on past the key's flash, and deletions are flushed
 * before replaced items are expected gone. The digit row setting lives in the globals and not in a
 * keyboard, so it outlasts the keyboard that set it.
 */
#include "globals.h"
#include "modules/onScreenKeyboard.h"
#include "platform/input.h"
#include "platform/stage.h"
#include "scenes/sceneManager.h"
#include "scenetouch.h"
#include "support/fixture.h"

#include <QGraphicsScene>
#include <QJsonArray>

#include <cmath>
#include <cstdio>
#include <limits>

using namespace plvtest;
using onscreenKeyboard::Key;
using onscreenKeyboard::KeyEvent;
using onscreenKeyboard::OnScreenKeyboard;
using Phase = plat::TouchEvent::Phase;

namespace {

// Longer than the quarter second in which a touched key returns to its own alpha.
constexpr qint64 kPastFlashMs = 300;

// One call of the listener, copied while it runs, because the text and the target's state change
// with later keys.
struct Heard {
    Phase phase;
    // Unset until the touch has ended. DEL then reports an empty text, which is not the same as
    // unset.
    std::optional<QString> key;
    std::optional<QString> character;
    bool inputCompleted;
    // The keyboard's text during the call, which shows whether the key was applied before the
    // listener was told.
    QString textThen;
};

class KeyboardTest : public PlatformTest {
protected:
    // Content of 480 by 320 units in a window of 960 by 640. Expected values below rest on it,
    // such as the default top of 320 / 3.
    KeyboardTest() : PlatformTest(Needs().content(480, 320).window({960, 640})) {}

    // A keyboard whose listener writes down every call.
    std::unique_ptr<OnScreenKeyboard> listening(const QVariantMap &params = {})
    {
        auto kb = onscreenKeyboard::newKeyboard(params);
        // The listener keeps the plain pointer because the unique_ptr is moved out to the caller.
        // The keyboard itself stays where it is, so the pointer holds for as long as the keyboard
        // lives.
        OnScreenKeyboard *raw = kb.get();
        kb->setListener([this, raw](const KeyEvent &e) {
            heard.push_back({e.phase, e.key, e.target->character, e.target->inputCompleted, raw->getText()});
        });
        return kb;
    }

    // Taps the keys in turn as a person would, each found on the screen by
    // its label, letting each key's flash end before the next.
    void type(OnScreenKeyboard &kb, const QStringList &labels)
    {
        for (const QString &label : labels) {
            // Looked up anew for each label, since SHIFT or a change key before it may have
            // replaced the keys.
            Key *key = kb.keyLabelled(label);
            // A failed assertion leaves only this helper, not the test, so the remaining labels go
            // untyped and the caller's own checks run on.
            ASSERT_NE(key, nullptr) << "no key " << label.toStdString();
            tap(centreOf(key->face));
            advance(kPastFlashMs);
            // Removes the keys that a layout change has replaced before the next one is looked up.
            flushDeletes();
        }
    }

    // The keys reported at the end of their touch.
    QStringList endKeys() const
    {
        QStringList out;
        // The placeholder keeps an ended touch without a key apart from the empty text that DEL
        // reports.
        for (const Heard &h : heard)
            if (h.phase == Phase::Ended)
                out << h.key.value_or("<unset>");
        return out;
    }

    static QStringList labels(const OnScreenKeyboard &kb)
    {
        QStringList out;
        for (QGraphicsItem *child : kb.displayGroup()->childItems())
            if (auto *key = dynamic_cast<Key *>(child))
                out << key->label->text();
        return out;
    }

    // Grows over the whole test; a test that looks at one step alone clears it first.
    std::vector<Heard> heard;
};

// The letters layout and the two pads label their space keys differently, so each needs its own
// text for the lookup. Both type one plain space.
const QString kSpace = onscreenKeyboard::letterSpaceLabel();
const QString kPadSpace = onscreenKeyboard::padSpaceLabel();

} // namespace

// -- parameters --

TEST_F(KeyboardTest, parameterRecordIsPrintedThenEachEntryCheckedWithItsConsoleLine)
{
    auto *group = new plat::Group(plat::stage().screenLayer());
    // A QObject that is no display group, so the PARENT check has to look at the object's type and
    // not just find some pointer. It is declared out here to outlive the keyboards made below.
    QObject notAGroup;
    using F = OnScreenKeyboard::Fields;
    // One entry given alone to a new keyboard, so a change in the field or a console line can only
    // come from that entry.
    struct Row {
        const char *edge;
        QString entry;
        QVariant value;
        bool accepted;
        std::function<bool(const F &)> fieldIs; // the field afterwards
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The default key colour, 20 % grey, which a refused BGCOLOR must leave in place.
    const QColor dark = QColor::fromRgbF(0.2f, 0.2f, 0.2f);
    // Types must match exactly: "0.5" is no number, 1 is no boolean and true is no number. Colours
    // come as three numbers from 0 to 255 and are stored as fractions, so 127.5 becomes 0.5; a
    // single value of 256 refuses the whole colour and is not cut to 255. A refused switch stays
    // unset, which differs from false.
    const std::vector<Row> rows = {
        {"suppressChangeTrue", "SUPPRESSCHANGEKEYBOARD", true, true, [](const F &f) { return f.suppressChangeKeyboard == true; }},
        {"suppressChangeText", "SUPPRESSCHANGEKEYBOARD", "yes", false, [](const F &f) { return !f.suppressChangeKeyboard; }},
        {"suppressChangeNumber", "SUPPRESSCHANGEKEYBOARD", 1, false, [](const F &f) { return !f.suppressChangeKeyboard; }},
        {"suppressSpaceFalse", "SUPPRESSSPACEKEY", false, true, [](const F &f) { return f.suppressSpaceKey == false; }},
        {"suppressSpaceNumber", "SUPPRESSSPACEKEY", 0, false, [](const F &f) { return !f.suppressSpaceKey; }},
        {"bgColourOf255", "BGCOLOR", QVariantList{255, 0, 127.5}, true,
         [](const F &f) { return f.btnBgColor == QColor::fromRgbF(1, 0, 0.5f); }},
        {"bgColourTwoNumbers", "BGCOLOR", QVariantList{1, 2}, false, [dark](const F &f) { return f.btnBgColor == dark; }},
        {"bgColourFourNumbers", "BGCOLOR", QVariantList{1, 2, 3, 4}, false, [dark](const F &f) { return f.btnBgColor == dark; }},
        {"bgColourAbove255", "BGCOLOR", QVariantList{0, 0, 256}, false, [dark](const F &f) { return f.btnBgColor == dark; }},
        {"bgColourNegative", "BGCOLOR", QVariantList{0, -1, 0}, false, [dark](const F &f) { return f.btnBgColor == dark; }},
        {"bgColourTexts", "BGCOLOR", QVariantList{"1", "2", "3"}, false, [dark](const F &f) { return f.btnBgColor == dark; }},
        {"bgColourName", "BGCOLOR", "red", false, [dark](const F &f) { return f.btnBgColor == dark; }},
        {"fgColourFromJson", "FGCOLOR", QJsonArray{0, 255, 0}, true,
         [](const F &f) { return f.btnFgColor == QColor::fromRgbF(0, 1, 0); }},
        {"fgColourWithBoolean", "FGCOLOR", QVariantList{true, 0, 0}, false,
         [](const F &f) { return f.btnFgColor == QColor::fromRgbF(1, 1, 1); }},
        {"alphaZero", "ALPHA", 0, true, [](const F &f) { return f.btnBgAlpha == 0; }},
        {"alphaOne", "ALPHA", 1.0, true, [](const F &f) { return f.btnBgAlpha == 1; }},
        {"alphaAboveOne", "ALPHA", 1.5, false, [](const F &f) { return f.btnBgAlpha == 0.6; }},
        {"alphaBelowZero", "ALPHA", -0.1, false, [](const F &f) { return f.btnBgAlpha == 0.6; }},
        {"alphaText", "ALPHA", "0.5", false, [](const F &f) { return f.btnBgAlpha == 0.6; }},
        {"startXNegative", "START_X", -12.5, true, [](const F &f) { return f.startX == -12.5; }},
        {"startXText", "START_X", "10", false, [](const F &f) { return f.startX == 0; }},
        {"startXNotANumber", "START_X", nan, false, [](const F &f) { return f.startX == 0; }},
        {"startXNum", "START_X_num", 72, true, [](const F &f) { return f.startX_num == 72; }},
        {"startXNumBoolean", "START_X_num", true, false, [](const F &f) { return f.startX_num == 0; }},
        {"startY", "START_Y", 192, true, [](const F &f) { return f.startY == 192; }},
        {"startYText", "START_Y", "top", false, [](const F &f) { return std::abs(f.startY - 320.0 / 3) < 1e-9; }},
        {"startYNum", "START_Y_num", 150, true, [](const F &f) { return f.startY_num == 150; }},
        {"startYNumList", "START_Y_num", QVariantList{1}, false,
         [](const F &f) { return std::abs(f.startY_num - 320.0 / 3) < 1e-9; }},
        {"keySpaceZero", "KEY_SPACE", 0, true, [](const F &f) { return f.keySpace == 0; }},
        {"keySpaceNegative", "KEY_SPACE", -1, false, [](const F &f) { return f.keySpace == 5; }},
        {"maxTextSizeZero", "MAX_TEXT_SIZE", 0, false, [](const F &f) { return f.maxTextLength == 0; }},
        {"maxTextSizeNegative", "MAX_TEXT_SIZE", -2, false, [](const F &f) { return f.maxTextLength == 0; }},
        {"maxTextSizeThree", "MAX_TEXT_SIZE", 3, true, [](const F &f) { return f.maxTextLength == 3; }},
        {"ignoreOrientation", "IGNORE_ORIENTATION_CHANGES", true, true, [](const F &f) { return f.ignoreOrientationChanges; }},
        {"ignoreOrientationText", "IGNORE_ORIENTATION_CHANGES", "true", false,
         [](const F &f) { return !f.ignoreOrientationChanges; }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.edge);
        // Opened before the keyboard is made, because the record and the complaints are printed
        // while it is being made. A new capture for each row keeps out the lines of the row
        // before.
        ConsoleCapture console;
        auto kb = onscreenKeyboard::newKeyboard({{row.entry, row.value}});
        const QString line = "param " + row.entry + " is wrong";
        // Checked both ways: a refused entry must be reported and an accepted one must not be.
        EXPECT_EQ(console.has(line), !row.accepted);
        EXPECT_TRUE(row.fieldIs(kb->fields()));
        ASSERT_FALSE(console.lines().isEmpty());
        EXPECT_TRUE(console.lines().first().contains("table {")) << "the record is printed first";
    }

    // PARENT has its own table because its effect shows in the parent of the drawn group and not
    // in a field.
    struct ParentRow {
        const char *edge;
        QVariant value;
        bool accepted;
    };
    const std::vector<ParentRow> parents = {
        {"aDisplayGroup", QVariant::fromValue(group), true},
        {"anotherObject", QVariant::fromValue(&notAGroup), false},
        {"aNumber", 5, false},
    };
    for (const ParentRow &row : parents) {
        SCOPED_TRACE(row.edge);
        ConsoleCapture console;
        auto kb = onscreenKeyboard::newKeyboard({{"PARENT", row.value}});
        EXPECT_EQ(console.has("param PARENT is wrong"), !row.accepted);
        // The parent can only be checked once a layout is drawn.
        kb->drawKeyBoard(onscreenKeyboard::numbers);
        EXPECT_EQ(kb->displayGroup()->parentItem() == group, row.accepted);
    }
}

TEST_F(KeyboardTest, refusedEntriesAreReportedInTableOrderAndAcceptedOnesStillTakeEffect)
{
    ConsoleCapture console;
    // Four entries in mixed order, three of them refused. KEY_SPACE stands among them to show that
    // a refusal doesn't stop the entries around it from being applied.
    auto kb = onscreenKeyboard::newKeyboard({{"MAX_TEXT_SIZE", 0},
                                             {"ALPHA", 2},
                                             {"KEY_SPACE", 2},
                                             {"SUPPRESSCHANGEKEYBOARD", "no"}});
    QStringList wrong;
    for (const QString &l : console.lines())
        if (l.startsWith("param "))
            wrong << l;
    // The order is neither the one in which the entries were given nor the alphabetical one of a
    // QVariantMap, which would put ALPHA first.
    EXPECT_EQ(wrong, QStringList({"param SUPPRESSCHANGEKEYBOARD is wrong", "param ALPHA is wrong",
                                  "param MAX_TEXT_SIZE is wrong"}));
    EXPECT_EQ(kb->fields().keySpace, 2);
    EXPECT_EQ(kb->fields().btnBgAlpha, 0.6);
    EXPECT_EQ(kb->fields().maxTextLength, 0) << "no limit";
    EXPECT_EQ(kb->displayGroup()->childItems().size(), 0) << "nothing is drawn before drawKeyBoard";
}

// -- typing --

TEST_F(KeyboardTest, lettersWithoutTheDigitRowTypeDeleteAndLeadToTheNumbers)
{
    auto kb = listening();
    kb->drawKeyBoard(onscreenKeyboard::letters_small);
    // Without the digit row the layout offers "123..." to reach the numbers; with it that key
    // gives way to the one for the signs.
    EXPECT_EQ(kb->keyLabelled("1"), nullptr);
    ASSERT_NE(kb->keyLabelled("123..."), nullptr);
    EXPECT_EQ(kb->keyLabelled("?!(..."), nullptr);

    // Four characters and five DELs. The first DEL takes the m and leaves "hi ", the fourth
    // empties the text and the fifth finds nothing to remove.
    type(*kb, {"h", "i", kSpace, "m", "DEL", "DEL", "DEL", "DEL", "DEL"});
    EXPECT_EQ(kb->getText(), "");
    EXPECT_EQ(endKeys(), QStringList({"h", "i", " ", "m", "", "", "", "", ""}));
    ASSERT_EQ(heard.size(), 9u);
    EXPECT_EQ(heard[2].textThen, "hi ") << "the listener sees the text with its key applied";
    EXPECT_EQ(heard[4].textThen, "hi ");
    EXPECT_EQ(heard[8].textThen, "") << "DEL on an empty text leaves it empty and is still reported";
    EXPECT_EQ(heard[8].character, QString(""));

    // Cleared so that anything heard from here on would come from the change key.
    heard.clear();
    type(*kb, {"123..."});
    EXPECT_TRUE(heard.empty()) << "change keys are not reported";
    EXPECT_EQ(kb->currentKeyboardMode(), onscreenKeyboard::numbers);
    EXPECT_NE(kb->keyLabelled("7"), nullptr);
}

TEST_F(KeyboardTest, lettersWithTheDigitRowKeepItThroughShiftAndLeadToTheSigns)
{
    auto kb = listening();
    // The explicit true is stored, so the later layouts reached by SHIFT and "abc..." show the
    // digit row without being asked again.
    kb->drawKeyBoard(onscreenKeyboard::letters_small, true);
    ASSERT_NE(kb->keyLabelled("1"), nullptr);
    EXPECT_NE(kb->keyLabelled("?!(..."), nullptr);
    EXPECT_EQ(kb->keyLabelled("123..."), nullptr);

    type(*kb, {"4", "a", "SHIFT"});
    EXPECT_EQ(kb->currentKeyboardMode(), onscreenKeyboard::letters_large);
    EXPECT_NE(kb->keyLabelled("1"), nullptr) << "capitals keep the digit row";
    // The shifted layout has keys labelled in capitals, so the small label is no longer found.
    EXPECT_EQ(kb->keyLabelled("q"), nullptr);
    type(*kb, {"Q", "0", "SHIFT", "z"});
    EXPECT_EQ(kb->getText(), "4aQ0z");
    EXPECT_EQ(endKeys(), QStringList({"4", "a", "Q", "0", "z"})) << "a typed capital is reported as the capital";

    type(*kb, {"?!(..."});
    EXPECT_EQ(kb->currentKeyboardMode(), onscreenKeyboard::signs);
    type(*kb, {"abc..."});
    EXPECT_NE(kb->keyLabelled("1"), nullptr) << "the digit row setting holds";
    EXPECT_EQ(kb->getText(), "4aQ0z") << "the text survives every change of layout";
}

TEST_F(KeyboardTest, numbersLayoutTypesDigitsAndThenReachesLettersWithoutTheDigitRow)
{
    auto kb = listening();
    kb->drawKeyBoard(onscreenKeyboard::numbers);
    // DEL takes back the 5 after "12.5", then 0, a space and 9 give "12.0 9". DEL is reported as
    // an empty key between the 5 and the 0.
    type(*kb, {"1", "2", ".", "5", "DEL", "0", kPadSpace, "9"});
    EXPECT_EQ(kb->getText(), "12.0 9");
    EXPECT_EQ(endKeys(), QStringList({"1", "2", ".", "5", "", "0", " ", "9"}));

    type(*kb, {"?!(..."});
    EXPECT_EQ(kb->currentKeyboardMode(), onscreenKeyboard::signs);
    type(*kb, {"abc..."});
    EXPECT_EQ(kb->currentKeyboardMode(), onscreenKeyboard::letters_small);
    // Changing layouts by the keys stores no digit row choice, so the letters come up without one.
    EXPECT_EQ(kb->keyLabelled("1"), nullptr) << "the digit row setting is still unset";
    EXPECT_NE(kb->keyLabelled("123..."), nullptr);
}

TEST_F(KeyboardTest, signsTypeEverySignAndEnterAddsALineBreakUnreported)
{
    auto kb = listening();
    kb->drawKeyBoard(onscreenKeyboard::signs);
    // Each character here must be a key of the signs layout, because type() looks it up by that
    // label.
    const QString all = "!?&$@%[](){}/\\\",;:.~#'`*+-=<>|_";
    QStringList keys;
    for (QChar c : all)
        keys << QString(c);
    type(*kb, keys);
    // ENTER adds a line break, DEL takes away the space after it and the second ENTER adds
    // another, so two breaks remain. Only the space and the DEL are reported.
    type(*kb, {"ENTER", kPadSpace, "DEL", "ENTER"});
    EXPECT_EQ(kb->getText(), all + "\n\n");
    QStringList expected = keys;
    expected << " " << "";
    EXPECT_EQ(endKeys(), expected) << "ENTER is not reported";
    EXPECT_EQ(kb->keyLabelled("CANCEL"), nullptr) << "the signs layout has no CANCEL";
}

TEST_F(KeyboardTest, cancelAndOkAreToldOfEveryPhaseAndNameThemselvesOnlyAtTheEnd)
{
    auto kb = listening();
    kb->drawKeyBoard(onscreenKeyboard::letters_small);
    // Lower case on purpose: the text "ok" can't be confused with the key name "OK" that the event
    // carries.
    type(*kb, {"o", "k"});
    heard.clear();
    for (const QString &label : {QString("CANCEL"), QString("OK")}) {
        SCOPED_TRACE(label.toStdString());
        heard.clear();
        const QPointF at = centreOf(kb->keyLabelled(label)->face);
        touchDown(at);
        // A move of two units gives the Moved event between the beginning and the end.
        touchMove(at + QPointF(2, 1));
        touchUp(at + QPointF(2, 1));
        advance(kPastFlashMs);
        ASSERT_EQ(heard.size(), 3u);
        EXPECT_EQ(heard[0].phase, Phase::Began);
        EXPECT_FALSE(heard[0].key) << "unset before the end";
        EXPECT_EQ(heard[1].phase, Phase::Moved);
        EXPECT_FALSE(heard[1].key);
        EXPECT_EQ(heard[2].phase, Phase::Ended);
        EXPECT_EQ(heard[2].key, label);
        // This flag is how a listener tells that the input is finished. CANCEL is reported in the
        // same way but leaves it false.
        EXPECT_EQ(heard[2].inputCompleted, label == "OK");
        EXPECT_EQ(heard[2].textThen, "ok") << "neither changes the text";
    }
    EXPECT_TRUE(kb->displayGroup()->isVisible()) << "the keyboard never closes itself";
}

TEST_F(KeyboardTest, aKeyKeepsItsTouchAndActsWhereverTheTouchEnds)
{
    auto kb = listening();
    kb->drawKeyBoard(onscreenKeyboard::letters_small);
    // Both points are taken before the touch. The touch begins on q and ends over m, and q alone
    // must act, since a key holds its touch from beginning to end.
    const QPointF q = centreOf(kb->keyLabelled("q")->face);
    const QPointF m = centreOf(kb->keyLabelled("m")->face);
    drag(q, m);
    advance(kPastFlashMs);
    EXPECT_EQ(kb->getText(), "q");
    EXPECT_EQ(endKeys(), QStringList({"q"}));
}

TEST_F(KeyboardTest, lengthLimitStopsOnlyAtExactlyTheLimitAndTheKeyIsStillReported)
{
    auto kb = listening({{"MAX_TEXT_SIZE", 3}});
    kb->drawKeyBoard(onscreenKeyboard::signs);
    kb->drawKeyBoard(onscreenKeyboard::letters_small);
    // The fourth key is reported although its character is not added, so a listener can't take a
    // report as proof that the text grew.
    type(*kb, {"a", "b", "c", "d"});
    EXPECT_EQ(kb->getText(), "abc");
    EXPECT_EQ(endKeys(), QStringList({"a", "b", "c", "d"}));

    kb->drawKeyBoard(onscreenKeyboard::signs);
    type(*kb, {"ENTER"});
    EXPECT_EQ(kb->getText(), "abc") << "ENTER keeps the limit too";

    // Six characters against a limit of three. The limit blocks a key only when the length equals
    // it, so a text that is already longer still grows by the next key.
    kb->setText("longer");
    EXPECT_EQ(kb->getText(), "longer") << "setText is not cut";
    kb->drawKeyBoard(onscreenKeyboard::letters_small);
    type(*kb, {"x"});
    EXPECT_EQ(kb->getText(), "longerx") << "beyond the limit keys still append";

    kb->setText(QString::fromUtf8("a\xF0\x9F\x8D\x94")); // two characters, three UTF-16 units
    // The text holds two characters, so b still fits as the third and c is blocked. A count of
    // UTF-16 units would have reached three before b and blocked it.
    type(*kb, {"b", "c"});
    EXPECT_EQ(kb->getText(), QString::fromUtf8("a\xF0\x9F\x8D\x94" "b"));
    // The first DEL takes b and the second takes both units of the pair; removing one unit would
    // leave half a character behind.
    type(*kb, {"DEL", "DEL"});
    EXPECT_EQ(kb->getText(), "a") << "DEL removes characters, not halves of them";
}

TEST_F(KeyboardTest, withoutAListenerKeysStillTypeAndChangeLayoutsAndAnEmptyListenerIsIgnored)
{
    ConsoleCapture console;
    auto kb = onscreenKeyboard::newKeyboard();
    kb->drawKeyBoard(onscreenKeyboard::letters_small);
    type(*kb, {"a", "SHIFT", "B", "OK"});
    EXPECT_EQ(kb->getText(), "aB");
    EXPECT_EQ(kb->currentKeyboardMode(), onscreenKeyboard::letters_large);
    // With no listener set, the step that calls it must not run at all.
    EXPECT_FALSE(console.has("userListenerCaller"));

    int calls = 0;
    kb->setListener([&calls](const KeyEvent &e) { calls += e.phase == Phase::Ended; });
    // An empty function is not stored in place of the listener, so the one set before it still
    // counts the end of the next key.
    kb->setListener({});
    type(*kb, {"C"});
    EXPECT_EQ(calls, 1) << "the first listener stays";
}

TEST_F(KeyboardTest, consoleLinesNameTheHandlersAndNeverEchoATypedCharacter)
{
    auto kb = listening();
    kb->drawKeyBoard(onscreenKeyboard::letters_small);
    // Opened after the drawing, so that the counts cover only the typed keys.
    ConsoleCapture console;
    type(*kb, {"s", "e", "DEL", "CANCEL", "OK"});
    EXPECT_EQ(console.count("keyboard > textUpdater"), 2);
    EXPECT_EQ(console.count("DEL pressed"), 1);
    EXPECT_EQ(console.count("Keyboard: CANCEL input"), 1);
    EXPECT_EQ(console.count("Keyboard: OK input"), 1);
    // The two letters and DEL call the listener once each, at the end of the touch. CANCEL and OK
    // call it at the beginning and at the end, and a tap has no move between them, which makes 3 +
    // 4 = 7.
    EXPECT_EQ(console.count("keyboard > userListenerCaller"), 3 + 2 * 2) << "CANCEL and OK: began and ended";
    EXPECT_TRUE(console.has("event.key: \tCANCEL"));
    EXPECT_TRUE(console.has("event.key: \tOK"));
    // The two typed letters appear as an asterisk, so what a person types can't be read from the
    // console. CANCEL and OK keep their names.
    EXPECT_EQ(console.count("event.key: \t*"), 2);
    for (const QString &line : console.lines())
        EXPECT_FALSE(line.contains("event.key: \ts") || line.contains("event.key: \te")) << line.toStdString();
}

TEST_F(KeyboardTest, lettersLayoutWritesItsTraceLineUnderTheInputDeviceModule)
{
    LogCapture log;
    auto kb = onscreenKeyboard::newKeyboard();
    kb->drawKeyBoard(onscreenKeyboard::numbers);
    // The numbers layout writes no such line, so the one found afterwards comes from the letters
    // layout.
    EXPECT_FALSE(log.log().contains("drawLetterKeyboard"));
    kb->drawKeyBoard(onscreenKeyboard::letters_large);
    EXPECT_TRUE(log.log().contains("[INPUTDEVICE] drawLetterKeyboard"));
    EXPECT_TRUE(log.log().contains(">> Entering..."));
}

// -- the digit row setting and the switches --

TEST_F(KeyboardTest, anExplicitDigitRowFlagHoldsForEveryLaterKeyboardOfTheProcess)
{
    // The first explicit flag is kept in the globals and wins over later ones. Destroying the
    // keyboard that set it doesn't clear it; only the reset of the globals does.
    auto first = onscreenKeyboard::newKeyboard();
    first->drawKeyBoard(onscreenKeyboard::letters_small, true);
    first->destroy();

    auto second = onscreenKeyboard::newKeyboard();
    second->drawKeyBoard(onscreenKeyboard::letters_small, false);
    EXPECT_NE(second->keyLabelled("1"), nullptr) << "the stored setting wins over the flag asked";
    second->drawKeyBoard(onscreenKeyboard::letters_large);
    EXPECT_NE(second->keyLabelled("1"), nullptr);

    resetGlobals(); // a new process
    auto third = onscreenKeyboard::newKeyboard();
    third->drawKeyBoard(onscreenKeyboard::letters_small, false);
    EXPECT_EQ(third->keyLabelled("1"), nullptr);
    third->drawKeyBoard(onscreenKeyboard::letters_small, true);
    EXPECT_EQ(third->keyLabelled("1"), nullptr) << "false, once stored, holds too";
}

TEST_F(KeyboardTest, suppressedChangeAndSpaceKeysLeaveTheirPlacesEmpty)
{
    auto kb = onscreenKeyboard::newKeyboard({{"SUPPRESSCHANGEKEYBOARD", true}, {"SUPPRESSSPACEKEY", true}});
    const QStringList changeKeys{"123...", "?!(...", "abc..."};
    // The layouts by number: small letters, capitals, numbers and signs.
    for (int layout : {1, 2, 3, 4}) {
        SCOPED_TRACE(layout);
        kb->drawKeyBoard(layout);
        for (const QString &c : changeKeys)
            EXPECT_EQ(kb->keyLabelled(c), nullptr) << c.toStdString();
    }
    kb->drawKeyBoard(onscreenKeyboard::numbers);
    EXPECT_EQ(kb->keyLabelled(kPadSpace), nullptr);
    // DEL and 0 share a column, so equal x values show that the keys around an empty place have
    // not moved up to fill it.
    EXPECT_NEAR(kb->keyLabelled("DEL")->pos().x(), kb->keyLabelled("0")->pos().x(), 1e-9)
        << "the other keys keep their places";
    kb->drawKeyBoard(onscreenKeyboard::signs);
    EXPECT_EQ(kb->keyLabelled(kPadSpace), nullptr);
    kb->drawKeyBoard(onscreenKeyboard::letters_small);
    // SUPPRESSSPACEKEY acts on the two pads only.
    EXPECT_NE(kb->keyLabelled(kSpace), nullptr) << "the letters layout keeps its space key";
    type(*kb, {"SHIFT"});
    EXPECT_EQ(kb->currentKeyboardMode(), onscreenKeyboard::letters_large) << "SHIFT still works";
}

TEST_F(KeyboardTest, aLayoutNumberThatNamesNoLayoutLeavesTheKeyboardEmpty)
{
    auto kb = onscreenKeyboard::newKeyboard();
    kb->drawKeyBoard(onscreenKeyboard::signs);
    // The old layout is taken down before the number is looked at, so an unknown number leaves
    // nothing on the screen, not the layout before it.
    kb->drawKeyBoard(7);
    flushDeletes();
    EXPECT_EQ(kb->displayGroup()->childItems().size(), 0);
    EXPECT_EQ(kb->bg(), nullptr);
}

// -- showing, hiding, orientation, destruction --

TEST_F(KeyboardTest, hiddenKeysTakeNoTouchesAndShowingBringsThemBack)
{
    // Stands for the screen below the keyboard. Its handler returns true and counts the touches
    // that the keyboard lets through.
    auto *behind = sceneMan::newBackground();
    behind->setParentItem(plat::stage().screenLayer());
    int screenTouches = 0;
    behind->onTouch = [&screenTouches](const plat::TouchEvent &e) {
        screenTouches += e.phase == Phase::Ended;
        return true;
    };
    auto kb = listening();
    kb->drawKeyBoard(onscreenKeyboard::letters_small);
    // Taken once and used for each tap, because hiding and showing leave the keys where they are.
    const QPointF a = centreOf(kb->keyLabelled("a")->face);
    kb->hide();
    tap(a);
    advance(kPastFlashMs);
    EXPECT_EQ(kb->getText(), "");
    // Hidden keys must not block the screen, so the touch passes through the whole keyboard, its
    // background included.
    EXPECT_EQ(screenTouches, 1) << "the touch reaches the screen below";
    kb->show();
    tap(a);
    advance(kPastFlashMs);
    EXPECT_EQ(kb->getText(), "a");
    EXPECT_EQ(screenTouches, 1);

    // Drawing resets the hidden state, so a caller needn't call show() after a new drawKeyBoard.
    kb->hide();
    kb->drawKeyBoard(onscreenKeyboard::letters_small);
    EXPECT_EQ(kb->displayGroup()->opacity(), 1) << "a later drawing shows the keyboard again";
}

TEST_F(KeyboardTest, theBackgroundSwallowsTouchesBetweenTheKeys)
{
    auto *behind = sceneMan::newBackground();
    behind->setParentItem(plat::stage().screenLayer());
    int screenTouches = 0;
    behind->onTouch = [&screenTouches](const plat::TouchEvent &) {
        ++screenTouches;
        return true;
    };
    auto kb = listening();
    kb->drawKeyBoard(onscreenKeyboard::letters_small);
    ConsoleCapture console;
    const QRectF q = kb->keyLabelled("q")->face->sceneBoundingRect();
    // Half of the default gap of five units, so the point lies between two keys. The background
    // has to take the touch, or a near miss would act on the screen below.
    tap(QPointF(q.right() + 2.5, q.center().y())); // in the gap after q
    EXPECT_EQ(console.count("Keyboard BG swallowing Touches!"), 1);
    EXPECT_EQ(screenTouches, 0);
    EXPECT_TRUE(heard.empty());
}

TEST_F(KeyboardTest, aKeyFlashesWhenTouchedAndReturnsToItsAlphaOverAQuarterSecond)
{
    struct Row {
        double alpha;
        double flash;
    };
    // The flash goes to the far side of the key's own alpha: 0.6 and 1.0 drop to 0, while 0.5
    // jumps to 1. A key always changes visibly that way, whatever ALPHA is set to.
    for (const Row &row : {Row{0.6, 0}, Row{0.5, 1}, Row{1.0, 0}}) {
        SCOPED_TRACE(row.alpha);
        auto kb = onscreenKeyboard::newKeyboard({{"ALPHA", row.alpha}});
        kb->drawKeyBoard(onscreenKeyboard::numbers);
        Key *key = kb->keyLabelled("5");
        EXPECT_DOUBLE_EQ(key->opacity(), row.alpha);
        touchDown(centreOf(key->face));
        EXPECT_DOUBLE_EQ(key->opacity(), row.flash);
        touchUp(centreOf(key->face));
        advance(120);
        // Part of the way through the return. Only a difference from the flash value is asked for,
        // so the course of the fade is left open.
        EXPECT_GT(std::abs(key->opacity() - row.flash), 0.0);
        // 320 ms in all since the release, beyond the quarter second.
        advance(200);
        EXPECT_DOUBLE_EQ(key->opacity(), row.alpha);
        EXPECT_EQ(kb->getText(), "5");
    }
}

TEST_F(KeyboardTest, orientationChangeRedrawsTheLayoutUnlessIgnoredAndNeverAfterDestroy)
{
    // One keyboard that follows the change, one told to ignore it and one never drawn, all alive
    // when the same event arrives.
    auto follows = onscreenKeyboard::newKeyboard();
    auto ignores = onscreenKeyboard::newKeyboard({{"IGNORE_ORIENTATION_CHANGES", true}});
    auto undrawn = onscreenKeyboard::newKeyboard();
    follows->drawKeyBoard(onscreenKeyboard::signs);
    ignores->drawKeyBoard(onscreenKeyboard::numbers);
    // A QPointer turns null when its group is deleted, which tells a new drawing from one that was
    // merely kept.
    QPointer<plat::Group> followsBefore = follows->displayGroup();
    QPointer<plat::Group> ignoresBefore = ignores->displayGroup();

    // The size changes before the event is sent, because the redraw measures the content area at
    // that moment.
    plat::stage().setContentSize(320, 480);
    plat::input().dispatchSystem({"orientation"});
    flushDeletes();
    EXPECT_TRUE(followsBefore.isNull()) << "redrawn";
    EXPECT_EQ(follows->currentKeyboardMode(), onscreenKeyboard::signs);
    // Eight keys and seven gaps of five units across 320: (320 - 35) / 8 = 35.625.
    EXPECT_NEAR(follows->keyLabelled("!")->face->rect().width(), (320 - 7 * 5) / 8.0, 1e-9) << "for the new size";
    EXPECT_EQ(ignores->displayGroup(), ignoresBefore.data());
    EXPECT_EQ(undrawn->currentKeyboardMode(), onscreenKeyboard::letters_small) << "small letters when none was drawn";

    // A second orientation event follows. A destroyed keyboard that still listened for it would
    // draw itself again.
    follows->destroy();
    flushDeletes();
    plat::input().dispatchSystem({"orientation"});
    flushDeletes();
    EXPECT_EQ(follows->displayGroup(), nullptr) << "a destroyed keyboard stays gone";
    EXPECT_EQ(follows->keyLabelled("!"), nullptr);
}

TEST_F(KeyboardTest, theListenerMayDestroyTheKeyboardOnOk)
{
    std::unique_ptr<OnScreenKeyboard> kb = onscreenKeyboard::newKeyboard();
    QString stored;
    // Captures kb by reference and resets it from within the keyboard's own call, so the keyboard
    // must not use its members once the listener has returned. The text is read first, as it goes
    // with the keyboard.
    kb->setListener([&](const KeyEvent &e) {
        if (e.phase == Phase::Ended && e.key == QString("OK")) {
            stored = kb->getText();
            kb.reset();
        }
    });
    kb->drawKeyBoard(onscreenKeyboard::numbers);
    QPointer<plat::Group> drawing = kb->displayGroup();
    type(*kb, {"4", "2"});
    tap(centreOf(kb->keyLabelled("OK")->face));
    advance(kPastFlashMs);
    EXPECT_EQ(stored, "42");
    EXPECT_EQ(kb, nullptr);
    // The drawing may wait for the next flush of deletions, but it must not be seen any more.
    ASSERT_TRUE(drawing.isNull() || !drawing->isVisible());
    flushDeletes();
    EXPECT_TRUE(drawing.isNull());
    EXPECT_FALSE(stageShowsText("OK"));
}

// -- sizes from the content area --

namespace {

struct SizeCase {
    const char *name;
    QSizeF content;
    int layout;
    bool numberRow;
};

// GoogleTest finds this by the type of its argument and prints the name for a failing case;
// without it the parameter would appear as raw bytes.
void PrintTo(const SizeCase &c, std::ostream *os)
{
    *os << c.name;
}

class KeyboardSizeTest : public KeyboardTest, public ::testing::WithParamInterface<SizeCase> {};

} // namespace

TEST_P(KeyboardSizeTest, keysFillTheContentWidthAndEndOneGapAboveTheBottomWithoutOverlapping)
{
    const SizeCase c = GetParam();
    // Set before the keyboard is made, since the default top of the keys, a third of the height,
    // is worked out then.
    plat::stage().setContentSize(c.content.width(), c.content.height());
    auto kb = onscreenKeyboard::newKeyboard();
    EXPECT_NEAR(kb->fields().startY, c.content.height() / 3, 1e-9);
    kb->drawKeyBoard(c.layout, c.numberRow);

    const double W = c.content.width();
    const double H = c.content.height();
    const double s = 5;
    // Keys in a full row: three on the number pad, eight among the signs, ten among the letters.
    const int n = c.layout == onscreenKeyboard::numbers ? 3 : c.layout == onscreenKeyboard::signs ? 8 : 10;
    const int rows = c.layout == onscreenKeyboard::numbers || c.layout == onscreenKeyboard::signs ? 5 : (c.numberRow ? 5 : 4);
    // The width less the gaps between the keys: 470 / 3 on the number pad and 445 / 8 = 55.625 for
    // the signs when the content is 480 wide.
    const double exactW = (W - (n - 1) * s) / n;
    // The lower two thirds of the height, less one gap for each row, the last of which stays free
    // below the keys. Four rows on 320 give (320 - 106.67 - 20) / 4 = 48.33.
    const double h = (H - H / 3 - rows * s) / rows;

    std::vector<Key *> keys;
    for (QGraphicsItem *child : kb->displayGroup()->childItems())
        if (auto *k = dynamic_cast<Key *>(child))
            keys.push_back(k);
    ASSERT_FALSE(keys.empty());
    double right = 0;
    for (Key *k : keys) {
        // The face's own rectangle moved to the key's place. The scene bounding rectangle would
        // add the outline, half a unit on each side, and spoil the exact comparison.
        const QRectF r = k->face->rect().translated(k->pos());
        SCOPED_TRACE(k->label->text().toStdString());
        EXPECT_NEAR(r.height(), h, 1e-9);
        EXPECT_GE(r.left(), -1e-9);
        EXPECT_LE(r.right(), W + 1e-9) << "no key reaches past the content area";
        EXPECT_LE(r.bottom(), H - s + 1e-9);
        right = std::max(right, r.right());
        EXPECT_LE(k->label->width(), r.width() + 1e-9) << "the label fits its key";
        EXPECT_LE(k->label->width(), r.height() + 1e-9);
        for (Key *other : keys) {
            if (other != k) {
                EXPECT_FALSE(r.intersects(other->face->rect().translated(other->pos())))
                    << "overlaps " << other->label->text().toStdString();
            }
        }
    }
    const double firstTop = H / 3;
    const double lastBottom = firstTop + rows * h + (rows - 1) * s;
    EXPECT_NEAR(lastBottom, H - s, 1e-9);
    // Allows for the rounding of letter keys: ten of 43 and nine gaps reach 475 on a width of 480,
    // just above the bound of 474.
    EXPECT_GT(right, W - s - 1) << "the rows reach across the content width";

    const QRectF bg = kb->bg()->rect();
    EXPECT_NEAR(bg.top(), firstTop - s, 1e-9);
    EXPECT_NEAR(bg.bottom(), H - s, 1e-9);
    // The background begins one gap outside the keys, beyond the left edge of the content area.
    EXPECT_NEAR(bg.left(), -s, 1e-9);

    // The key in the top left corner, whose label depends on the layout and on the digit row.
    Key *first = kb->keyLabelled(c.layout == onscreenKeyboard::numbers ? "7" : c.layout == onscreenKeyboard::signs ? "!" : c.numberRow ? "1" : c.layout == 1 ? "q" : "Q");
    ASSERT_NE(first, nullptr);
    const double w = first->face->rect().width();
    // Only the ten-column layouts use whole units. Portrait gives (320 - 45) / 10 = 27.5 and so
    // 27, as 28 would run past the edge; the pads keep the exact fraction.
    if (n == 10) {
        EXPECT_EQ(w, std::floor(w)) << "whole-unit letter keys";
        EXPECT_LE(std::abs(w - exactW), 1.0);
    } else {
        EXPECT_NEAR(w, exactW, 1e-9);
    }
    EXPECT_NEAR(first->pos().y(), firstTop, 1e-9);
}

// Each layout in both orientations, and the letters with and without the digit row, since that row
// adds a fifth one and makes the others lower.
INSTANTIATE_TEST_SUITE_P(
    PortraitAndLandscape, KeyboardSizeTest,
    ::testing::Values(SizeCase{"landscapeLetters", {480, 320}, 1, false},
                      SizeCase{"landscapeLettersWithDigits", {480, 320}, 2, true},
                      SizeCase{"landscapeNumbers", {480, 320}, 3, false},
                      SizeCase{"landscapeSigns", {480, 320}, 4, false},
                      SizeCase{"portraitLetters", {320, 480}, 2, false},
                      SizeCase{"portraitLettersWithDigits", {320, 480}, 1, true},
                      SizeCase{"portraitNumbers", {320, 480}, 3, false},
                      SizeCase{"portraitSigns", {320, 480}, 4, false}),
    [](const ::testing::TestParamInfo<SizeCase> &row) { return std::string(row.param.name); });

TEST_F(KeyboardTest, letterKeysSitWhereTheirRowsSayInLandscape)
{
    // 480 wide: w = (480 - 45) / 10 = 43.5, rounded down to 43 so that the
    // row stays inside the content area; h = (320 - 320 / 3 - 20) / 4.
    auto kb = onscreenKeyboard::newKeyboard();
    kb->drawKeyBoard(onscreenKeyboard::letters_small);
    const double w = 43;
    const double s = 5;
    const double h = (320 - 320.0 / 3 - 20) / 4;
    const double top = 320.0 / 3;
    struct Row {
        const char *label;
        double x;
        double width;
        int row;
    };
    // Adding 0.5 before floor rounds to the nearest whole unit: a sits at 27 instead of 26.5 and z
    // at 75 instead of 74.5. SHIFT, DEL and the bottom row keep their exact fractions.
    const std::vector<Row> rows = {
        {"q", 0, w, 0},
        {"p", 9 * (w + s), w, 0},
        {"a", std::floor(w / 2 + s + 0.5), w, 1},
        {"l", std::floor(w / 2 + s + 8 * (w + s) + 0.5), w, 1},
        {"SHIFT", 0, 1.5 * w + s, 2},
        {"z", std::floor(1.5 * w + 2 * s + 0.5), w, 2},
        {"DEL", 8.5 * w + 9 * s, 1.5 * w, 2},
        {"123...", 0, 1.5 * w + s, 3},
        {"CANCEL", 6.5 * w + 7 * s, 2 * w + s, 3},
        {"OK", 8.5 * w + 9 * s, 1.5 * w, 3},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.label);
        Key *k = kb->keyLabelled(r.label);
        ASSERT_NE(k, nullptr);
        EXPECT_NEAR(k->pos().x(), r.x, 1e-9);
        EXPECT_NEAR(k->pos().y(), top + r.row * (h + s), 1e-9);
        EXPECT_NEAR(k->face->rect().width(), r.width, 1e-9);
    }
    Key *space = kb->keyLabelled(kSpace);
    EXPECT_NEAR(space->pos().x(), 1.5 * w + 2 * s, 1e-9);
    // Five keys and the four gaps between them, 235 units. The space key ends at 309.5, one gap
    // before CANCEL at 314.5.
    EXPECT_NEAR(space->face->rect().width(), 5 * w + 4 * s, 1e-9);
    // Ten keys with their gaps and one more gap on either side, 490 units, so the background
    // reaches past both edges of the 480.
    EXPECT_NEAR(kb->bg()->rect().width(), (w + s) * 10 + 2 * s, 1e-9);
}

TEST_F(KeyboardTest, numberPadOkEndsUnderTheRightEdgeOfTheKeysAbove)
{
    auto kb = onscreenKeyboard::newKeyboard({{"START_X_num", 72}, {"START_Y_num", 192}, {"KEY_SPACE", 2}});
    kb->drawKeyBoard(onscreenKeyboard::numbers);
    // The left margin of 72 is taken off on both sides, then two gaps of 2: 332 / 3 = 110.67.
    const double w = (480 - 2 * 72 - 2 * 2) / 3.0;
    const QRectF nine = kb->keyLabelled("9")->face->sceneBoundingRect();
    const QRectF ok = kb->keyLabelled("OK")->face->rect().translated(kb->keyLabelled("OK")->pos());
    EXPECT_NEAR(kb->keyLabelled("7")->pos().x(), 72, 1e-9);
    EXPECT_NEAR(kb->keyLabelled("7")->pos().y(), 192, 1e-9);
    // OK takes the right half of the third column, less a gap: from 354.67 to 408, the right edge
    // of that column.
    EXPECT_NEAR(ok.left(), 72 + 2.5 * w + 3 * 2, 1e-9);
    EXPECT_NEAR(ok.right(), 72 + 3 * w + 2 * 2, 1e-9);
    EXPECT_NEAR(ok.right(), nine.right() - 0.5, 1e-9); // the outline is half a unit outside the face
    EXPECT_NEAR(kb->keyLabelled("0")->pos().x(), 72 + w + 2, 1e-9) << "0 under 2";
}

// -- what a person sees --

namespace {

class KeyboardRenderTest : public KeyboardTest, public ::testing::WithParamInterface<QSize> {};

} // namespace

TEST_P(KeyboardRenderTest, everyLayoutIsDrawnLegiblyOverTheScreen)
{
    const QSize window = GetParam();
    plat::stage().setWindowSize(window);
    auto *behind = sceneMan::newBackground();
    behind->setParentItem(plat::stage().screenLayer());
    // A blue far from the keyboard's grey, so a colour probe can tell the screen from the
    // background and the keys.
    behind->setFill(QColor(20, 60, 110));
    struct Shot {
        const char *name;
        int layout;
        bool numberRow;
        QString probe; // a key whose face is checked
    };
    const std::vector<Shot> shots = {
        {"letters", onscreenKeyboard::letters_small, false, "g"},
        {"letters-digits", onscreenKeyboard::letters_small, true, "5"},
        {"numbers", onscreenKeyboard::numbers, false, "5"},
        {"signs", onscreenKeyboard::signs, false, "#"},
    };
    for (const Shot &shot : shots) {
        SCOPED_TRACE(shot.name);
        // Each shot passes an explicit flag and the first one stored would win. Without the reset
        // the false of the first shot would hide the digit row in the second.
        G.onScreenKeyboard.reset(); // each picture starts with the digit row setting unset
        auto kb = onscreenKeyboard::newKeyboard();
        kb->drawKeyBoard(shot.layout, shot.numberRow);
        const QImage img = renderStage(window);
        const QString name = QString("keyboard-%1-%2x%3").arg(shot.name).arg(window.width()).arg(window.height());
        const QString path = saveScreen(img, name);
        // The path is printed so that a person can open the picture and judge what the probes
        // can't.
        std::printf("%s\n", qPrintable(path));

        // The screen shows above the keyboard; the background behind the
        // keys is opaque 20 % grey; a key's face, in the gap-free middle
        // between its label and its edge, is the key grey over it.
        EXPECT_TRUE(near(colourAtContent(img, {240, 20}), QColor(20, 60, 110), 3));
        const QRectF k = kb->keyLabelled(shot.probe)->face->sceneBoundingRect();
        // Three units in from the corner, clear of the label and the outline. The key's grey at
        // alpha 0.6 over the same grey is 0.6 * 51 + 0.4 * 51 = 51, so face and gap are expected
        // to match.
        EXPECT_TRUE(near(colourAtContent(img, {k.left() + 3, k.bottom() - 3}), QColor(51, 51, 51), 4));
        EXPECT_TRUE(near(colourAtContent(img, {k.right() + 2.5, k.center().y()}), QColor(51, 51, 51), 4))
            << "the gap shows the background";
        // The label is drawn: some pixel of its box is much lighter than the face.
        const QRectF label = kb->keyLabelled(shot.probe)->label->sceneBoundingRect();
        // Searches the label's box in quarter units and stops at the first light pixel. The
        // strokes are thin and their place depends on the font, so a single fixed point could miss
        // them.
        bool light = false;
        for (double x = label.left(); x < label.right() && !light; x += 0.25)
            for (double y = label.top(); y < label.bottom() && !light; y += 0.25)
                light = colourAtContent(img, {x, y}).lightness() > 140;
        EXPECT_TRUE(light) << "the label shows";
        // Taken down before the next shot, so that its keys don't show in the next picture.
        kb->destroy();
        flushDeletes();
    }
}

// Neither window has the 3:2 shape of the content, which is why the probes are given in content
// units. The names are built from letters and digits, as GoogleTest asks of a parameter's name.
INSTANTIATE_TEST_SUITE_P(Windows, KeyboardRenderTest, ::testing::Values(QSize(1920, 1080), QSize(1280, 1024)),
                         [](const ::testing::TestParamInfo<QSize> &row) {
                             return "w" + std::to_string(row.param.width()) + "x" + std::to_string(row.param.height());
                         });
