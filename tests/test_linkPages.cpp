// The link pages of the control panel, reached by touch from SETUP: the till
// link, the collection display and the kitchen printer. Each row writes its
// setting, typed values go through the on-screen keyboard, leaving saves
// the settings file and nothing rebuilds the screens.

#include "globals.h"
#include "modules/language.h"
#include "modules/menuConfigs.h"
#include "modules/onScreenKeyboard.h"
#include "platform/kit/button.h"
#include "platform/kit/scrollview.h"
#include "platform/scene.h"
#include "scenes/sceneRegistry.h"
#include "scenes/textEntryOverlay.h"
#include "support/fakeTill.h"
#include "support/settingsPage.h"
#include "support/touch.h"

#include <QJsonObject>

using namespace plvtest;

namespace {

// Counted in the log once a page has been left. A count of zero is how the tests show that no
// rebuild took place.
const QString kReInit = QStringLiteral("*** reInit Called From");
const QString kTillLink = QStringLiteral("Orvella");
const QString kCollection = QStringLiteral("Wendary");
const QString kPrinter = QStringLiteral("Kitchen Printer");

// Splits a text into one key label per character, so "5559" becomes 5, 5, 5, 9 and an empty text
// gives no keys. Keys with longer labels, such as "OK", must be passed on their own, since this
// would split them into letters.
QStringList keys(const QString &typed)
{
    QStringList labels;
    for (QChar c : typed)
        labels << QString(c);
    return labels;
}

class LinkPageTest : public SettingsPageTest {
protected:
    // The large button under the rows of the till-link page.
    static plat::kit::Button *syncButton()
    {
        menus::OptionView *v = pageView();
        if (!v)
            return nullptr;
        // Looks only at direct children of the scrolled content. toGraphicsObject() is null for a
        // plain graphics item, and dynamic_cast passes that null on, so such items are skipped.
        // The first column that has a button decides.
        for (QGraphicsItem *child : v->content()->childItems())
            if (auto *column = dynamic_cast<menus::MenuButtonColumn *>(child->toGraphicsObject()))
                if (!column->buttons().empty())
                    return column->buttons().front().data();
        // Reached when no column holds a button, so callers check for null before they use the
        // result.
        return nullptr;
    }
};

} // namespace

// -- the till-link page --

TEST_P(LinkPageTest, theTillLinkPageShowsAddressPortAndAMaskedPassword)
{
    // The settings are put in place before the page opens, so the rows have to show them from the
    // start.
    G.config.set(QStringLiteral("szTillIPAddress"), QStringLiteral("192.168.1.40"));
    G.config.set(QStringLiteral("port"), 5559);
    G.config.set(QStringLiteral("szPassword"), QStringLiteral("s3cr3t"));
    ASSERT_TRUE(openByTouch({kTillLink}));
    ASSERT_EQ(current(), scenes::kOrvellaSetup);
    EXPECT_EQ(valueText(QStringLiteral("szTillIPAddress")), QStringLiteral("192.168.1.40"));
    EXPECT_EQ(valueText(QStringLiteral("port")), QStringLiteral("5559"));
    // One star per character: the password set above has six.
    EXPECT_EQ(valueText(QStringLiteral("szPassword")), QStringLiteral("******"));
    for (int id : {14, 27, 28, 29, 146})
        EXPECT_TRUE(stageShowsText(language::text(id))) << id;
    // Searches the whole stage, so the plain password may not turn up outside its own row either.
    EXPECT_FALSE(stageShowsText(QStringLiteral("s3cr3t")));

    // "Sync With Till" stands 20 under the last row, centred in the menu.
    plat::kit::Button *sync = syncButton();
    ASSERT_NE(sync, nullptr);
    EXPECT_EQ(sync->label(), language::text(38));
    // Mapped into the content's own coordinates, the same ones contentHeight() is measured in, so
    // the position does not depend on where the view stands on the stage.
    const QRectF b = sync->mapRectToItem(pageView()->content(), sync->boundingRect());
    EXPECT_NEAR(b.top(), pageView()->contentHeight() + 20, 1);
    // The centre is taken over the menu width less 20: a menuWidth of 420 would put it at 200,
    // give or take 1.
    EXPECT_NEAR(b.center().x(), (G.menuWidth - 20) / 2, 1);

    ASSERT_TRUE(leaveByBack());
    EXPECT_EQ(current(), scenes::kNewSetup);
    EXPECT_EQ(G.state.lastScene, scenes::kOrvellaSetup);
    EXPECT_EQ(savedSettings().value(QStringLiteral("port")), QJsonValue(5559));
    EXPECT_EQ(logCount(kReInit), 0);
}

