// The timer page and the sound page, reached by touch from SETUP: every
// control writes its setting at once, the sound steppers play what they
// choose, leaving saves the settings file, and neither page rebuilds the
// screens.

#include "globals.h"
#include "modules/language.h"
#include "modules/menuConfigs.h"
#include "modules/orderLib/orderLib.h"
#include "platform/kit/controls.h"
#include "platform/kit/scrollview.h"
#include "platform/scene.h"
#include "platform/sound.h"
#include "scenes/sceneRegistry.h"
#include "support/settingsPage.h"

#include <QJsonObject>

using namespace plvtest;

namespace {

// Log text counted after a page is left. A count of 0 is how the tests prove that changing
// settings did not rebuild the screens.
const QString kReInit = QStringLiteral("*** reInit Called From");
const QString kTimers = QStringLiteral("Timers");
const QString kSounds = QStringLiteral("Sounds");

class TimerPageTest : public SettingsPageTest {};

// Puts a recording backend under the real sound object, so a test can read which files were
// started. Tests share that record through played(), which empties it on each call, so the order
// of calls to it matters.
class SoundPageTest : public SettingsPageTest {
protected:
    // The plain pointer is taken before the move, because the unique_ptr is null afterwards. The
    // sound object owns the backend from then on, so the pointer is good only while that object
    // lives. The base set-up runs first, so this sound is the one in place when the test body
    // starts.
    void SetUp() override
    {
        SettingsPageTest::SetUp();
        auto backend = std::make_unique<plat::RecordingSoundBackend>();
        sounds = backend.get();
        plat::setSound(std::make_unique<plat::Sound>(std::move(backend)));
    }
    // The sound files started since the last call, by their file names.
    QStringList played()
    {
        QStringList names;
        // Keeps what follows the last slash, so a path ending in "/bell.mp3" gives "bell.mp3" and
        // the tests don't depend on the folder.
        for (const plat::RecordingSoundBackend::Start &s : sounds->starts)
            names << s.path.section(QLatin1Char('/'), -1);
        sounds->finishAll();
        // Emptying the record makes the next call report later starts only. A call whose result is
        // dropped therefore works as a reset.
        sounds->starts.clear();
        return names;
    }
    static plat::kit::Stepper *stepper(const QString &field)
    {
        // Gives null both when no row is shown for the field and when its control is not a
        // stepper. The pointer belongs to the page, so fetch it again after the page is rebuilt.
        menus::OptionRow *r = shownRow(field);
        return r ? dynamic_cast<plat::kit::Stepper *>(r->control) : nullptr;
    }
    // The page built afresh from the settings as they are now.
    bool reopen()
    {
        // The page is left before its scene is removed, so the scene on show is not the one taken
        // away. Opening it again then has to build it from the settings, which is how values set
        // straight into G.config reach the controls.
        if (!leaveByBack())
            return false;
        plat::director().remove(scenes::kSoundsMenu);
        pressOrders();
        return openByTouch({kSounds});
    }
};

} // namespace

// -- the timer page --

