/*
 * Works the text entry overlay as a user would, by taps on the stage. A test sets a value in
 * G.config, builds a settings page with one row, and taps its Edit button; type and press then tap
 * keyboard keys and the entry's own buttons, and settle lets the overlay close. The outcome is
 * checked in up to three places that have to agree: G.config, the saved configuration file and the
 * row's label. The entry pointer is good only until a key or button closes the overlay, and a row
 * pointer only until the next page is built.
 */
#include "globals.h"
#include "modules/menuConfigs.h"
#include "modules/onScreenKeyboard.h"
#include "modules/toolbar/toolbar.h"
#include "platform/files.h"
#include "platform/kit/button.h"
#include "platform/scene.h"
#include "platform/stage.h"
#include "scenes/sceneManager.h"
#include "scenes/sceneRegistry.h"
#include "scenes/textEntryOverlay.h"
#include "scenetouch.h"
#include "support/fixture.h"

#include <QJsonObject>

using namespace plvtest;
using menus::OptionItem;
using menus::OptionRow;
using menus::OptionView;

namespace {

// Has to be longer than a key's flash, so that the next tap finds the key at rest.
constexpr qint64 kPastFlashMs = 300;
const QString kConfigFile = QStringLiteral("KVconfig.json");

struct ScreenSize {
    const char *edge;
    QSize window;
};
// The content is 480 by 320, a ratio of 1.5. The first window is wider than that (1.78) and the
// second narrower (1.25), so the layout is tried with spare room on either axis.
const ScreenSize kSizes[] = {{"hd1920x1080", {1920, 1080}}, {"sxga1280x1024", {1280, 1024}}};

// A settings page with one text input, whose Edit button opens the entry.
class EntryTest : public PlatformTest {
protected:
    // The default size lets plain TEST_F tests build the fixture; EntryScreen passes the size of
    // its parameter.
    explicit EntryTest(QSize window = {1920, 1080})
        : PlatformTest(Needs().content(480, 320).window(window).quietConsole().toolbar())
    {
    }
    // The page hangs under the stage's screen layer, so it is deleted while the stage still
    // exists, before the base class takes the platform down.
    void TearDown() override
    {
        delete m_page;
        m_page = nullptr;
        PlatformTest::TearDown();
    }

    // Deletes the page before it, and with it the rows, since a graphics item owns its children.
    // Set the value in G.config first: the row shows the value it finds when it is built.
    OptionRow *page(OptionItem item)
    {
        delete m_page;
        m_page = new plat::Group(plat::stage().screenLayer());
        sceneMan::newBackground()->setParentItem(m_page);
        sceneMan::newPageHeading(QStringLiteral("Till Link"))->setParentItem(m_page);
        OptionView *view = menus::createOptionMenu({std::move(item)});
        view->setParentItem(m_page);
        return view->rows().front().data();
    }
    // Taps the row's Edit button; the entry it opens.
    TextEntryOverlay *edit(OptionRow *row)
    {
        tap(centreOf(row->control));
        return overlay();
    }
    static TextEntryOverlay *overlay()
    {
        // Gives null when the overlay is not there, which is how the tests see that it has closed.
        return dynamic_cast<TextEntryOverlay *>(plat::director().scene(scenes::kTextEntryOverlay));
    }
    // Taps keyboard keys by their labels, letting each flash end.
    void type(TextEntryOverlay *entry, const QStringList &labels)
    {
        // A key that closes the entry, OK or CANCEL, has to be the last label, because the loop
        // asks the entry's keyboard for each one. The time advanced after each tap also lets the
        // same key be tapped twice, as in "900".
        for (const QString &label : labels) {
            onscreenKeyboard::Key *key = entry->keyboard()->keyLabelled(label);
            ASSERT_NE(key, nullptr) << "no key " << label.toStdString();
            tap(centreOf(key->face));
            advance(kPastFlashMs);
            flushDeletes();
        }
    }
    // Taps one of the entry's own buttons: "clear", "save" or "cancel".
    void press(TextEntryOverlay *entry, const QString &id)
    {
        // A failed ASSERT leaves only this helper, so an unknown id is reported and the test goes
        // on without the tap.
        plat::kit::Button *b = entry->button(id);
        ASSERT_NE(b, nullptr) << id.toStdString();
        tap(centreOf(b));
        advance(1);
        flushDeletes();
    }
    // Closing ends the entry at once and removes the overlay on the next tick.
    void settle()
    {
        advance(kPastFlashMs);
        flushDeletes();
    }
    // Tells only that the file exists, so a loop whose cases may save has to remove it before each
    // case. Setting a value in G.config does not write it.
    static bool saved() { return plat::fileExists(plat::pathFor(kConfigFile)); }
    static QJsonValue savedValue(const QString &key)
    {
        // Reads the file and not G.config, so it shows what would survive a restart. Without a
        // file the result is a null value, and without the key an undefined one; neither equals a
        // stored text, not even an empty one.
        const auto v = plat::loadTable(kConfigFile);
        return v ? v->toObject().value(key) : QJsonValue();
    }
    // Gives -1 without a toolbar, so that neither the check for hidden (0) nor the one for shown
    // (1) can pass by mistake.
    static double toolbarOpacity() { return toolBar::navBar() ? toolBar::navBar()->opacity() : -1; }

private:
    plat::Group *m_page = nullptr;
};

// Names no keyboard, so the entry comes up with the number pad, which is the default.
OptionItem number(const char *field)
{
    return OptionItem::textInput(QStringLiteral("Value"), QString::fromLatin1(field));
}

OptionItem password()
{
    return OptionItem::textInput(QStringLiteral("Till Socket Password"), QStringLiteral("szPassword"))
        .keyboard(QStringLiteral("smallLetters"))
        .password();
}

} // namespace

