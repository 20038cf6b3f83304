// The link pages of the control panel: the till link, the collection
// display and the kitchen printer. Each row writes its setting, typed
// values go through the on-screen keyboard, leaving saves the settings file
// and nothing rebuilds the screens.

#include "globals.h"
#include "modules/language.h"
#include "modules/menuConfigs.h"
#include "modules/onScreenKeyboard.h"
#include "platform/kit/button.h"
#include "platform/kit/controls.h"
#include "platform/kit/scrollview.h"
#include "platform/scene.h"
#include "scenes/controlPanel/optionPage.h"
#include "scenes/sceneRegistry.h"
#include "scenes/textEntryOverlay.h"
#include "support/fakeTill.h"
#include "support/optionPages.h"
#include "support/panel.h"
#include "support/touch.h"

#include <QJsonObject>

using namespace plvtest;

namespace {

const QString kReInit = QStringLiteral("*** reInit Called From");

QStringList keys(const QString &typed)
{
    QStringList labels;
    for (QChar c : typed)
        labels << QString(c);
    return labels;
}

class LinkPageTest : public OptionPageTest {
protected:
    // The large button under the rows of the till-link page.
    static plat::kit::Button *syncButton()
    {
        menus::OptionView *v = view();
        if (!v)
            return nullptr;
        for (QGraphicsItem *child : v->content()->childItems())
            if (auto *column = dynamic_cast<menus::MenuButtonColumn *>(child->toGraphicsObject()))
                if (!column->buttons().empty())
                    return column->buttons().front().data();
        return nullptr;
    }
};

} // namespace

// -- the till-link page --

TEST_F(LinkPageTest, theTillLinkPageShowsAddressPortAndAMaskedPassword)
{
    G.config.set(QStringLiteral("szTillIPAddress"), QStringLiteral("192.168.1.40"));
    G.config.set(QStringLiteral("port"), 5559);
    G.config.set(QStringLiteral("szPassword"), QStringLiteral("s3cr3t"));
    ASSERT_NE(open(scenes::kOrvellaSetup), nullptr);
    EXPECT_EQ(valueText(QStringLiteral("szTillIPAddress")), QStringLiteral("192.168.1.40"));
    EXPECT_EQ(valueText(QStringLiteral("port")), QStringLiteral("5559"));
    EXPECT_EQ(valueText(QStringLiteral("szPassword")), QStringLiteral("******"));
    for (int id : {14, 27, 28, 29, 146})
        EXPECT_TRUE(stageShowsText(language::text(id))) << id;
    EXPECT_FALSE(stageShowsText(QStringLiteral("s3cr3t")));

    // "Sync With Till" stands 20 under the last row, centred in the menu.
    plat::kit::Button *sync = syncButton();
    ASSERT_NE(sync, nullptr);
    EXPECT_EQ(sync->label(), language::text(38));
    const QRectF b = sync->mapRectToItem(view()->content(), sync->boundingRect());
    EXPECT_NEAR(b.top(), view()->contentHeight() + 20, 1);
    EXPECT_NEAR(b.center().x(), (G.menuWidth - 20) / 2, 1);
}

TEST_F(LinkPageTest, aPortTypedOnTheKeyboardIsStoredSavedAndUsedByTheNextRequest)
{
    std::unique_ptr<FakeTill> till = startTill(QStringLiteral(PLV_SOURCE_DIR "/tools/fake-till/sample"), QStringLiteral("1234"));
    ASSERT_TRUE(till);
    const quint16 port = till->port();
    G.config.set(QStringLiteral("port"), port == 9 ? 10 : 9); // where nothing answers
    ASSERT_NE(open(scenes::kOrvellaSetup), nullptr);

    typeInto(QStringLiteral("port"), keys(QString::number(port)));
    EXPECT_EQ(G.config.value(QStringLiteral("port")), QJsonValue(double(port)));
    EXPECT_EQ(savedSettings().value(QStringLiteral("port")), QJsonValue(double(port)));
    EXPECT_EQ(valueText(QStringLiteral("port")), QString::number(port));

    // "Sync With Till" goes to the orders screen and asks the till at the new port.
    plat::kit::Button *sync = syncButton();
    ASSERT_NE(sync, nullptr);
    tap(centreOf(sync));
    advance(1);
    EXPECT_TRUE(logged(QStringLiteral("'Sync With Till' Button was pressed")));
    ASSERT_TRUE(runUntil([&] { return till->connections() > 0; }));
    EXPECT_EQ(plat::director().currentName(), scenes::kOrders);
    EXPECT_TRUE(logged(QStringLiteral("Connecting to till:  127.0.0.1 on port ") + QString::number(port)));
}

