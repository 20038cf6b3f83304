/*
 * Puts alerts and number pads on a test stage, works them with taps and checks both what appears
 * and what the caller's function receives. DialogTest finds buttons and keys by item name, so a
 * changed name or label shows up as a missing item. requestInto ties a number request to an
 * Answer, which counts the calls and keeps their values. A tap hides an alert at once, but the
 * object goes only at flushDeletes, which has to run before a test expects a null pointer. The
 * stage and the global G are shared by the helpers and the code under test.
 */
#include "globals.h"
#include "modules/dialogs.h"
#include "modules/language.h"
#include "platform/display.h"
#include "platform/stage.h"
#include "scenes/sceneManager.h"
#include "scenetouch.h"
#include "support/fixture.h"

#include <QGraphicsScene>

using namespace plvtest;

namespace {

// The helpers are static because they keep nothing themselves: they read the current stage,
// language and log at each call. An item pointer they return should not be used after a tap that
// may close its dialog.
class DialogTest : public PlatformTest {
protected:
    DialogTest() = default;
    // Lets a derived fixture run the same helpers on a display of another size.
    explicit DialogTest(Needs needs) : PlatformTest(std::move(needs)) {}

    static QGraphicsItem *button(const QString &label) { return itemNamed("Alert Button " + label); }
    static QGraphicsItem *key(const QString &label) { return itemNamed("Number Pad Key " + label); }
    // The pad names its keys after the texts of the language table, so the lookups take the labels
    // from there too and hold in whatever language is set.
    static QString ok() { return language::text(161); }
    static QString esc() { return language::text(162); }

    // Presses the keys in turn; every key is looked up afresh, as a person
    // would find it on the screen.
    static void pressKeys(const QStringList &keys)
    {
        // A failed ASSERT leaves only this helper, not the calling test, so the caller still has
        // to check the outcome. Deletions are flushed after every tap: when one pad closes and
        // another opens, both have keys of the same names, and the next lookup must not meet the
        // old ones.
        for (const QString &k : keys) {
            QGraphicsItem *item = key(k);
            ASSERT_NE(item, nullptr) << k.toStdString();
            tap(centreOf(item));
            flushDeletes();
        }
    }

    static bool logged(const QString &text)
    {
        for (const QString &entry : G.PTDEBUGLOG)
            if (entry.contains(text))
                return true;
        return false;
    }
};

// The calls are counted beside the values because an invalid QVariant is a proper answer too: with
// allowedNil an empty entry answers QVariant(), which looks the same as no answer at all.
struct Answer {
    int calls = 0;
    QVariant value;
    QVariant arg1;
    QVariant arg2;
};

// The function stored in the request writes through the plain pointer, so the Answer must outlive
// the pad.
dlgs::NumberRequest requestInto(Answer *a)
{
    dlgs::NumberRequest r;
    r.titleString = "Enter Pass Code";
    r.returnDetails.functionToCall = [a](const QVariant &v, const QVariant &x, const QVariant &y) {
        ++a->calls;
        a->value = v;
        a->arg1 = x;
        a->arg2 = y;
    };
    return r;
}

} // namespace