// -- typing and saving --

TEST_F(EntryTest, aNumberTypedOnThePadIsStoredAsANumberAndSavedAtOnce)
{
    G.config.set(QStringLiteral("pegtimerStartValue"), 1200);
    OptionRow *row = page(number("pegtimerStartValue"));
    EXPECT_EQ(row->labelObject->text(), QStringLiteral("1200"));
    // Starts before the tap on Edit, so that the lines written while the keyboard is built are
    // caught.
    LogCapture log;
    TextEntryOverlay *entry = edit(row);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(log.log().contains(QStringLiteral("EDIT 'Value' button was pressed and released")));
    EXPECT_TRUE(log.log().contains(QStringLiteral("Creating Keyboard...")));
    EXPECT_TRUE(log.log().contains(QStringLiteral("keyboard Type: numbers")));
    EXPECT_EQ(entry->inputText()->text(), QStringLiteral("1200"));
    // The toolbar is hidden while the entry is open and has to be back at 1 after it closes.
    EXPECT_EQ(toolbarOpacity(), 0);

    press(entry, QStringLiteral("clear"));
    EXPECT_EQ(entry->inputText()->text(), QString());
    type(entry, {QStringLiteral("9"), QStringLiteral("0"), QStringLiteral("0")});
    EXPECT_EQ(entry->inputText()->text(), QStringLiteral("900"));
    // Typing alone changes nothing on disk; only OK or the save button does.
    EXPECT_FALSE(saved());
    type(entry, {QStringLiteral("OK")});
    settle();

    // QJsonValue compares the type as well, so the text "900" would fail here. The old 1200 was
    // cleared, and 9, 0, 0 and OK have to end as a number.
    EXPECT_EQ(G.config.value(QStringLiteral("pegtimerStartValue")), QJsonValue(900));
    EXPECT_EQ(savedValue(QStringLiteral("pegtimerStartValue")), QJsonValue(900));
    EXPECT_EQ(row->labelObject->text(), QStringLiteral("900"));
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_EQ(toolbarOpacity(), 1);
    EXPECT_TRUE(log.console().contains(QStringLiteral("closeOverlay called from textentryOverlay > doEntrySave")));
}