TEST_F(LinkPageTest, aPortOrAddressTheTillCannotUseIsNotStored)
{
    struct Case {
        const char *edge;
        const char *field;
        QString typed;
        QString shown; // the row's value text afterwards
    };
    const Case cases[] = {
        {"portZero", "port", QStringLiteral("0"), QStringLiteral("5559")},
        {"portTooHigh", "port", QStringLiteral("70000"), QStringLiteral("5559")},
        {"addressOfFiveParts", "szTillIPAddress", QStringLiteral("10.0.0.1.2"), QStringLiteral("10.0.0.1")},
        {"addressOctetTooHigh", "szTillIPAddress", QStringLiteral("10.0.0.256"), QStringLiteral("10.0.0.1")},
    };
    G.config.set(QStringLiteral("port"), 5559);
    G.config.set(QStringLiteral("szTillIPAddress"), QStringLiteral("10.0.0.1"));
    ASSERT_NE(open(scenes::kOrvellaSetup), nullptr);
    for (const Case &c : cases) {
        const QString field = QString::fromLatin1(c.field);
        const QJsonValue before = G.config.value(field);
        console.clear();
        typeInto(field, keys(c.typed));
        EXPECT_EQ(G.config.value(field), before) << c.edge;
        EXPECT_EQ(valueText(field), c.shown) << c.edge;
        EXPECT_TRUE(logged(QStringLiteral("WARNING: '") + c.typed + QLatin1Char('\''))) << c.edge;
        EXPECT_FALSE(settingsSaved()) << c.edge;
    }
}

TEST_F(LinkPageTest, thePasswordIsNeverSeenNorLoggedWhileTypedOrAfterwards)
{
    G.config.set(QStringLiteral("szPassword"), QStringLiteral("7304"));
    ASSERT_NE(open(scenes::kOrvellaSetup), nullptr);
    TextEntryOverlay *e = edit(QStringLiteral("szPassword"));
    ASSERT_NE(e, nullptr);
    EXPECT_NE(e->keyboard()->keyLabelled(QStringLiteral("q")), nullptr) << "the small letters";
    EXPECT_NE(e->keyboard()->keyLabelled(QStringLiteral("5")), nullptr) << "with a row of digits";
    type(keys(QStringLiteral("kv9x")));
    EXPECT_EQ(e->inputText()->text(), QStringLiteral("****"));
    EXPECT_FALSE(stageShowsText(QStringLiteral("kv9x")));
    type({QStringLiteral("OK")});
    advance(300);
    EXPECT_EQ(G.config.text(QStringLiteral("szPassword")), QStringLiteral("kv9x"));
    EXPECT_EQ(valueText(QStringLiteral("szPassword")), QStringLiteral("****"));
    leave();
    for (const QString &secret : {QStringLiteral("7304"), QStringLiteral("kv9x")})
        EXPECT_FALSE(consoleText().contains(secret)) << secret.toStdString();
}

TEST_F(LinkPageTest, anEmptiedPasswordMakesTheNextRequestFailWithNoPasswordSet)
{
    std::unique_ptr<FakeTill> till = startTill(QStringLiteral(PLV_SOURCE_DIR "/tools/fake-till/sample"), QStringLiteral("1234"));
    ASSERT_TRUE(till);
    ASSERT_NE(open(scenes::kOrvellaSetup), nullptr);
    ASSERT_NE(edit(QStringLiteral("szPassword")), nullptr);
    pressEntryButton(QStringLiteral("clear"));
    type({QStringLiteral("OK")});
    advance(300);
    EXPECT_EQ(G.config.value(QStringLiteral("szPassword")), QJsonValue(QString()));
    EXPECT_EQ(savedSettings().value(QStringLiteral("szPassword")), QJsonValue(QString()));
    EXPECT_EQ(valueText(QStringLiteral("szPassword")), QString());

    plat::kit::Button *sync = syncButton();
    ASSERT_NE(sync, nullptr);
    tap(centreOf(sync));
    advance(1);
    ASSERT_TRUE(runUntil([&] { return logged(QStringLiteral("No Password Set")); }));
    for (const FakeTill::Session &session : till->sessions())
        EXPECT_FALSE(session.passwordSeen) << "no password line without a password";
    EXPECT_TRUE(till->requests().isEmpty());
}

// -- the collection display page --