TEST_P(LinkPageTest, aPortTypedOnTheKeyboardIsStoredSavedAndUsedByTheNextRequest)
{
    std::unique_ptr<FakeTill> till = startTill(QStringLiteral(PLV_SOURCE_DIR "/tools/fake-till/sample"), QStringLiteral("1234"));
    ASSERT_TRUE(till);
    const quint16 port = till->port();
    // Starts from a port that is sure to differ from the till's: 9, or 10 if the till happens to
    // have 9. A connection later on can then only come from the typed port.
    G.config.set(QStringLiteral("port"), port == 9 ? 10 : 9); // where nothing answers
    ASSERT_TRUE(openByTouch({kTillLink}));

    ASSERT_TRUE(typeEntry(QStringLiteral("port"), keys(QString::number(port))));
    // Compared as a JSON number, so a port stored as a string of digits would fail.
    EXPECT_EQ(G.config.value(QStringLiteral("port")), QJsonValue(double(port)));
    // The page is still open here: a typed value reaches the settings file as soon as it is
    // accepted, whereas the switches wait until the page is left.
    EXPECT_EQ(savedSettings().value(QStringLiteral("port")), QJsonValue(double(port)));
    EXPECT_EQ(valueText(QStringLiteral("port")), QString::number(port));

    // "Sync With Till" goes to the orders screen and asks the till at the new port.
    plat::kit::Button *sync = syncButton();
    ASSERT_NE(sync, nullptr);
    tap(centreOf(sync));
    advance(1);
    EXPECT_TRUE(logged(QStringLiteral("'Sync With Till' Button was pressed")));
    // The connection is made some time after the tap, so the test keeps the program running until
    // the till has seen one.
    ASSERT_TRUE(runUntil([&] { return till->connections() > 0; }));
    EXPECT_EQ(current(), scenes::kOrders);
    EXPECT_TRUE(logged(QStringLiteral("Connecting to till:  127.0.0.1 on port ") + QString::number(port)));
}

TEST_P(LinkPageTest, aPortOrAddressTheTillCannotUseIsNotStored)
{
    struct Case {
        const char *edge;
        const char *field;
        QString typed;
        QString shown; // the row's value text afterwards
    };
    // Each value lies just outside a rule: ports run from 1 to 65535, an address has four parts,
    // and a part goes no higher than 255. The last column repeats the valid setting made below,
    // which has to survive.
    const Case cases[] = {
        {"portZero", "port", QStringLiteral("0"), QStringLiteral("5559")},
        {"portTooHigh", "port", QStringLiteral("70000"), QStringLiteral("5559")},
        {"addressOfFiveParts", "szTillIPAddress", QStringLiteral("10.0.0.1.2"), QStringLiteral("10.0.0.1")},
        {"addressOctetTooHigh", "szTillIPAddress", QStringLiteral("10.0.0.256"), QStringLiteral("10.0.0.1")},
    };
    G.config.set(QStringLiteral("port"), 5559);
    G.config.set(QStringLiteral("szTillIPAddress"), QStringLiteral("10.0.0.1"));
    ASSERT_TRUE(openByTouch({kTillLink}));
    // The page stays open for all the cases, so a value wrongly accepted in one would also upset
    // the next one for the same field.
    for (const Case &c : cases) {
        const QString field = QString::fromLatin1(c.field);
        const QJsonValue before = G.config.value(field);
        // The log is not emptied between cases. The count is taken before typing, and the refusal
        // must then add exactly one warning that quotes the typed value.
        const int warnings = logCount(QStringLiteral("WARNING: '") + c.typed + QLatin1Char('\''));
        ASSERT_TRUE(typeEntry(field, keys(c.typed))) << c.edge;
        EXPECT_EQ(G.config.value(field), before) << c.edge;
        EXPECT_EQ(valueText(field), c.shown) << c.edge;
        EXPECT_EQ(logCount(QStringLiteral("WARNING: '") + c.typed + QLatin1Char('\'')), warnings + 1) << c.edge;
        EXPECT_NE(savedSettings().value(field), QJsonValue(c.typed)) << c.edge;
    }
}