TEST_F(EntryTest, theOkKeyAndTheSaveButtonStoreAlikeAndBothCancelsStoreNothing)
{
    struct Case {
        const char *edge;
        QString finish; // a keyboard key, or the entry's button after "button:"
        bool stores;
    };
    const Case cases[] = {
        {"okKey", QStringLiteral("OK"), true},
        {"saveButton", QStringLiteral("button:save"), true},
        {"cancelKey", QStringLiteral("CANCEL"), false},
        {"cancelButton", QStringLiteral("button:cancel"), false},
    };
    for (const Case &c : cases) {
        // The file left by a storing case would make saved() true for the cancelled cases after
        // it.
        plat::removeFile(plat::pathFor(kConfigFile));
        G.config.set(QStringLiteral("collectionIP"), QStringLiteral("10.0.0.1"));
        OptionRow *row = page(OptionItem::textInput(QStringLiteral("Address"), QStringLiteral("collectionIP"))
                                  .keyboard(QStringLiteral("smallLetters")));
        LogCapture log;
        TextEntryOverlay *entry = edit(row);
        ASSERT_NE(entry, nullptr) << c.edge;
        type(entry, {QStringLiteral("DEL"), QStringLiteral("2")});
        // "button:" has seven characters, so mid(7) leaves the id, such as "save".
        if (c.finish.startsWith(QLatin1String("button:")))
            press(entry, c.finish.mid(7));
        else
            type(entry, {c.finish});
        settle();
        EXPECT_EQ(overlay(), nullptr) << c.edge;
        EXPECT_EQ(toolbarOpacity(), 1) << c.edge;
        EXPECT_EQ(G.config.text(QStringLiteral("collectionIP")), c.stores ? QStringLiteral("10.0.0.2") : QStringLiteral("10.0.0.1"))
            << c.edge;
        EXPECT_EQ(saved(), c.stores) << c.edge;
        EXPECT_EQ(row->labelObject->text(), c.stores ? QStringLiteral("10.0.0.2") : QStringLiteral("10.0.0.1")) << c.edge;
        EXPECT_EQ(log.log().contains(QStringLiteral("closeOverlay: Entry was cancelled...")), !c.stores) << c.edge;
    }
}

TEST_F(EntryTest, aTextSettingClearedAndSavedBecomesTheEmptyText)
{
    G.config.set(QStringLiteral("wendaryLocale"), QStringLiteral("en-GB"));
    OptionRow *row = page(OptionItem::textInput(QStringLiteral("Locale"), QStringLiteral("wendaryLocale")));
    TextEntryOverlay *entry = edit(row);
    ASSERT_NE(entry, nullptr);
    press(entry, QStringLiteral("clear"));
    press(entry, QStringLiteral("save"));
    settle();
    // Empty text is a valid value for a plain text setting and is stored as a text, not as null.
    // Number and address settings refuse it, as the tests below show.
    EXPECT_EQ(G.config.value(QStringLiteral("wendaryLocale")), QJsonValue(QString()));
    EXPECT_EQ(savedValue(QStringLiteral("wendaryLocale")), QJsonValue(QString()));
    EXPECT_EQ(row->labelObject->text(), QString());
}

