// The timer page and the sound page: every control writes its setting at
// once, the sound steppers play what they choose, leaving saves the
// settings file, and neither page rebuilds the screens.

#include "globals.h"
#include "modules/language.h"
#include "modules/menuConfigs.h"
#include "modules/orderLib/orderLib.h"
#include "platform/kit/controls.h"
#include "platform/kit/scrollview.h"
#include "platform/scene.h"
#include "platform/sound.h"
#include "scenes/controlPanel/optionPage.h"
#include "scenes/sceneRegistry.h"
#include "support/optionPages.h"
#include "support/panel.h"

#include <QJsonObject>

using namespace plvtest;

namespace {

const QString kReInit = QStringLiteral("*** reInit Called From");

class TimerPageTest : public OptionPageTest {};

class SoundPageTest : public OptionPageTest {
protected:
    SoundPageTest() : OptionPageTest({1920, 1080}, Needs().sound()) {}
    // The sound files started since the last call, by their file names.
    QStringList played()
    {
        QStringList names;
        for (const plat::RecordingSoundBackend::Start &s : sounds->starts)
            names << s.path.section(QLatin1Char('/'), -1);
        sounds->finishAll();
        sounds->starts.clear();
        return names;
    }
    static plat::kit::Stepper *stepper(const QString &field)
    {
        menus::OptionRow *r = row(field);
        return r ? dynamic_cast<plat::kit::Stepper *>(r->control) : nullptr;
    }
};

} // namespace

// -- the timer page --

TEST_F(TimerPageTest, everySwitchWritesItsKeyAtOnceAndLeavingSavesThemWithoutARebuild)
{
    const char *switches[] = {"timersEnabled",        "timersCountDown",     "autoFinishOnTimer",
                              "ticketToTimerColors",  "timersPersistAfterPeg", "prepTimestampEnabled",
                              "pegtimersEnabled",     "pegtimersCountDown",  "peggedTicketToTimerColors",
                              "autoUnpegOnTimer",     "unpegAtAmber",        "pegBoardAutoRefresh",
                              "ignoreModifiers"};
    ASSERT_NE(open(scenes::kTimerOptions), nullptr);
    std::map<QString, bool> flipped;
    for (const char *key : switches) {
        const QString field = QString::fromLatin1(key);
        const bool before = G.config.boolean(field);
        tapSwitch(field);
        EXPECT_EQ(G.config.value(field), QJsonValue(!before)) << key;
        flipped[field] = !before;
    }
    EXPECT_FALSE(settingsSaved());
    leave();
    const QJsonObject saved = savedSettings();
    for (const auto &[field, value] : flipped)
        EXPECT_EQ(saved.value(field), QJsonValue(value)) << field.toStdString();
    EXPECT_FALSE(logged(kReInit));
    EXPECT_EQ(G.state.lastScene, scenes::kTimerOptions);
}

TEST_F(TimerPageTest, theCountDirectionShowsUpOrDownAtOnce)
{
    G.config.set(QStringLiteral("timersCountDown"), true);
    ASSERT_NE(open(scenes::kTimerOptions), nullptr);
    for (const char *key : {"timersCountDown", "pegtimersCountDown"}) {
        const QString field = QString::fromLatin1(key);
        EXPECT_EQ(valueText(field), language::text(102)) << key;
        tapSwitch(field);
        EXPECT_EQ(valueText(field), language::text(101)) << key;
        EXPECT_FALSE(G.config.boolean(field)) << key;
        tapSwitch(field);
        EXPECT_EQ(valueText(field), language::text(102)) << key;
    }
}

TEST_F(TimerPageTest, theMaxAndAmberTimesAreTypedAsNumbersAndSavedAtOnce)
{
    ASSERT_NE(open(scenes::kTimerOptions), nullptr);
    struct Case {
        const char *field;
        QStringList keys;
        double stored;
    };
    const Case cases[] = {
        {"timerStartValue", {"9", "0", "0"}, 900},
        {"timerAmberValue", {"6", "0", "0"}, 600},
        {"pegtimerStartValue", {"3", "6", "0", "0"}, 3600},
        {"pegtimerAmberValue", {"1", "2", "0"}, 120},
    };
    for (const Case &c : cases) {
        const QString field = QString::fromLatin1(c.field);
        typeInto(field, c.keys);
        EXPECT_EQ(G.config.value(field), QJsonValue(c.stored)) << c.field;
        EXPECT_EQ(savedSettings().value(field), QJsonValue(c.stored)) << c.field;
        EXPECT_EQ(valueText(field), c.keys.join(QString())) << c.field;
    }
    // A text that is no number keeps the time.
    typeInto(QStringLiteral("timerStartValue"), {});
    EXPECT_EQ(G.config.value(QStringLiteral("timerStartValue")), QJsonValue(900));
    EXPECT_EQ(valueText(QStringLiteral("timerStartValue")), QStringLiteral("900"));
}