TEST_F(DialogTest, emptyAlertParamsShowTheDefaultsAndOneOkButton)
{
    // QPointer becomes null by itself when the dialog is deleted, which lets the end of the test
    // tell a hidden dialog from a deleted one.
    QPointer<plat::Group> dialog = dlgs::showAlert();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(stageShowsText("Error"));
    EXPECT_TRUE(stageShowsText("UNDEFINED"));
    EXPECT_TRUE(logged("ALERTED USER: Error"));
    EXPECT_TRUE(logged("Alerted User:  UNDEFINED"));
    QGraphicsItem *only = button(language::text(124));
    ASSERT_NE(only, nullptr);
    // The row is 20 units narrower than the dialog, and the bounding rectangle adds 2, one on each
    // side. With a dialog width of 280, for example, the expected value is 262.
    EXPECT_NEAR(only->sceneBoundingRect().width(), G.dialogWidth - 20 + 2, 0.01) << "one button fills the row";

    tap(centreOf(only));
    EXPECT_FALSE(dialog->isVisible());
    flushDeletes();
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(DialogTest, twoButtonsShareTheRowAndTheRightOneAnswersIndexTwoAfterTheDialogHasGone)
{
    // Declared ahead of the call because the handler reads it by reference at the time of the tap,
    // when it already holds the dialog that Alert returned.
    QPointer<plat::Group> dialog;
    std::vector<dlgs::AlertEvent> answers;
    bool goneBeforeAnswer = false;
    // A screen behind the dialog, so that the picture shows the overlay.
    sceneMan::newBackground()->setParentItem(plat::stage().screenLayer());
    dialog = dlgs::Alert(
        [&](const dlgs::AlertEvent &e) {
            answers.push_back(e);
            goneBeforeAnswer = !dialog || !dialog->isVisible();
        },
        "Delete Orders", "All tickets will be cleared.", {"OK", "CANCEL"});

    // The button passed as "OK" is found under language text 124, whereas "CANCEL" is found under
    // the label as passed.
    QGraphicsItem *left = button(language::text(124));
    QGraphicsItem *right = button("CANCEL");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    const QRectF l = left->sceneBoundingRect();
    const QRectF r = right->sceneBoundingRect();
    EXPECT_NEAR(l.width(), r.width(), 0.01);
    // Each button has half the row: with a dialog width of 280 that is 130, and 132 for its
    // bounding rectangle.
    EXPECT_NEAR(l.width() - 2, (G.dialogWidth - 20) / 2, 0.01);
    EXPECT_LT(l.center().x(), r.center().x());
    EXPECT_NEAR(l.center().y(), r.center().y(), 0.01);
    EXPECT_NEAR(r.bottom() - 1, G.dialogY + G.dialogHeight / 2 - 13.5, 0.01);

    saveScreen(renderStage(QSize(640, 960)), "alert-two-buttons");
    const QImage shot = renderStage(QSize(320, 480));
    // dialogX and dialogY are the centre of the box, so a point 20 above it is inside, while (3,
    // 3) lies in the corner of the screen, where only the overlay covers it.
    EXPECT_TRUE(near(colourAtContent(shot, {G.dialogX, G.dialogY - 20}), QColor(55, 55, 55), 3)) << "the box";
    EXPECT_TRUE(near(colourAtContent(shot, {3, 3}), QColor(92, 92, 92), 3)) << "the screen, darkened by the overlay";

    tap(centreOf(right));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].action, "clicked");
    // "CANCEL" is the second label and answers 2, so the indexes count from 1.
    EXPECT_EQ(answers[0].index, 2);
    EXPECT_TRUE(goneBeforeAnswer);
}

TEST_F(DialogTest, overlayTakesTouchesMeantForTheScreenBelow)
{
    int screenTouches = 0;
    // The button covers the point (5, 5), which is outside the alert's box, and would count the
    // tap if the overlay let it through.
    auto *screenButton = new plat::RectItem(0, 0, 320, 480, plat::stage().screenLayer());
    screenButton->onTouch = [&](const plat::TouchEvent &) {
        ++screenTouches;
        return true;
    };
    dlgs::Alert({}, "Title", "Message", {"OK"});
    tap(QPointF(5, 5));
    EXPECT_EQ(screenTouches, 0);
}

TEST_F(DialogTest, answeringTheUpperOfTwoAlertsLeavesTheLowerInPlace)
{
    std::vector<int> answered;
    QPointer<plat::Group> lower = dlgs::Alert([&](const dlgs::AlertEvent &) { answered.push_back(1); }, "First",
                                              "Lower", {"Lower OK"});
    QPointer<plat::Group> upper = dlgs::Alert([&](const dlgs::AlertEvent &) { answered.push_back(2); }, "Second",
                                              "Upper", {"Upper OK"});
    // Both buttons lie at the same place: only the upper one can be reached.
    tap(centreOf(button("Upper OK")));
    flushDeletes();
    // The numbers are recorded in the order of the answers, so {2} shows that the upper alert
    // answered and also that the lower one did not.
    EXPECT_EQ(answered, std::vector<int>{2});
    EXPECT_TRUE(upper.isNull());
    ASSERT_TRUE(lower);
    EXPECT_TRUE(lower->isVisible());
    tap(centreOf(button("Lower OK")));
    EXPECT_EQ(answered, (std::vector<int>{2, 1}));
}