TEST_F(EntryTest, aPortOrAddressTheLinksCannotUseKeepsTheOldValueWithAWarning)
{
    struct Case {
        const char *edge;
        const char *field;
        QStringList keys; // typed after "clear"
        bool stored;
    };
    const QString dot = QStringLiteral(".");
    const Case cases[] = {
        {"portZero", "port", {"0"}, false},
        {"portAbove65535", "port", {"6", "5", "5", "3", "6"}, false},
        {"portWithAFraction", "port", {"8", dot, "5"}, false},
        {"portHighest", "port", {"6", "5", "5", "3", "5"}, true},
        {"portLowest", "port", {"1"}, true},
        {"collectionPortAbove65535", "collectionPort", {"9", "9", "9", "9", "9", "9"}, false},
        {"addressOctetAbove255", "szTillIPAddress", {"1", "9", "2", dot, "1", "6", "8", dot, "1", dot, "3", "0", "0"}, false},
        {"addressOfThreeParts", "szTillIPAddress", {"1", "0", dot, "0", dot, "1"}, false},
        {"addressEmpty", "szTillIPAddress", {}, false},
        {"addressTrailingDot", "collectionIP", {"1", "0", dot, "0", dot, "0", dot, "1", dot}, false},
        {"addressFourOctets", "szTillIPAddress", {"1", "0", dot, "0", dot, "0", dot, "9"}, true},
        {"collectionAddressFourOctets", "collectionIP", {"1", "7", "2", dot, "1", "6", dot, "0", dot, "2"}, true},
    };
    for (const Case &c : cases) {
        plat::removeFile(plat::pathFor(kConfigFile));
        const QString field = QString::fromLatin1(c.field);
        // Leaving out the first letter matches both "port" and "collectionPort", whose P differs
        // in case.
        const bool isPort = field.endsWith(QLatin1String("ort"));
        // The old value has the type that the setting is stored with, a number for ports and text
        // for addresses, and is itself acceptable to the entry.
        const QJsonValue old = isPort ? QJsonValue(5559) : QJsonValue(QStringLiteral("10.1.1.1"));
        G.config.set(field, old);
        OptionRow *row = page(OptionItem::textInput(QStringLiteral("Link"), field));
        LogCapture log;
        TextEntryOverlay *entry = edit(row);
        ASSERT_NE(entry, nullptr) << c.edge;
        press(entry, QStringLiteral("clear"));
        type(entry, c.keys);
        const QString typed = c.keys.join(QString());
        type(entry, {QStringLiteral("OK")});
        settle();
        if (c.stored) {
            // "65535" typed for a port has to come back as a number, while an address stays the
            // text that was typed.
            const QJsonValue now = isPort ? QJsonValue(typed.toDouble()) : QJsonValue(typed);
            EXPECT_EQ(G.config.value(field), now) << c.edge;
            EXPECT_EQ(savedValue(field), now) << c.edge;
            EXPECT_EQ(row->labelObject->text(), typed) << c.edge;
            EXPECT_FALSE(log.log().contains(QStringLiteral("WARNING: "))) << c.edge;
            continue;
        }
        // A refusal leaves the setting, the file and the row alone, but still closes the entry.
        // The warning names both the typed text and the value kept; for the address left empty it
        // therefore begins WARNING: ''.
        EXPECT_EQ(G.config.value(field), old) << c.edge;
        EXPECT_FALSE(saved()) << c.edge;
        EXPECT_EQ(row->labelObject->text(), menus::shownValue(old, false)) << c.edge;
        EXPECT_TRUE(log.log().contains(QStringLiteral("WARNING: '") + typed + QLatin1Char('\''))) << c.edge;
        EXPECT_TRUE(log.log().contains(field + QStringLiteral(" keeps ") + menus::shownValue(old, false))) << c.edge;
    }
}

TEST_F(EntryTest, aTextThatIsNoNumberKeepsTheNumberSettingWithAWarning)
{
    struct Case {
        const char *edge;
        QStringList keys; // typed after "clear"
    };
    // None of these can be read as one number: "1.2.3" has two points, a lone point has no digits,
    // and the cleared entry has no text at all. Storing any of them would put something other than
    // a number into the setting.
    const Case cases[] = {
        {"twoDecimalPoints", {QStringLiteral("1"), QStringLiteral("."), QStringLiteral("2"), QStringLiteral("."), QStringLiteral("3")}},
        {"emptyAfterClear", {}},
        {"onlyAPoint", {QStringLiteral(".")}},
    };
    for (const Case &c : cases) {
        G.config.set(QStringLiteral("timerStartValue"), 1200);
        OptionRow *row = page(number("timerStartValue"));
        LogCapture log;
        TextEntryOverlay *entry = edit(row);
        ASSERT_NE(entry, nullptr) << c.edge;
        press(entry, QStringLiteral("clear"));
        type(entry, c.keys);
        type(entry, {QStringLiteral("OK")});
        settle();
        EXPECT_EQ(G.config.value(QStringLiteral("timerStartValue")), QJsonValue(1200)) << c.edge;
        EXPECT_TRUE(log.log().contains(QStringLiteral("WARNING: "))) << c.edge;
        EXPECT_TRUE(log.log().contains(QStringLiteral("timerStartValue keeps 1200"))) << c.edge;
        EXPECT_EQ(row->labelObject->text(), QStringLiteral("1200")) << c.edge;
        // No case removes the file first, because no case here may write it.
        EXPECT_FALSE(saved()) << c.edge;
    }
    // A number with a fraction is a number.
    OptionRow *row = page(number("nShortTimeout"));
    TextEntryOverlay *entry = edit(row);
    press(entry, QStringLiteral("clear"));
    // A plain number setting takes 2.5, whereas the port 8.5 is refused in the test above.
    type(entry, {QStringLiteral("2"), QStringLiteral("."), QStringLiteral("5"), QStringLiteral("OK")});
    settle();
    EXPECT_EQ(G.config.value(QStringLiteral("nShortTimeout")), QJsonValue(2.5));
}