TEST_P(TimerPageTest, everySwitchWritesItsKeyAtOnceAndLeavingSavesThemWithoutARebuild)
{
    // Each key serves both to find the row and to read the setting, so it must match the settings
    // key exactly.
    const char *switches[] = {"timersEnabled",       "timersCountDown",       "autoFinishOnTimer",
                              "ticketToTimerColors", "timersPersistAfterPeg", "prepTimestampEnabled",
                              "pegtimersEnabled",    "pegtimersCountDown",    "peggedTicketToTimerColors",
                              "autoUnpegOnTimer",    "unpegAtAmber",          "pegBoardAutoRefresh",
                              "ignoreModifiers"};
    ASSERT_TRUE(openByTouch({kTimers}));
    ASSERT_EQ(current(), scenes::kTimerOptions);
    std::map<QString, bool> flipped;
    for (const char *key : switches) {
        const QString field = QString::fromLatin1(key);
        // The expected value is the opposite of what was there before, so the test holds whatever
        // the defaults are. Comparing as QJsonValue also checks the type: a stored 1 would not
        // equal true.
        const bool before = G.config.boolean(field);
        ASSERT_TRUE(tapControl(field)) << key;
        EXPECT_EQ(G.config.value(field), QJsonValue(!before)) << key;
        flipped[field] = !before;
    }
    ASSERT_TRUE(leaveByBack());
    EXPECT_EQ(current(), scenes::kNewSetup);
    // The file is read only after leaving, since leaving the page is what saves the switches.
    const QJsonObject saved = savedSettings();
    for (const auto &[field, value] : flipped)
        EXPECT_EQ(saved.value(field), QJsonValue(value)) << field.toStdString();
    EXPECT_EQ(logCount(kReInit), 0);
    EXPECT_EQ(G.state.lastScene, scenes::kTimerOptions);
}

TEST_P(TimerPageTest, theCountDirectionShowsUpOrDownAtOnce)
{
    ASSERT_TRUE(openByTouch({kTimers}));
    for (const char *key : {"timersCountDown", "pegtimersCountDown"}) {
        const QString field = QString::fromLatin1(key);
        // Text 102 goes with true and 101 with false. The test relies on both settings starting as
        // true; the second tap brings each back.
        EXPECT_EQ(valueText(field), language::text(102)) << key;
        ASSERT_TRUE(tapControl(field)) << key;
        EXPECT_EQ(valueText(field), language::text(101)) << key;
        EXPECT_FALSE(G.config.boolean(field)) << key;
        ASSERT_TRUE(tapControl(field)) << key;
        EXPECT_EQ(valueText(field), language::text(102)) << key;
    }
}

TEST_P(TimerPageTest, theMaxAndAmberTimesAreTypedAsNumbersAndSavedAtOnce)
{
    ASSERT_TRUE(openByTouch({kTimers}));
    // The keys are tapped in order and the number they spell must be stored: "9", "0", "0" gives
    // 900.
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
        ASSERT_TRUE(typeEntry(field, c.keys)) << c.field;
        EXPECT_EQ(G.config.value(field), QJsonValue(c.stored)) << c.field;
        // Read while the page is still open: a typed time reaches the file without leaving, unlike
        // the switches.
        EXPECT_EQ(savedSettings().value(field), QJsonValue(c.stored)) << c.field;
        EXPECT_EQ(valueText(field), c.keys.join(QString())) << c.field;
    }
    // A text that is no number keeps the time.
    ASSERT_TRUE(typeEntry(QStringLiteral("timerStartValue"), {}));
    // The 900 is the one typed by the first case above, so this check depends on the loop having
    // run.
    EXPECT_EQ(G.config.value(QStringLiteral("timerStartValue")), QJsonValue(900));
    EXPECT_EQ(valueText(QStringLiteral("timerStartValue")), QStringLiteral("900"));
}

INSTANTIATE_TEST_SUITE_P(Pages, TimerPageTest, ::testing::Values(kPageViews[0]), pageViewName);

// -- the sound page --

