/*
 * Builds kit controls already tied to one entry of `G.config`. Each builder first asks `rowFor`
 * whether the key has a registry row of the right kind, reads the starting value, and installs a
 * handler that goes through `write`. The handlers capture the key, range and callback by value, so
 * they depend on nothing from the builder's call once it returns.
 */
#include "modules/settingsBinding.h"

#include "globals.h"
#include "platform/errors.h"

namespace settings {

using plat::kit::OnOffSwitch;
using plat::kit::SegmentedControl;
using plat::kit::Slider;
using plat::kit::Stepper;

namespace {

// Both entries are stored before the callback runs, so `written` can read the new value back from
// `G.config`.
void write(const QString &key, const QJsonValue &v, const Written &written)
{
    G.config.set(key, v);
    G.config.set(QStringLiteral("changed"), true);
    if (written)
        written();
}

// The range of a number setting whose row gives one. A row without one is a
// fault of the page; the control then holds the value alone.
Range rowRange(const QString &key)
{
    std::optional<Range> r = range(G.config, key);
    // The fallback makes min and max equal, for example 5 to 5 for a held 5, and fills `r` for the
    // dereference below.
    PLV_VERIFY(r, r = (Range{G.config.number(key), G.config.number(key)}));
    return *r;
}

} // namespace

Stepper *boundStepper(const QString &key, QGraphicsItem *parent, Written written)
{
    // Without a number row the control gets no handler, so using it changes no setting. The test
    // also comes before `rowRange`, which expects such a row.
    if (!rowFor(key, Kind::Number))
        return new Stepper(0, 0, 0, parent);
    return boundStepper(key, rowRange(key), parent, std::move(written));
}

Stepper *boundStepper(const QString &key, Range range, QGraphicsItem *parent, Written written)
{
    if (!rowFor(key, Kind::Number))
        return new Stepper(0, 0, 0, parent);
    auto *stepper = new Stepper(G.config.integer(key), int(range.min), int(range.max), parent);
    stepper->onPress = [key, written](const plat::kit::StepperEvent &e) {
        using plat::kit::StepperPhase;
        // Other phases pass without a write, so `changed` is not set for them.
        if (e.phase == StepperPhase::Increment || e.phase == StepperPhase::Decrement)
            write(key, e.target->value(), written);
    };
    return stepper;
}

Slider *boundSlider(const QString &key, double width, QGraphicsItem *parent, Written written)
{
    if (!rowFor(key, Kind::Number))
        return new Slider(width, 0, parent);
    return boundSlider(key, width, rowRange(key), parent, std::move(written));
}

Slider *boundSlider(const QString &key, double width, Range range, QGraphicsItem *parent, Written written)
{
    if (!rowFor(key, Kind::Number))
        return new Slider(width, 0, parent);
    auto *slider = new Slider(width, Slider::positionFor(G.config.number(key), range.min, range.max), parent);
    // The range captured here is the one the start position was computed from, so position and
    // value convert by the same scale for the slider's whole life.
    slider->onChange = [key, range, written](const plat::kit::SliderEvent &e) {
        write(key, Slider::valueAt(e.value, range.min, range.max), written);
    };
    return slider;
}

OnOffSwitch *boundSwitch(const QString &key, QGraphicsItem *parent, Written written)
{
    if (!rowFor(key, Kind::Flag))
        return new OnOffSwitch(false, parent);
    auto *toggle = new OnOffSwitch(G.config.boolean(key), parent);
    toggle->setId(key);
    toggle->onRelease = [key, written](const plat::kit::SwitchEvent &e) { write(key, e.isOn, written); };
    return toggle;
}

SegmentedControl *boundSegments(const QString &key, const QStringList &segments, double segmentWidth,
                                QGraphicsItem *parent, Written written)
{
    if (!rowFor(key, Kind::Number))
        return new SegmentedControl(segments, segmentWidth, 0, parent);
    auto *control =
        new SegmentedControl(segments, segmentWidth, choiceNumber(G.config, key, int(segments.size())), parent);
    control->onPress = [key, written](const plat::kit::SegmentEvent &e) {
        write(key, e.segmentNumber, written);
    };
    return control;
}

} // namespace settings