TEST_F(EntryTest, theRowChoosesTheKeyboardAndItsSwitches)
{
    struct Case {
        const char *edge;
        OptionItem item;
        QStringList present;
        QStringList absent;
    };
    // Asked from the keyboard module, so the test does not depend on how the pad labels its space
    // key.
    const QString padSpace = onscreenKeyboard::padSpaceLabel();
    // Only "smallLetters" brings up letters; another mode, here "capitals", falls back to the pad,
    // so q is missing. With both switches of KeyboardParams set, the pad also loses the "?!(..."
    // key and the space key but keeps its digits and DEL.
    const Case cases[] = {
        {"numbersByDefault", number("printerDevice"), {QStringLiteral("7"), QStringLiteral("?!(..."), padSpace}, {QStringLiteral("q")}},
        {"smallLettersWithDigits",
         OptionItem::textInput(QStringLiteral("Address"), QStringLiteral("collectionIP")).keyboard(QStringLiteral("smallLetters")),
         {QStringLiteral("q"), QStringLiteral("1"), QStringLiteral("?!(...")},
         {}},
        {"anyOtherModeIsThePad",
         OptionItem::textInput(QStringLiteral("Address"), QStringLiteral("collectionIP")).keyboard(QStringLiteral("capitals")),
         {QStringLiteral("7")},
         {QStringLiteral("q")}},
        {"digitsOnly",
         number("printerDevice").keyboard(QStringLiteral("numbers"), menus::KeyboardParams{true, true}),
         {QStringLiteral("7"), QStringLiteral("DEL")},
         {QStringLiteral("?!(..."), padSpace}},
    };
    for (const Case &c : cases) {
        TextEntryOverlay *entry = edit(page(c.item));
        ASSERT_NE(entry, nullptr) << c.edge;
        for (const QString &label : c.present)
            EXPECT_NE(entry->keyboard()->keyLabelled(label), nullptr) << c.edge << " lacks " << label.toStdString();
        for (const QString &label : c.absent)
            EXPECT_EQ(entry->keyboard()->keyLabelled(label), nullptr) << c.edge << " has " << label.toStdString();
        // Closes the entry without storing, so the next case starts with no overlay open and an
        // unchanged setting.
        press(entry, QStringLiteral("cancel"));
        settle();
    }
}

TEST_F(EntryTest, theEntryIsModal)
{
    OptionRow *row = page(number("printerDevice"));
    TextEntryOverlay *entry = edit(row);
    ASSERT_NE(entry, nullptr);
    // A touch on the page beneath, or on the hidden toolbar, reaches nothing.
    tap(centreOf(row->control));
    ASSERT_TRUE(toolBar::navBar() && toolBar::navBar()->liveStatsButton);
    tap(centreOf(toolBar::navBar()->liveStatsButton));
    // The same pointer as before shows that the tap on the Edit button beneath opened no second
    // entry in place of the first.
    EXPECT_EQ(overlay(), entry);
    EXPECT_EQ(plat::director().overlayName(), scenes::kTextEntryOverlay);
    // The overlay itself has to catch the touches; the global input block stays off, as it would
    // stop the entry's own keys too.
    EXPECT_FALSE(G.BLOCK_INPUT);
}

// -- passwords --