// -- the sound page --

TEST_F(SoundPageTest, eachStepOfASoundStepperStoresItsChoiceAndPlaysIt)
{
    G.config.set(QStringLiteral("selectedSound"), 6);
    ASSERT_NE(open(scenes::kSoundsMenu), nullptr);
    EXPECT_EQ(valueText(QStringLiteral("selectedSound")), QStringLiteral("OrderOrder"));
    EXPECT_EQ(valueText(QStringLiteral("selectedMaxTimeSound")), QStringLiteral("Alert"));
    EXPECT_TRUE(played().isEmpty()) << "opening the page plays nothing";

    tapStepper(QStringLiteral("selectedSound"), +1);
    EXPECT_EQ(G.config.value(QStringLiteral("selectedSound")), QJsonValue(7));
    EXPECT_EQ(valueText(QStringLiteral("selectedSound")), QStringLiteral("Alert"));
    EXPECT_EQ(played(), QStringList{QStringLiteral("alert1.mp3")});
    tapStepper(QStringLiteral("selectedSound"), -1);
    EXPECT_EQ(valueText(QStringLiteral("selectedSound")), QStringLiteral("OrderOrder"));
    EXPECT_EQ(played(), QStringList{QStringLiteral("orderorder.mp3")});

    // At the ends of the list: "+" on "Warning" keeps it and plays it again,
    // "-" on "NONE" keeps it and plays nothing.
    G.config.set(QStringLiteral("selectedMaxTimeSound"), 8);
    leave();
    G.config.set(QStringLiteral("selectedSound"), 1);
    plat::director().remove(scenes::kSoundsMenu);
    ASSERT_NE(open(scenes::kSoundsMenu), nullptr);
    tapStepper(QStringLiteral("selectedMaxTimeSound"), +1);
    EXPECT_EQ(G.config.value(QStringLiteral("selectedMaxTimeSound")), QJsonValue(8));
    EXPECT_EQ(valueText(QStringLiteral("selectedMaxTimeSound")), QStringLiteral("Warning"));
    EXPECT_EQ(played(), QStringList{QStringLiteral("warning.mp3")});
    tapStepper(QStringLiteral("selectedSound"), -1);
    EXPECT_EQ(G.config.value(QStringLiteral("selectedSound")), QJsonValue(1));
    EXPECT_EQ(valueText(QStringLiteral("selectedSound")), QStringLiteral("NONE"));
    EXPECT_TRUE(played().isEmpty());

    leave();
    EXPECT_EQ(savedSettings().value(QStringLiteral("selectedSound")), QJsonValue(1));
    EXPECT_EQ(savedSettings().value(QStringLiteral("selectedMaxTimeSound")), QJsonValue(8));
    EXPECT_FALSE(logged(kReInit));
    EXPECT_EQ(G.state.lastScene, scenes::kSoundsMenu);
}

TEST_F(SoundPageTest, aSoundNumberOutsideTheListIsTheBuiltInSoundOnThePageAndForOrders)
{
    G.config.set(QStringLiteral("selectedSound"), 42);
    G.config.set(QStringLiteral("selectedMaxTimeSound"), 0);
    ASSERT_NE(open(scenes::kSoundsMenu), nullptr);
    ASSERT_NE(stepper(QStringLiteral("selectedSound")), nullptr);
    EXPECT_EQ(stepper(QStringLiteral("selectedSound"))->value(), 2);
    EXPECT_EQ(valueText(QStringLiteral("selectedSound")), QStringLiteral("Bell"));
    EXPECT_EQ(stepper(QStringLiteral("selectedMaxTimeSound"))->value(), 7);
    EXPECT_EQ(valueText(QStringLiteral("selectedMaxTimeSound")), QStringLiteral("Alert"));
    EXPECT_TRUE(logged(QStringLiteral("WARNING: setting selectedSound holds 42")));
    EXPECT_EQ(G.config.integer(QStringLiteral("selectedSound")), 2) << "what a new order plays";

    // A new order plays the built-in sound.
    leave();
    goTo(scenes::kOrders);
    played();
    oLib::processXML(orderFile(QStringLiteral("simple.xml")));
    EXPECT_EQ(played(), QStringList{QStringLiteral("bell.mp3")});

    // A step moves on from the entry shown.
    plat::director().remove(scenes::kSoundsMenu);
    ASSERT_NE(open(scenes::kSoundsMenu), nullptr);
    tapStepper(QStringLiteral("selectedSound"), +1);
    EXPECT_EQ(G.config.value(QStringLiteral("selectedSound")), QJsonValue(3));
    EXPECT_EQ(played(), QStringList{QStringLiteral("bing.mp3")});
}