TEST_F(LinkPageTest, beforeAnySyncTheCollectionPageEndsAfterItsLocale)
{
    G.statuskeys.clear();
    G.config.set(QStringLiteral("wendaryLocale"), QStringLiteral("en-GB"));
    ASSERT_NE(open(scenes::kWendarySetup), nullptr);
    EXPECT_TRUE(logged(QStringLiteral("WARNING: No statuskey entries")));
    const std::vector<menus::OptionItem> &items = view()->items();
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.back().field, QStringLiteral("wendaryLocale"));
    EXPECT_EQ(valueText(QStringLiteral("wendaryLocale")), QStringLiteral("en-GB"));
    EXPECT_FALSE(stageShowsText(language::text(332)));
    EXPECT_EQ(valueText(QStringLiteral("collectionEnabled")), language::text(103));
}

TEST_F(LinkPageTest, eachStatusKeyGetsASwitchThatIsSavedWhenThePageIsLeft)
{
    G.statuskeys = {{12, {QStringLiteral("Eat In"), QStringLiteral("163")}},
                    {4, {QStringLiteral("Take Away"), QStringLiteral("164")}}};
    ASSERT_NE(open(scenes::kWendarySetup), nullptr);
    EXPECT_FALSE(logged(QStringLiteral("WARNING: No statuskey entries")));
    const std::vector<menus::OptionItem> &items = view()->items();
    ASSERT_EQ(items.size(), 9u);
    EXPECT_EQ(items[5].widgetType, QStringLiteral("seperator"));
    EXPECT_EQ(items[6].caption(), language::text(332));
    EXPECT_EQ(items[7].caption(), QStringLiteral("Take Away (4)"));
    EXPECT_EQ(items[7].field, QStringLiteral("suppressWD4"));
    EXPECT_EQ(items[8].caption(), QStringLiteral("Eat In (12)"));
    EXPECT_EQ(items[8].field, QStringLiteral("suppressWD12"));

    tapSwitch(QStringLiteral("suppressWD12"));
    tapSwitch(QStringLiteral("collectionEnabled"));
    EXPECT_TRUE(G.config.boolean(QStringLiteral("suppressWD12")));
    EXPECT_EQ(valueText(QStringLiteral("suppressWD12")), language::text(104));
    EXPECT_TRUE(G.config.boolean(QStringLiteral("collectionEnabled")));
    EXPECT_FALSE(settingsSaved()) << "switches save with the page";
    leave();
    const QJsonObject saved = savedSettings();
    EXPECT_EQ(saved.value(QStringLiteral("suppressWD12")), QJsonValue(true));
    EXPECT_FALSE(saved.value(QStringLiteral("suppressWD4")).toBool());
    EXPECT_EQ(saved.value(QStringLiteral("collectionEnabled")), QJsonValue(true));
    EXPECT_FALSE(logged(kReInit));
}

TEST_F(LinkPageTest, theCollectionAddressAndPortAreTypedAndCheckedAsTheTillsAre)
{
    G.config.set(QStringLiteral("collectionIP"), QStringLiteral("127.0.0.1"));
    ASSERT_NE(open(scenes::kWendarySetup), nullptr);
    typeInto(QStringLiteral("collectionIP"), keys(QStringLiteral("10.0.0.77")));
    typeInto(QStringLiteral("collectionPort"), keys(QStringLiteral("8081")));
    EXPECT_EQ(savedSettings().value(QStringLiteral("collectionIP")), QJsonValue(QStringLiteral("10.0.0.77")));
    EXPECT_EQ(savedSettings().value(QStringLiteral("collectionPort")), QJsonValue(8081));
    typeInto(QStringLiteral("collectionPort"), keys(QStringLiteral("65536")));
    EXPECT_EQ(G.config.value(QStringLiteral("collectionPort")), QJsonValue(8081));
    EXPECT_EQ(valueText(QStringLiteral("collectionPort")), QStringLiteral("8081"));
}

// -- the kitchen printer page --