TEST_F(EntryTest, aPasswordEntryStartsEmptyAndNeverShowsOrLogsThePassword)
{
    const QString stored = QStringLiteral("s3cret77");
    G.config.set(QStringLiteral("szPassword"), stored);
    // Starts before the page is built, so that lines written while the row is made are searched as
    // well.
    LogCapture log;
    OptionRow *row = page(password());
    // One star for each character of the stored password.
    EXPECT_EQ(row->labelObject->text(), QStringLiteral("********"));
    TextEntryOverlay *entry = edit(row);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->inputText()->text(), QString());
    // The keyboard holds its own copy of the text. It has to be empty too, or the old password
    // would only be hidden and the typed keys would be added to it.
    EXPECT_EQ(entry->keyboard()->getText(), QString());
    EXPECT_FALSE(stageShowsText(stored));

    type(entry, {QStringLiteral("n"), QStringLiteral("e"), QStringLiteral("w"), QStringLiteral("9")});
    EXPECT_EQ(entry->inputText()->text(), QStringLiteral("****"));
    type(entry, {QStringLiteral("OK")});
    settle();
    EXPECT_EQ(G.config.text(QStringLiteral("szPassword")), QStringLiteral("new9"));
    EXPECT_EQ(savedValue(QStringLiteral("szPassword")), QJsonValue(QStringLiteral("new9")));
    EXPECT_EQ(row->labelObject->text(), QStringLiteral("****"));
    // Both the old and the new password are looked for, in the log and on the console, after the
    // save has run.
    for (const QString &secret : {stored, QStringLiteral("new9")}) {
        EXPECT_FALSE(log.log().contains(secret)) << secret.toStdString();
        EXPECT_FALSE(log.console().contains(secret)) << secret.toStdString();
    }
}

TEST_F(EntryTest, aPasswordEntryLeftEmptyKeepsThePasswordAndOnlyClearThenOkRemovesIt)
{
    struct Case {
        const char *edge;
        QStringList steps; // keys, or the entry's buttons after "button:"
        QString stored;
    };
    const QString old = QStringLiteral("7304");
    // An entry that ends empty keeps the old password, unless clear was the last thing done before
    // OK or save. Typing takes that back: after clear and x the entry stores "x", but after clear,
    // x, DEL and OK it is empty again and the old password stays. Cancel keeps it in each case.
    const Case cases[] = {
        {"okUntouched", {QStringLiteral("OK")}, old},
        {"saveUntouched", {QStringLiteral("button:save")}, old},
        {"typedThenDeletedAgain", {QStringLiteral("a"), QStringLiteral("DEL"), QStringLiteral("OK")}, old},
        {"deleteOnEmpty", {QStringLiteral("DEL"), QStringLiteral("OK")}, old},
        {"clearThenOk", {QStringLiteral("button:clear"), QStringLiteral("OK")}, QString()},
        {"clearThenSave", {QStringLiteral("button:clear"), QStringLiteral("button:save")}, QString()},
        {"clearThenTyped", {QStringLiteral("button:clear"), QStringLiteral("x"), QStringLiteral("OK")}, QStringLiteral("x")},
        {"clearThenTypedAndDeleted",
         {QStringLiteral("button:clear"), QStringLiteral("x"), QStringLiteral("DEL"), QStringLiteral("OK")},
         old},
        {"clearThenCancel", {QStringLiteral("button:clear"), QStringLiteral("CANCEL")}, old},
    };
    for (const Case &c : cases) {
        G.config.set(QStringLiteral("szPassword"), old);
        OptionRow *row = page(password());
        TextEntryOverlay *entry = edit(row);
        ASSERT_NE(entry, nullptr) << c.edge;
        for (const QString &step : c.steps) {
            if (step.startsWith(QLatin1String("button:"))) {
                press(entry, step.mid(7));
            } else {
                type(entry, {step});
            }
            // Checked straight after the tap, because the next step may type a key or close the
            // entry and the hint would be gone.
            if (step == QLatin1String("button:clear")) {
                EXPECT_TRUE(entry->hint()->text().startsWith(QLatin1String("OK now removes the password"))) << c.edge;
            }
        }
        settle();
        EXPECT_EQ(overlay(), nullptr) << c.edge;
        EXPECT_EQ(G.config.text(QStringLiteral("szPassword")), c.stored) << c.edge;
        // The stars have to follow the stored length: four for the old password, one for "x" and
        // none once it is removed.
        EXPECT_EQ(row->labelObject->text(), QString(c.stored.size(), QLatin1Char('*'))) << c.edge;
    }
}