TEST_F(SoundPageTest, theSlidersWriteVolumeAndChannelsWithinTheirBoundsAndPlayNothing)
{
    ASSERT_NE(open(scenes::kSoundsMenu), nullptr);
    EXPECT_EQ(valueText(QStringLiteral("soundVolume")), QStringLiteral("80"));
    slideToEnd(QStringLiteral("soundVolume"), -1);
    EXPECT_EQ(G.config.value(QStringLiteral("soundVolume")), QJsonValue(G.soundVolMin));
    slideToEnd(QStringLiteral("soundVolume"), +1);
    EXPECT_EQ(G.config.value(QStringLiteral("soundVolume")), QJsonValue(G.soundVolMax));
    slideToEnd(QStringLiteral("audioChannels"), +1);
    EXPECT_EQ(G.config.value(QStringLiteral("audioChannels")), QJsonValue(G.maxAudioChannels));
    EXPECT_EQ(valueText(QStringLiteral("audioChannels")), QString::number(G.maxAudioChannels));
    slideToEnd(QStringLiteral("audioChannels"), -1);
    EXPECT_EQ(G.config.value(QStringLiteral("audioChannels")), QJsonValue(G.minAudioChannels));
    EXPECT_TRUE(played().isEmpty());
    leave();
    EXPECT_EQ(savedSettings().value(QStringLiteral("soundVolume")), QJsonValue(G.soundVolMax));
}

// -- reached from the control panel --

class TimerSoundFromThePanel : public PanelTest {
protected:
    TimerSoundFromThePanel() : PanelTest({1920, 1080}) {}
};

TEST_F(TimerSoundFromThePanel, theTimersAndSoundsButtonsOpenTheirPages)
{
    const std::pair<const char *, QString> buttons[] = {{"Timers", scenes::kTimerOptions},
                                                        {"Sounds", scenes::kSoundsMenu}};
    for (const auto &[button, scene] : buttons) {
        pressSetup();
        ASSERT_TRUE(press(QString::fromLatin1(button))) << button;
        EXPECT_EQ(current(), scene) << button;
        back();
        EXPECT_EQ(current(), scenes::kNewSetup) << button;
        pressOrders();
    }
    EXPECT_EQ(logCount(kReInit), 0);
}

// -- what a person sees --

class TimerSoundScreen : public OptionPageTest, public ::testing::WithParamInterface<ScreenSize> {
protected:
    TimerSoundScreen() : OptionPageTest(GetParam().window) {}
};

TEST_P(TimerSoundScreen, theTimerAndSoundPagesAreLegibleWithNothingClippedOrOverlapping)
{
    struct Page {
        QString scene;
        const char *shot;
        std::vector<int> top; // language texts on the first screen
        std::vector<int> end; // and scrolled to the end
    };
    const Page pages[] = {
        {scenes::kTimerOptions, "timer-page-", {152, 56, 57, 58, 59}, {230, 198}},
        {scenes::kSoundsMenu, "sound-page-", {250, 54, 283, 55, 227}, {}},
    };
    for (const Page &p : pages) {
        ASSERT_NE(open(p.scene), nullptr) << p.shot;
        shoot(QLatin1String(p.shot) + QLatin1String(GetParam().edge));
        for (int id : p.top)
            EXPECT_TRUE(stageShowsText(language::text(id))) << p.shot << " text " << id;
        EXPECT_EQ(layoutFaults(), QStringList()) << p.shot;
        view()->scrollView()->setContentOffset(QPointF(0, -1e6));
        shoot(QLatin1String(p.shot) + QLatin1String("end-") + QLatin1String(GetParam().edge));
        for (int id : p.end)
            EXPECT_TRUE(stageShowsText(language::text(id))) << p.shot << " text " << id;
        view()->scrollView()->setContentOffset(QPointF(0, 0));
        leave();
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, TimerSoundScreen, ::testing::ValuesIn(kPageScreens),
                         [](const auto &size) { return std::string(size.param.edge); });