TEST_P(SoundPageTest, eachStepOfASoundStepperStoresItsChoiceAndPlaysIt)
{
    // Set before the page opens, so the stepper starts at entry 6 and one step up gives 7,
    // "Alert".
    G.config.set(QStringLiteral("selectedSound"), 6);
    ASSERT_TRUE(openByTouch({kSounds}));
    ASSERT_EQ(current(), scenes::kSoundsMenu);
    EXPECT_EQ(valueText(QStringLiteral("selectedSound")), QStringLiteral("OrderOrder"));
    EXPECT_EQ(valueText(QStringLiteral("selectedMaxTimeSound")), QStringLiteral("Alert"));
    EXPECT_TRUE(played().isEmpty()) << "opening the page plays nothing";

    ASSERT_TRUE(tapStepper(QStringLiteral("selectedSound"), +1));
    EXPECT_EQ(G.config.value(QStringLiteral("selectedSound")), QJsonValue(7));
    EXPECT_EQ(valueText(QStringLiteral("selectedSound")), QStringLiteral("Alert"));
    EXPECT_EQ(played(), QStringList{QStringLiteral("alert1.mp3")});
    ASSERT_TRUE(tapStepper(QStringLiteral("selectedSound"), -1));
    EXPECT_EQ(valueText(QStringLiteral("selectedSound")), QStringLiteral("OrderOrder"));
    EXPECT_EQ(played(), QStringList{QStringLiteral("orderorder.mp3")});

    // At the ends of the list: "+" on "Warning" keeps it and plays it again,
    // "-" on "NONE" keeps it and plays nothing.
    G.config.set(QStringLiteral("selectedMaxTimeSound"), 8);
    // The two settings now sit at opposite ends of the list, 8 and 1. The page was built with the
    // earlier values, so it is reopened before the steps.
    G.config.set(QStringLiteral("selectedSound"), 1);
    ASSERT_TRUE(reopen());
    ASSERT_TRUE(tapStepper(QStringLiteral("selectedMaxTimeSound"), +1));
    EXPECT_EQ(G.config.value(QStringLiteral("selectedMaxTimeSound")), QJsonValue(8));
    EXPECT_EQ(valueText(QStringLiteral("selectedMaxTimeSound")), QStringLiteral("Warning"));
    EXPECT_EQ(played(), QStringList{QStringLiteral("warning.mp3")});
    ASSERT_TRUE(tapStepper(QStringLiteral("selectedSound"), -1));
    EXPECT_EQ(G.config.value(QStringLiteral("selectedSound")), QJsonValue(1));
    EXPECT_EQ(valueText(QStringLiteral("selectedSound")), QStringLiteral("NONE"));
    EXPECT_TRUE(played().isEmpty());

    ASSERT_TRUE(leaveByBack());
    EXPECT_EQ(savedSettings().value(QStringLiteral("selectedSound")), QJsonValue(1));
    EXPECT_EQ(savedSettings().value(QStringLiteral("selectedMaxTimeSound")), QJsonValue(8));
    EXPECT_EQ(logCount(kReInit), 0);
    EXPECT_EQ(G.state.lastScene, scenes::kSoundsMenu);
}

TEST_P(SoundPageTest, aSoundNumberOutsideTheListIsTheBuiltInSoundOnThePageAndForOrders)
{
    // 42 and 0 both lie outside the list, which runs from 1 to 8. The fallback differs by setting:
    // entry 2 for selectedSound, entry 7 for selectedMaxTimeSound.
    G.config.set(QStringLiteral("selectedSound"), 42);
    G.config.set(QStringLiteral("selectedMaxTimeSound"), 0);
    ASSERT_TRUE(openByTouch({kSounds}));
    ASSERT_NE(stepper(QStringLiteral("selectedSound")), nullptr);
    EXPECT_EQ(stepper(QStringLiteral("selectedSound"))->value(), 2);
    EXPECT_EQ(valueText(QStringLiteral("selectedSound")), QStringLiteral("Bell"));
    EXPECT_EQ(stepper(QStringLiteral("selectedMaxTimeSound"))->value(), 7);
    EXPECT_EQ(valueText(QStringLiteral("selectedMaxTimeSound")), QStringLiteral("Alert"));
    EXPECT_TRUE(logged(QStringLiteral("WARNING: setting selectedSound holds 42")));

    // A new order plays the built-in sound.
    ASSERT_TRUE(leaveByBack());
    pressOrders();
    // Drops anything recorded so far, so the check below sees only what the order starts.
    played();
    oLib::processXML(orderFile(QStringLiteral("simple.xml")));
    EXPECT_EQ(played(), QStringList{QStringLiteral("bell.mp3")});

    // A step moves on from the entry shown.
    plat::director().remove(scenes::kSoundsMenu);
    ASSERT_TRUE(openByTouch({kSounds}));
    ASSERT_TRUE(tapStepper(QStringLiteral("selectedSound"), +1));
    // The step counts from the fallback entry shown, 2 + 1 = 3, and not from the stored 42.
    EXPECT_EQ(G.config.value(QStringLiteral("selectedSound")), QJsonValue(3));
    EXPECT_EQ(played(), QStringList{QStringLiteral("bing.mp3")});
}