// -- what a person sees --

class EntryScreen : public EntryTest, public ::testing::WithParamInterface<ScreenSize> {
protected:
    // gtest sets the parameter before it builds the fixture, so GetParam may be called this early.
    // The base needs the window size in its constructor.
    EntryScreen() : EntryTest(GetParam().window) {}
};

TEST_P(EntryScreen, theEntryShowsItsLineAndButtonsOverTheKeyboard)
{
    G.config.set(QStringLiteral("collectionIP"), QStringLiteral("192.168.1.20"));
    OptionRow *row = page(OptionItem::textInput(QStringLiteral("Wendary IP Address"), QStringLiteral("collectionIP"))
                              .keyboard(QStringLiteral("smallLetters")));
    TextEntryOverlay *entry = edit(row);
    ASSERT_NE(entry, nullptr);
    type(entry, {QStringLiteral("DEL"), QStringLiteral("1")});
    const QImage img = renderStage(GetParam().window);
    saveScreen(img, QStringLiteral("text-entry-letters-") + QLatin1String(GetParam().edge));
    EXPECT_TRUE(stageShowsText(QStringLiteral("192.168.1.21")));
    EXPECT_TRUE(stageShowsText(QStringLiteral("Wendary IP Address")));

    // The panel, its buttons and the keyboard lie on the visible screen and
    // do not overlap.
    const QRectF visible = plat::stage().visibleBounds(GetParam().window);
    const QRectF panel = entry->panel()->sceneBoundingRect();
    // Starts as a null rectangle, which a union ignores, and grows to enclose the faces of all
    // keys. The cast passes over children of the group that are not keys.
    QRectF keys;
    for (QGraphicsItem *child : entry->keyboard()->displayGroup()->childItems())
        if (auto *key = dynamic_cast<onscreenKeyboard::Key *>(child))
            keys |= key->face->sceneBoundingRect();
    EXPECT_TRUE(visible.contains(panel));
    // Half a unit is taken off each side, so that keys lying exactly on the screen edge do not
    // fail through rounding.
    EXPECT_TRUE(visible.contains(keys.adjusted(0.5, 0.5, -0.5, -0.5)));
    // The y axis runs downwards, so this puts the whole panel above the topmost key.
    EXPECT_LT(panel.bottom(), keys.top());
    for (const char *id : {"clear", "save", "cancel"}) {
        const QRectF b = entry->button(QString::fromLatin1(id))->sceneBoundingRect();
        EXPECT_TRUE(panel.contains(b)) << id;
    }
    EXPECT_FALSE(entry->button(QStringLiteral("save"))->sceneBoundingRect().intersects(
        entry->button(QStringLiteral("cancel"))->sceneBoundingRect()));
    // The first entry has to be closed before the page is rebuilt for the password, since edit
    // looks the overlay up by its scene name.
    press(entry, QStringLiteral("cancel"));
    settle();

    G.config.set(QStringLiteral("szPassword"), QStringLiteral("7304"));
    entry = edit(page(password()));
    type(entry, {QStringLiteral("a"), QStringLiteral("b")});
    saveScreen(renderStage(GetParam().window), QStringLiteral("text-entry-password-") + QLatin1String(GetParam().edge));
    EXPECT_TRUE(stageShowsText(QStringLiteral("**")));
    // The hint is checked against the panel as well as the screen, as its text could otherwise run
    // out of the panel and over the keys.
    EXPECT_TRUE(visible.contains(entry->hint()->sceneBoundingRect()));
    EXPECT_TRUE(entry->panel()->sceneBoundingRect().contains(entry->hint()->sceneBoundingRect()));
}

// The edge names both the test and the saved pictures, so it has to be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Sizes, EntryScreen, ::testing::ValuesIn(kSizes),
                         [](const auto &size) { return std::string(size.param.edge); });
