#pragma once

// The value controls of the kit: stepper, segmented control, slider and
// on/off switch. Each is a group placed by its caller (setPos); each keeps
// every touch that begins on it. Their handlers may delete the control with
// deleteLater().

#include "platform/anim.h"
#include "platform/clock.h"
#include "platform/kit/theme.h"

#include <functional>

namespace plat::kit {

class Stepper;
class SegmentedControl;
class Slider;
class OnOffSwitch;

enum class StepperPhase { Increment, Decrement, MinLimit, MaxLimit };

struct StepperEvent {
    StepperPhase phase = StepperPhase::Increment;
    Stepper *target = nullptr;
};

// A minus and a plus half. A touch on a half steps the value at once and,
// while it is held, again after a pause and then at a steady rate; a step
// beyond a bound leaves the value and reports the limit instead, and ends the
// repeat.
class Stepper : public Group {
    Q_OBJECT
public:
    static constexpr double kWidth = 94;
    static constexpr double kHeight = 29;
    static constexpr int kRepeatDelayMs = 500;
    static constexpr int kRepeatIntervalMs = 150;

    Stepper(int value, int minimum, int maximum, QGraphicsItem *parent = nullptr);

    int value() const { return m_value; }
    void setValue(int value); // clamped to the bounds
    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    void setStep(int step) { m_step = qMax(1, step); }
    double width() const { return kWidth; }
    double height() const { return kHeight; }

    // Every step and every limit, also the repeated ones. The handler sees
    // the new value through value().
    std::function<void(const StepperEvent &)> onPress;

private:
    bool handleTouch(const TouchEvent &e);
    bool step(int direction); // false at a bound
    void repeat();
    void stopRepeat();
    void updateLook();
    int m_value, m_min, m_max;
    int m_step = 1;
    int m_held = 0; // -1 minus, +1 plus, 0 none
    TimerId m_repeat = 0;
    RectItem *m_halves[2];
    TextItem *m_signs[2];
};

struct SegmentEvent {
    int segmentNumber = 0; // from 1
    QString segmentLabel;
    SegmentedControl *target = nullptr;
};

// Segments side by side, one of them selected. A touch selects the segment
// under it at once and reports it, also when it was selected already.
class SegmentedControl : public Group {
    Q_OBJECT
public:
    static constexpr double kHeight = 29;

    // `selected` counts from 1; a number outside the segments selects none.
    SegmentedControl(const QStringList &segments, double segmentWidth, int selected = 1,
                     QGraphicsItem *parent = nullptr);

    int selectedSegment() const { return m_selected; }
    void setSelectedSegment(int number);
    QStringList segments() const { return m_segments; }
    double width() const { return m_segW * m_segments.size(); }
    double height() const { return kHeight; }

    std::function<void(const SegmentEvent &)> onPress;

private:
    bool handleTouch(const TouchEvent &e);
    QStringList m_segments;
    double m_segW;
    int m_selected = 0;
    RectItem *m_highlight;
};

struct SliderEvent {
    TouchEvent::Phase phase = TouchEvent::Phase::Began;
    int value = 0; // 0..100
    Slider *target = nullptr;
};

// A horizontal slider over the positions 0 to 100. A touch puts the thumb
// under the finger and reports the position on every phase.
class Slider : public Group {
    Q_OBJECT
public:
    static constexpr double kHeight = 30;

    Slider(double width, int value = 0, QGraphicsItem *parent = nullptr);

    int value() const { return m_value; }
    void setValue(int value); // clamped to 0..100
    double width() const { return m_w; }
    double height() const { return kHeight; }

    std::function<void(const SliderEvent &)> onChange;

    // The position 0..100 that shows `value` between `min` and `max`, and the
    // value that a position stands for; both rounded to the nearest whole
    // number, halves upward. Equal bounds give position 0 and the bound.
    static int positionFor(double value, double min, double max);
    static double valueAt(int position, double min, double max);

private:
    bool handleTouch(const TouchEvent &e);
    void updateLook();
    double m_w;
    int m_value = 0;
    RectItem *m_fill;
    CircleItem *m_thumb;
};

enum class Animate { No, Yes };

struct SwitchEvent {
    bool isOn = false; // the state after the release
    OnOffSwitch *target = nullptr;
};

// An on/off switch. A touch that ends on it flips it, with a short slide of
// the knob, and reports the new state.
class OnOffSwitch : public Group {
    Q_OBJECT
public:
    static constexpr double kWidth = 51;
    static constexpr double kHeight = 31;
    static constexpr int kSlideMs = 200;

    explicit OnOffSwitch(bool on = false, QGraphicsItem *parent = nullptr);

    bool isOn() const { return m_on; }
    void setState(bool on, Animate animate = Animate::No);
    void setId(const QString &id) { m_id = id; }
    QString id() const { return m_id; }
    double width() const { return kWidth; }
    double height() const { return kHeight; }

    std::function<void(const SwitchEvent &)> onRelease;

private:
    bool handleTouch(const TouchEvent &e);
    QString m_id;
    bool m_on = false;
    RectItem *m_track;
    CircleItem *m_knob;
    AnimId m_slide[2] = {0, 0};
};

} // namespace plat::kit