TEST_P(SoundPageTest, theSlidersWriteVolumeAndChannelsWithinTheirBoundsAndPlayNothing)
{
    ASSERT_TRUE(openByTouch({kSounds}));
    EXPECT_EQ(valueText(QStringLiteral("soundVolume")), QStringLiteral("80"));
    // The second argument is a position along the slider: 0 is the low end and 1 the high end.
    // Results are compared with the bounds in G, so the test follows them if they change.
    ASSERT_TRUE(slideTo(QStringLiteral("soundVolume"), 0));
    EXPECT_EQ(G.config.value(QStringLiteral("soundVolume")), QJsonValue(G.soundVolMin));
    ASSERT_TRUE(slideTo(QStringLiteral("soundVolume"), 1));
    EXPECT_EQ(G.config.value(QStringLiteral("soundVolume")), QJsonValue(G.soundVolMax));
    ASSERT_TRUE(slideTo(QStringLiteral("audioChannels"), 1));
    EXPECT_EQ(G.config.value(QStringLiteral("audioChannels")), QJsonValue(G.maxAudioChannels));
    EXPECT_EQ(valueText(QStringLiteral("audioChannels")), QString::number(G.maxAudioChannels));
    ASSERT_TRUE(slideTo(QStringLiteral("audioChannels"), 0));
    EXPECT_EQ(G.config.value(QStringLiteral("audioChannels")), QJsonValue(G.minAudioChannels));
    EXPECT_TRUE(played().isEmpty());
    ASSERT_TRUE(leaveByBack());
    // The volume was last slid to its high end, so that is the value the file must hold.
    EXPECT_EQ(savedSettings().value(QStringLiteral("soundVolume")), QJsonValue(G.soundVolMax));
}

INSTANTIATE_TEST_SUITE_P(Pages, SoundPageTest, ::testing::Values(kPageViews[0]), pageViewName);

// -- what a person sees --

class TimerSoundScreen : public SettingsPageTest {};

TEST_P(TimerSoundScreen, theTimerAndSoundPagesAreLegibleWithNothingClippedOrOverlapping)
{
    struct Page {
        QString button;
        const char *shot;
        std::vector<int> top; // language texts on the page
    };
    const Page pages[] = {
        {kTimers, "timer-page", {152, 56, 57, 58, 59, 64, 230}},
        {kSounds, "sound-page", {250, 54, 283, 55, 227}},
    };
    for (const Page &p : pages) {
        ASSERT_TRUE(openByTouch({p.button})) << p.shot;
        // The texts are looked up by number, so the check follows the language in use. They are
        // looked for before the page is scrolled.
        for (int id : p.top)
            EXPECT_TRUE(stageShowsText(language::text(id))) << p.shot << " text " << id;
        expectLegible(QString::fromLatin1(p.shot));
        // An offset far larger than the page, to bring its end into view for the second picture.
        pageView()->scrollView()->setContentOffset(QPointF(0, -1e6));
        saveScreen(renderStage(GetParam().window), shot(QLatin1String(p.shot) + QLatin1String("-end")));
        ASSERT_TRUE(leaveByBack());
        // Goes back to the orders screen, so the next page is opened by touch from the same
        // starting point.
        pressOrders();
    }
}

// Runs in every page view, as layout can differ with the window; the behaviour suites above use
// only the first.
INSTANTIATE_TEST_SUITE_P(Views, TimerSoundScreen, ::testing::ValuesIn(kPageViews), pageViewName);