TEST_P(LinkPageTest, thePasswordIsNeverSeenNorLoggedWhileTypedOrAfterwards)
{
    // An old password is set first, so that the search of the log at the end covers both the
    // replaced one and the new one.
    G.config.set(QStringLiteral("szPassword"), QStringLiteral("7304"));
    ASSERT_TRUE(openByTouch({kTillLink}));
    ASSERT_TRUE(tapControl(QStringLiteral("szPassword")));
    // The overlay exists only once the row has been tapped, and it is not used again after OK is
    // pressed.
    TextEntryOverlay *e = textEntry();
    ASSERT_NE(e, nullptr);
    EXPECT_NE(e->keyboard()->keyLabelled(QStringLiteral("q")), nullptr) << "the small letters";
    EXPECT_NE(e->keyboard()->keyLabelled(QStringLiteral("5")), nullptr) << "with a row of digits";
    ASSERT_TRUE(typeKeys(keys(QStringLiteral("kv9x"))));
    // Four keys give four stars. Had the old password of four characters stayed in the input,
    // there would be eight.
    EXPECT_EQ(e->inputText()->text(), QStringLiteral("****"));
    EXPECT_FALSE(stageShowsText(QStringLiteral("kv9x")));
    ASSERT_TRUE(typeKeys({QStringLiteral("OK")}));
    // The mask is for display only: the setting holds the typed characters, while the row shows
    // stars.
    EXPECT_EQ(G.config.text(QStringLiteral("szPassword")), QStringLiteral("kv9x"));
    EXPECT_EQ(valueText(QStringLiteral("szPassword")), QStringLiteral("****"));
    ASSERT_TRUE(leaveByBack());
    // Searched after the page has been left, so that messages written while saving are covered as
    // well.
    for (const QString &secret : {QStringLiteral("7304"), QStringLiteral("kv9x")})
        EXPECT_EQ(logCount(secret), 0) << secret.toStdString();
}

TEST_P(LinkPageTest, anEmptiedPasswordMakesTheNextRequestFailWithNoPasswordSet)
{
    std::unique_ptr<FakeTill> till = startTill(QStringLiteral(PLV_SOURCE_DIR "/tools/fake-till/sample"), QStringLiteral("1234"));
    ASSERT_TRUE(till);
    ASSERT_TRUE(openByTouch({kTillLink}));
    // With no keys to type, the entry is accepted empty, which must replace the stored password.
    ASSERT_TRUE(typeEntry(QStringLiteral("szPassword"), {}));
    EXPECT_EQ(G.config.value(QStringLiteral("szPassword")), QJsonValue(QString()));
    // The key has to remain in the file with an empty string. A key that is absent would read as
    // undefined and not compare equal.
    EXPECT_EQ(savedSettings().value(QStringLiteral("szPassword")), QJsonValue(QString()));
    EXPECT_EQ(valueText(QStringLiteral("szPassword")), QString());

    plat::kit::Button *sync = syncButton();
    ASSERT_NE(sync, nullptr);
    tap(centreOf(sync));
    advance(1);
    // Waits for the refusal before looking at the till. Checked earlier, its lists could be empty
    // merely because nothing had happened yet.
    ASSERT_TRUE(runUntil([&] { return logged(QStringLiteral("No Password Set")); }));
    for (const FakeTill::Session &session : till->sessions())
        EXPECT_FALSE(session.passwordSeen) << "no password line without a password";
    EXPECT_TRUE(till->requests().isEmpty());
}

// -- the collection display page --

TEST_P(LinkPageTest, beforeAnySyncTheCollectionPageEndsAfterItsLocale)
{
    // Has to come before the page opens, as the page's rows depend on the status keys present
    // then.
    G.statuskeys.clear();
    G.config.set(QStringLiteral("wendaryLocale"), QStringLiteral("en-GB"));
    ASSERT_TRUE(openByTouch({kCollection}));
    ASSERT_EQ(current(), scenes::kWendarySetup);
    EXPECT_TRUE(logged(QStringLiteral("WARNING: No statuskey entries")));
    const std::vector<menus::OptionItem> &items = pageView()->items();
    ASSERT_FALSE(items.empty());
    // With the locale as the last item, neither the separator, the heading nor a switch for a
    // status key can follow it.
    EXPECT_EQ(items.back().field, QStringLiteral("wendaryLocale"));
    EXPECT_EQ(valueText(QStringLiteral("wendaryLocale")), QStringLiteral("en-GB"));
    // Text 332 heads the status key switches, so it must be missing along with them.
    EXPECT_FALSE(stageShowsText(language::text(332)));
    EXPECT_EQ(valueText(QStringLiteral("collectionEnabled")), language::text(103));
}

