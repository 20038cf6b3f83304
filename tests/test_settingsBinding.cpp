/*
 * Drives controls bound to setting keys with simulated touches and checks what reaches G.config. A
 * test builds a control through one of the settings::bound functions, places it on the screen
 * layer, and taps at points worked out from that position. Two signals are watched beside the
 * stored value: the "changed" flag in the configuration and a counter raised by the callback
 * handed to the control. Keys that do not fit the control must leave the configuration alone and
 * turn up in the list of misread keys.
 */
#include "globals.h"
#include "modules/settingsBinding.h"
#include "platform/stage.h"
#include "support/fixture.h"
#include "support/touch.h"

using namespace plvtest;
using namespace plat::kit;

namespace {

class SettingsBindingTest : public PlatformTest {
protected:
    SettingsBindingTest() : PlatformTest(Needs().quietConsole()) {}
    void SetUp() override
    {
        PlatformTest::SetUp();
        // Cleared after the base set-up, so a true flag later in a test was set by something the
        // test did.
        G.config.set(QStringLiteral("changed"), false);
    }
    static plat::Group *screen() { return plat::stage().screenLayer(); }
    static bool changed() { return G.config.boolean(QStringLiteral("changed")); }
    int writes = 0;
    settings::Written counted()
    {
        // The callback holds the address of the fixture, so it may run only while the test object
        // lives.
        return [this] { ++writes; };
    }
};

TEST_F(SettingsBindingTest, stepperStartsAtTheSettingWithinThePageLimitsAndWritesEachStep)
{
    G.config.set(QStringLiteral("columns"), 9);
    Stepper *s = settings::boundStepper(QStringLiteral("columns"), screen(), counted());
    s->setPos(20, 20);
    EXPECT_EQ(s->value(), 9);
    EXPECT_EQ(s->minimum(), 1);
    EXPECT_EQ(s->maximum(), 10);
    const QPointF minus(20 + 20, 34), plus(20 + 74, 34);
    tap(plus);
    EXPECT_EQ(G.config.value(QStringLiteral("columns")), QJsonValue(10));
    EXPECT_TRUE(changed());

    G.config.set(QStringLiteral("changed"), false);
    tap(plus);
    EXPECT_EQ(G.config.value(QStringLiteral("columns")), QJsonValue(10));
    EXPECT_FALSE(changed()) << "a press at the bound writes nothing";
    tap(minus);
    EXPECT_EQ(G.config.value(QStringLiteral("columns")), QJsonValue(9));
    // Three taps but two writes: 9 to 10, nothing at the upper bound, then 10 to 9.
    EXPECT_EQ(writes, 2);
}

TEST_F(SettingsBindingTest, sliderTakesItsRangeFromTheBoundKeysInForce)
{
    G.config.set(QStringLiteral("clockSizeMax"), 58); // as a settings file may hold it
    Slider *s = settings::boundSlider(QStringLiteral("clockSize"), 200, screen(), counted());
    s->setPos(60, 100);
    EXPECT_EQ(s->value(), Slider::positionFor(24, 10, 58));
    touchDown({60 + 12, 115});
    EXPECT_EQ(G.config.value(QStringLiteral("clockSize")), QJsonValue(10));
    // The slider runs from x 60 to 260, so 400 lies far past its end and the value must stop at
    // the upper bound of 58.
    touchMove({400, 115});
    EXPECT_EQ(G.config.value(QStringLiteral("clockSize")), QJsonValue(58)) << "the file's bound, not the built-in 48";
    touchUp({400, 115});
    EXPECT_EQ(writes, 3) << "every phase writes";
    EXPECT_TRUE(changed());
}

TEST_F(SettingsBindingTest, sliderOfTheSoundPageTakesTheBoundsItIsGiven)
{
    Slider *s = settings::boundSlider(QStringLiteral("audioChannels"), 200,
                                      {double(G.minAudioChannels), double(G.maxAudioChannels)}, screen());
    s->setPos(60, 100);
    EXPECT_EQ(s->value(), Slider::positionFor(3, 1, 6));
    tap({60 + 199, 115}); // the right end
    EXPECT_EQ(G.config.value(QStringLiteral("audioChannels")), QJsonValue(6));
}

TEST_F(SettingsBindingTest, switchWritesItsNewState)
{
    OnOffSwitch *sw = settings::boundSwitch(QStringLiteral("snapToGrid"), screen(), counted());
    sw->setPos(100, 100);
    EXPECT_TRUE(sw->isOn());
    EXPECT_EQ(sw->id(), QStringLiteral("snapToGrid"));
    tap({125, 115});
    EXPECT_EQ(G.config.value(QStringLiteral("snapToGrid")), QJsonValue(false));
    tap({125, 115});
    EXPECT_EQ(G.config.value(QStringLiteral("snapToGrid")), QJsonValue(true));
    EXPECT_EQ(writes, 2);
    EXPECT_TRUE(changed());
}

TEST_F(SettingsBindingTest, segmentsWriteThePressedNumberAlsoWhenItWasChosen)
{
    SegmentedControl *seg = settings::boundSegments(QStringLiteral("toolbarDockLandscapeNo"),
                                                    {"TOP", "BOTTOM", "LEFT", "RIGHT"}, 60, screen(), counted());
    seg->setPos(10, 10);
    EXPECT_EQ(seg->selectedSegment(), 4);
    // Segments are 60 wide and start at x 10, so 150 / 60 = 2.5 lands in the third one. Numbers
    // count from 1, hence 3.
    tap({10 + 150, 20});
    EXPECT_EQ(G.config.value(QStringLiteral("toolbarDockLandscapeNo")), QJsonValue(3));
    tap({10 + 150, 20});
    EXPECT_EQ(writes, 2);
}

TEST_F(SettingsBindingTest, pageHandlerSetAfterwardsTakesThePlaceOfTheWrite)
{
    OnOffSwitch *sw = settings::boundSwitch(QStringLiteral("sortByCat"), screen());
    sw->setPos(100, 100);
    bool handled = false;
    // Assigning onRelease replaces the handler that boundSwitch installed, so a page doing this
    // has to store the value itself.
    sw->onRelease = [&](const SwitchEvent &) { handled = true; };
    tap({125, 115});
    EXPECT_TRUE(handled);
    EXPECT_EQ(G.config.value(QStringLiteral("sortByCat")), QJsonValue(false));
    EXPECT_FALSE(changed());
}

TEST_F(SettingsBindingTest, controlForAKeyOfAnotherKindOrNoneIsLeftUnboundAndReported)
{
    // "columns" holds a number and "colums" is not registered. Both calls still return a control
    // that can be placed and tapped, but its taps store nothing.
    OnOffSwitch *sw = settings::boundSwitch(QStringLiteral("columns"), screen());
    sw->setPos(100, 100);
    tap({125, 115});
    Stepper *s = settings::boundStepper(QStringLiteral("colums"), screen());
    s->setPos(20, 200);
    tap({20 + 74, 214});
    EXPECT_EQ(G.config.value(QStringLiteral("columns")), QJsonValue(7));
    EXPECT_FALSE(G.config.json().contains(QStringLiteral("colums")));
    EXPECT_FALSE(changed());
    EXPECT_EQ(settings::takeMisreadKeys(), (QStringList{"columns", "colums"}));
}

} // namespace