TEST_F(LinkPageTest, theKitchenPrinterSwitchesWriteTheirKeysAndTheDeviceIsDigitsOnly)
{
    ASSERT_NE(open(scenes::kPrintSetup), nullptr);
    struct Case {
        const char *field;
        bool builtIn;
    };
    const Case cases[] = {{"printToKP", false},          {"printNotesToKP", true},
                          {"printInfoNotesToKP", true},  {"prinCustInfoToKP", false},
                          {"printWhenRowEdited", false}};
    for (const Case &c : cases) {
        const QString field = QString::fromLatin1(c.field);
        EXPECT_EQ(valueText(field), language::text(c.builtIn ? 104 : 103)) << c.field;
        tapSwitch(field);
        EXPECT_EQ(G.config.value(field), QJsonValue(!c.builtIn)) << c.field;
        EXPECT_EQ(valueText(field), language::text(c.builtIn ? 103 : 104)) << c.field;
    }

    TextEntryOverlay *e = edit(QStringLiteral("printerDevice"));
    ASSERT_NE(e, nullptr);
    EXPECT_NE(e->keyboard()->keyLabelled(QStringLiteral("7")), nullptr);
    EXPECT_EQ(e->keyboard()->keyLabelled(QStringLiteral("?!(...")), nullptr) << "no change of layout";
    EXPECT_EQ(e->keyboard()->keyLabelled(onscreenKeyboard::padSpaceLabel()), nullptr) << "no space";
    pressEntryButton(QStringLiteral("clear"));
    type({QStringLiteral("3"), QStringLiteral("OK")});
    advance(300);
    EXPECT_EQ(savedSettings().value(QStringLiteral("printerDevice")), QJsonValue(3));

    leave();
    const QJsonObject saved = savedSettings();
    for (const Case &c : cases)
        EXPECT_EQ(saved.value(QLatin1String(c.field)), QJsonValue(!c.builtIn)) << c.field;
    EXPECT_FALSE(logged(kReInit));
    EXPECT_EQ(G.state.lastScene, scenes::kPrintSetup);
}

// -- reached from the control panel --

class LinkPagesFromThePanel : public PanelTest {
protected:
    LinkPagesFromThePanel() : PanelTest({1920, 1080}) {}
};

TEST_F(LinkPagesFromThePanel, eachButtonOfTheDevicesBandOpensItsPageAndTheBackIconReturns)
{
    const std::pair<const char *, QString> buttons[] = {
        {"Orvella", scenes::kOrvellaSetup},
        {"Wendary", scenes::kWendarySetup},
        {"Kitchen Printer", scenes::kPrintSetup},
    };
    for (const auto &[button, scene] : buttons) {
        pressSetup();
        ASSERT_EQ(current(), scenes::kNewSetup) << button;
        ASSERT_TRUE(press(QString::fromLatin1(button))) << button;
        EXPECT_EQ(current(), scene) << button;
        EXPECT_FALSE(G.BLOCK_INPUT) << button;
        back();
        EXPECT_EQ(current(), scenes::kNewSetup) << button;
        pressOrders();
    }
    EXPECT_EQ(logCount(kReInit), 0);
}

// -- what a person sees --

class LinkPageScreen : public OptionPageTest, public ::testing::WithParamInterface<ScreenSize> {
protected:
    LinkPageScreen() : OptionPageTest(GetParam().window) {}
};

TEST_P(LinkPageScreen, everyLinkPageIsLegibleWithNothingClippedOrOverlapping)
{
    G.config.set(QStringLiteral("szTillIPAddress"), QStringLiteral("192.168.100.200"));
    G.config.set(QStringLiteral("szPassword"), QStringLiteral("7304"));
    G.statuskeys = {{3, {QStringLiteral("Eat In"), QStringLiteral("163")}},
                    {7, {QStringLiteral("Take Away"), QStringLiteral("164")}},
                    {11, {QStringLiteral("Delivery"), QStringLiteral("164")}}};
    struct Page {
        QString scene;
        const char *shot;
        std::vector<int> texts; // language texts on screen
    };
    const Page pages[] = {
        {scenes::kOrvellaSetup, "till-link-page-", {14, 27, 28, 29, 38}},
        {scenes::kWendarySetup, "collection-page-", {15, 30, 31, 32, 281}},
        {scenes::kPrintSetup, "kitchen-printer-page-", {199, 200, 246, 327, 320, 226, 201}},
    };
    for (const Page &p : pages) {
        ASSERT_NE(open(p.scene), nullptr) << p.shot;
        shoot(QLatin1String(p.shot) + QLatin1String(GetParam().edge));
        for (int id : p.texts)
            EXPECT_TRUE(stageShowsText(language::text(id))) << p.shot << " text " << id;
        EXPECT_EQ(layoutFaults(), QStringList()) << p.shot;
        if (view()->scrollView()) {
            view()->scrollView()->setContentOffset(QPointF(0, -1e6));
            shoot(QLatin1String(p.shot) + QLatin1String("end-") + QLatin1String(GetParam().edge));
            view()->scrollView()->setContentOffset(QPointF(0, 0));
        }
        leave();
    }
    EXPECT_FALSE(stageShowsText(QStringLiteral("7304")));
}

INSTANTIATE_TEST_SUITE_P(Sizes, LinkPageScreen, ::testing::ValuesIn(kPageScreens),
                         [](const auto &size) { return std::string(size.param.edge); });