TEST_P(LinkPageTest, eachStatusKeyGetsASwitchThatIsSavedWhenThePageIsLeft)
{
    // Entered with 12 ahead of 4, while the rows are expected as 4, then 12: the order follows the
    // key number, not the order of entry.
    G.statuskeys = {{12, {QStringLiteral("Eat In"), QStringLiteral("163")}},
                    {4, {QStringLiteral("Take Away"), QStringLiteral("164")}}};
    ASSERT_TRUE(openByTouch({kCollection}));
    EXPECT_FALSE(logged(QStringLiteral("WARNING: No statuskey entries")));
    const std::vector<menus::OptionItem> &items = pageView()->items();
    // Items 0 to 4 are the page's fixed rows, 5 is the separator, 6 the heading, and 7 and 8 the
    // two switches, which makes nine. The size is asserted first because the indexing below is
    // unchecked.
    ASSERT_EQ(items.size(), 9u);
    EXPECT_EQ(items[5].widgetType, QStringLiteral("seperator"));
    EXPECT_EQ(items[6].caption(), language::text(332));
    EXPECT_EQ(items[7].caption(), QStringLiteral("Take Away (4)"));
    EXPECT_EQ(items[7].field, QStringLiteral("suppressWD4"));
    EXPECT_EQ(items[8].caption(), QStringLiteral("Eat In (12)"));
    // The setting's name is "suppressWD" followed by the key number, so each status key keeps its
    // own switch whatever row it stands in.
    EXPECT_EQ(items[8].field, QStringLiteral("suppressWD12"));

    ASSERT_TRUE(tapControl(QStringLiteral("suppressWD12")));
    ASSERT_TRUE(tapControl(QStringLiteral("collectionEnabled")));
    // A tap changes the setting in memory at once; the file is checked further down, before and
    // after leaving.
    EXPECT_TRUE(G.config.boolean(QStringLiteral("suppressWD12")));
    EXPECT_EQ(valueText(QStringLiteral("suppressWD12")), language::text(104));
    EXPECT_TRUE(G.config.boolean(QStringLiteral("collectionEnabled")));
    EXPECT_FALSE(savedSettings().value(QStringLiteral("suppressWD12")).toBool()) << "switches save with the page";
    ASSERT_TRUE(leaveByBack());
    const QJsonObject saved = savedSettings();
    EXPECT_EQ(saved.value(QStringLiteral("suppressWD12")), QJsonValue(true));
    // This switch was never tapped. toBool() gives false for a stored false and for an absent key
    // alike, so either is accepted.
    EXPECT_FALSE(saved.value(QStringLiteral("suppressWD4")).toBool());
    EXPECT_EQ(saved.value(QStringLiteral("collectionEnabled")), QJsonValue(true));
    EXPECT_EQ(logCount(kReInit), 0);
}