TEST_F(DialogTest, numberPadAnswers)
{
    // Every row opens a pad of its own: tweak changes the prepared request, the keys are pressed
    // in turn and the answer is compared with expected.
    struct Row {
        const char *edge;
        QStringList keys;
        std::function<void(dlgs::NumberRequest &)> tweak;
        QVariant expected;
    };
    const auto none = [](dlgs::NumberRequest &) {};
    // The entry builds up digit by digit: "1" followed by the key 7 gives 17, and 0042 stays
    // "0042" as a pass code but becomes 42 as a number. It takes eight digits at most. A minimum
    // is applied to the answer, so 5 with a minimum of 10 gives 10. ESC empties a filled entry and
    // aborts on an empty one, with -1 unless returnOnAbort holds another value.
    const Row rows[] = {
        {"emptyOkAnswersZero", {ok()}, none, QVariant(qlonglong(0))},
        {"emptyOkWithAllowedNilAnswersNothing", {ok()}, [](dlgs::NumberRequest &r) { r.allowedNil = true; }, QVariant()},
        {"leadingZerosOfANumberAreLost", {"0", "0", "4", "2", ok()}, none, QVariant(qlonglong(42))},
        {"passCodeKeepsTheDigitsAsTyped", {"0", "0", "4", "2", ok()},
         [](dlgs::NumberRequest &r) { r.isPassword = true; }, QVariant(QStringLiteral("0042"))},
        {"ninthDigitIsIgnored", {"1", "2", "3", "4", "5", "6", "7", "8", "9", ok()}, none,
         QVariant(qlonglong(12345678))},
        {"belowMinValueIsRaised", {"5", ok()}, [](dlgs::NumberRequest &r) { r.minValue = 10; }, QVariant(qlonglong(10))},
        {"noMinimumKeepsZero", {"0", ok()}, [](dlgs::NumberRequest &r) { r.minValue.reset(); }, QVariant(qlonglong(0))},
        {"escOnEmptyEntryAborts", {esc()}, none, QVariant(-1)},
        {"escEmptiesThenSecondEscAbortsWithOwnValue", {"1", "2", "3", esc(), esc()},
         [](dlgs::NumberRequest &r) { r.returnOnAbort = 99; }, QVariant(99)},
        {"initialValueIsKept", {"7", ok()}, [](dlgs::NumberRequest &r) { r.intialValue = "1"; }, QVariant(qlonglong(17))},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.edge);
        Answer a;
        dlgs::NumberRequest r = requestInto(&a);
        r.returnDetails.Arg1 = "lock";
        r.returnDetails.Arg2 = 7;
        row.tweak(r);
        dlgs::GetNumber(r);
        pressKeys(row.keys);
        ASSERT_EQ(a.calls, 1);
        EXPECT_EQ(a.value, row.expected) << a.value.toString().toStdString();
        // QVariant can call an int and a qlonglong equal when their numbers agree, so the type is
        // compared separately. Entered numbers arrive as qlonglong, the abort values as the int
        // that was set.
        EXPECT_EQ(a.value.typeId(), row.expected.typeId());
        EXPECT_EQ(a.arg1, QVariant("lock"));
        EXPECT_EQ(a.arg2, QVariant(7));
        EXPECT_EQ(dlgs::openNumberPad(), nullptr);
    }
}

TEST_F(DialogTest, passCodeShowsOneStarPerDigitAndEscClearsThemKeepingThePadOpen)
{
    Answer a;
    dlgs::NumberRequest r = requestInto(&a);
    r.isPassword = true;
    dlgs::GetNumber(r);
    pressKeys({"4", "2", "6"});
    EXPECT_EQ(G.numberPad.field->text(), "***");
    EXPECT_TRUE(stageShowsText("***"));
    saveScreen(renderStage(QSize(640, 960)), "number-pad-pass-code");
    const QRectF box(G.dialogX - G.dialogWidth / 2, G.dialogY - G.dialogHeight / 2, G.dialogWidth, G.dialogHeight);
    for (const QString &k : {QString("1"), QString("0"), esc(), ok()})
        EXPECT_TRUE(box.contains(key(k)->sceneBoundingRect())) << k.toStdString() << " lies inside the box";
    // The entry holds three digits, so this ESC only empties it and calls nothing; a second one
    // would abort.
    pressKeys({esc()});
    EXPECT_EQ(G.numberPad.field->text(), "");
    EXPECT_NE(dlgs::openNumberPad(), nullptr);
    EXPECT_EQ(a.calls, 0);
}