TEST_P(LinkPageTest, theCollectionAddressAndPortAreTypedAndCheckedAsTheTillsAre)
{
    G.config.set(QStringLiteral("collectionIP"), QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(openByTouch({kCollection}));
    ASSERT_TRUE(typeEntry(QStringLiteral("collectionIP"), keys(QStringLiteral("10.0.0.77"))));
    ASSERT_TRUE(typeEntry(QStringLiteral("collectionPort"), keys(QStringLiteral("8081"))));
    EXPECT_EQ(savedSettings().value(QStringLiteral("collectionIP")), QJsonValue(QStringLiteral("10.0.0.77")));
    EXPECT_EQ(savedSettings().value(QStringLiteral("collectionPort")), QJsonValue(8081));
    // One above the highest port, 65535. The 8081 accepted a moment ago has to stay, both as the
    // setting and in the row.
    ASSERT_TRUE(typeEntry(QStringLiteral("collectionPort"), keys(QStringLiteral("65536"))));
    EXPECT_EQ(G.config.value(QStringLiteral("collectionPort")), QJsonValue(8081));
    EXPECT_EQ(valueText(QStringLiteral("collectionPort")), QStringLiteral("8081"));
}

// -- the kitchen printer page --

TEST_P(LinkPageTest, theKitchenPrinterSwitchesWriteTheirKeysAndTheDeviceIsDigitsOnly)
{
    ASSERT_TRUE(openByTouch({kPrinter}));
    ASSERT_EQ(current(), scenes::kPrintSetup);
    // Pairs each switch with the value it has before anyone touches it.
    struct Case {
        const char *field;
        bool builtIn;
    };
    const Case cases[] = {{"printToKP", false},          {"printNotesToKP", true},
                          {"printInfoNotesToKP", true},  {"prinCustInfoToKP", false},
                          {"printWhenRowEdited", false}};
    for (const Case &c : cases) {
        const QString field = QString::fromLatin1(c.field);
        // Text 104 stands for on and 103 for off. printNotesToKP, for example, begins as true with
        // 104, and one tap makes it false with 103.
        EXPECT_EQ(valueText(field), language::text(c.builtIn ? 104 : 103)) << c.field;
        ASSERT_TRUE(tapControl(field)) << c.field;
        EXPECT_EQ(G.config.value(field), QJsonValue(!c.builtIn)) << c.field;
        EXPECT_EQ(valueText(field), language::text(c.builtIn ? 103 : 104)) << c.field;
    }

    ASSERT_TRUE(tapControl(QStringLiteral("printerDevice")));
    TextEntryOverlay *e = textEntry();
    ASSERT_NE(e, nullptr);
    // A digit must be found first. Otherwise the two null checks that follow would also pass on a
    // keyboard without any keys.
    EXPECT_NE(e->keyboard()->keyLabelled(QStringLiteral("7")), nullptr);
    EXPECT_EQ(e->keyboard()->keyLabelled(QStringLiteral("?!(...")), nullptr) << "no change of layout";
    EXPECT_EQ(e->keyboard()->keyLabelled(onscreenKeyboard::padSpaceLabel()), nullptr) << "no space";
    // Clears what the entry already holds, so that the result is 3 alone and not a digit added to
    // the old number.
    ASSERT_TRUE(pressEntryButton(QStringLiteral("clear")));
    ASSERT_TRUE(typeKeys({QStringLiteral("3"), QStringLiteral("OK")}));
    EXPECT_EQ(savedSettings().value(QStringLiteral("printerDevice")), QJsonValue(3));

    ASSERT_TRUE(leaveByBack());
    const QJsonObject saved = savedSettings();
    // The loop above looked at the settings in memory; this one shows that leaving the page wrote
    // all the reversed switches to the file.
    for (const Case &c : cases)
        EXPECT_EQ(saved.value(QLatin1String(c.field)), QJsonValue(!c.builtIn)) << c.field;
    EXPECT_EQ(logCount(kReInit), 0);
    EXPECT_EQ(G.state.lastScene, scenes::kPrintSetup);
}

// Behaviour is tested in the first page view only. The suite for what a person sees, at the end,
// runs in every one.
INSTANTIATE_TEST_SUITE_P(Pages, LinkPageTest, ::testing::Values(kPageViews[0]), pageViewName);

// -- what a person sees --

class LinkPageScreen : public SettingsPageTest {};

TEST_P(LinkPageScreen, everyLinkPageIsLegibleWithNothingClippedOrOverlapping)
{
    G.config.set(QStringLiteral("szTillIPAddress"), QStringLiteral("192.168.100.200"));
    G.config.set(QStringLiteral("szPassword"), QStringLiteral("7304"));
    // Three keys give the collection page three switches, so its layout is judged with the extra
    // rows in place.
    G.statuskeys = {{3, {QStringLiteral("Eat In"), QStringLiteral("163")}},
                    {7, {QStringLiteral("Take Away"), QStringLiteral("164")}},
                    {11, {QStringLiteral("Delivery"), QStringLiteral("164")}}};
    // Ties the button that opens a page to the name of its pictures and the texts that must be on
    // it.
    struct Page {
        QString button;
        const char *shot;
        std::vector<int> texts; // language texts on screen
    };
    const Page pages[] = {
        {kTillLink, "till-link-page", {14, 27, 28, 29, 38}},
        {kCollection, "collection-page", {15, 30, 31, 32, 281}},
        {kPrinter, "kitchen-printer-page", {199, 200, 246, 327, 320, 226, 201}},
    };
    for (const Page &p : pages) {
        ASSERT_TRUE(openByTouch({p.button})) << p.shot;
        for (int id : p.texts)
            EXPECT_TRUE(stageShowsText(language::text(id))) << p.shot << " text " << id;
        expectLegible(QString::fromLatin1(p.shot));
        // Checked on each page, not just the till link's, since the password must not show up
        // anywhere.
        EXPECT_FALSE(stageShowsText(QStringLiteral("7304")));
        // An offset far beyond the length of a page asks for its end without having to know its
        // height. The picture taken next shows the rows that the first one may have cut off.
        pageView()->scrollView()->setContentOffset(QPointF(0, -1e6));
        saveScreen(renderStage(GetParam().window), shot(QLatin1String(p.shot) + QLatin1String("-end")));
        ASSERT_TRUE(leaveByBack());
        // Returns to the orders screen, so that each page is opened from the same starting point
        // as the first.
        pressOrders();
    }
}

// Runs once for each entry of kPageViews, whose window is also the one used to render the
// pictures.
INSTANTIATE_TEST_SUITE_P(Views, LinkPageScreen, ::testing::ValuesIn(kPageViews), pageViewName);