// The display on a full-HD monitor: the visible area reaches far beyond the
// content area, so the dialog is large and so are its keys.
class WideDialogTest : public DialogTest {
protected:
    WideDialogTest() : DialogTest(Needs().content(320, 480).window({1920, 1080}).geometry()) {}
};

TEST_F(WideDialogTest, keysOfALargePadLeaveTheEntryFieldUncovered)
{
    Answer a;
    dlgs::NumberRequest r = requestInto(&a);
    r.isPassword = true;
    dlgs::GetNumber(r);
    pressKeys({"4"});
    saveScreen(renderStage(QSize(1920, 1080)), "number-pad-wide");
    // Ten units below the centre counts as the lower edge of the field. A digit has been entered
    // before, so the field holds a star when it is measured.
    const double fieldBottom = G.numberPad.field->sceneBoundingRect().center().y() + 10;
    for (const QString &k : {QString("1"), QString("2"), QString("3")})
        EXPECT_GT(key(k)->sceneBoundingRect().top(), fieldBottom) << k.toStdString() << " lies below the field";
    const QRectF box(G.dialogX - G.dialogWidth / 2, G.dialogY - G.dialogHeight / 2, G.dialogWidth, G.dialogHeight);
    for (const QString &k : {QString("0"), ok()})
        EXPECT_TRUE(box.contains(key(k)->sceneBoundingRect())) << k.toStdString() << " lies inside the box";
}

TEST_F(DialogTest, resultFunctionMayOpenTheNextPad)
{
    Answer second;
    Answer first;
    dlgs::NumberRequest r = requestInto(&first);
    // Copied before functionToCall is replaced, so that the new function can still hand the answer
    // to the one that fills first.
    auto inner = r.returnDetails.functionToCall;
    r.returnDetails.functionToCall = [&, inner](const QVariant &v, const QVariant &x, const QVariant &y) {
        inner(v, x, y);
        dlgs::NumberRequest confirm = requestInto(&second);
        confirm.titleString = "Confirm Pass Code";
        confirm.isPassword = true;
        // Opens the second pad from within the answer of the first. If the first pad were cleared
        // away after this call, it could take the shared pad state of the new one with it.
        dlgs::GetNumber(confirm);
    };
    r.isPassword = true;
    dlgs::GetNumber(r);
    pressKeys({"1", "2", ok()});
    EXPECT_EQ(first.value, QVariant("12"));
    EXPECT_TRUE(stageShowsText("Confirm Pass Code"));
    EXPECT_FALSE(stageShowsText("Enter Pass Code"));
    // The same keys now reach the confirming pad, as the value arriving in second shows.
    pressKeys({"1", "2", ok()});
    EXPECT_EQ(second.value, QVariant("12"));
}

TEST_F(DialogTest, titleSizeFollowsTheHeaderTextSizeAtTheNextDialog)
{
    dlgs::Alert({}, "Small", "m", {"OK"});
    auto *small = dynamic_cast<plat::TextItem *>(findTextItem("Small"));
    ASSERT_NE(small, nullptr);
    // The title is 1.75 times the header text size: 8 gives 14, and 12 gives 21 after the setting
    // has changed.
    EXPECT_DOUBLE_EQ(small->fontSize(), 8 * 1.75);
    G.config.set("headerTextSize", 12);
    dlgs::Alert({}, "Large", "m", {"OK"});
    auto *large = dynamic_cast<plat::TextItem *>(findTextItem("Large"));
    ASSERT_NE(large, nullptr);
    EXPECT_DOUBLE_EQ(large->fontSize(), 12 * 1.75);
    // The first dialog is still open and keeps its 14, so the setting is read when a dialog is
    // built and not followed afterwards.
    EXPECT_DOUBLE_EQ(small->fontSize(), 8 * 1.75);
}
