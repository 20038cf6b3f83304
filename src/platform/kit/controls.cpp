/*
 * Builds a stepper, a segmented control, a slider and an on/off switch from rectangles, circles
 * and text. Each constructor lays out the child items, applies the starting value and installs
 * handleTouch() as the group's touch handler. A touch that changes a value does so, and updates
 * the look, before a copy of the control's handler is called, so the handler sees the new state
 * and may replace itself. The setters change value and look without calling the handler. The
 * stepper also repeats on the program's clock while held, so it checks that it still exists after
 * its handler has run.
 */
#include "platform/kit/controls.h"

#include <cmath>

namespace plat::kit {

namespace {

constexpr double kRadius = 6;

TextItem *centredText(const QString &text, double size, QPointF centre, double maxWidth, QGraphicsItem *parent)
{
    auto *t = new TextItem(text, size, parent);
    t->setColor(Theme::text());
    // The width is measured at the full size and the text shrunk only if it exceeds maxWidth.
    // Placing comes last, because shrinking changes the bounds that the centring relies on.
    t->setFontSize(fittedFontSize(size, t->width(), maxWidth));
    placeAnchored(t, centre, QPointF(0.5, 0.5));
    return t;
}

bool isDown(TouchEvent::Phase p)
{
    return p == TouchEvent::Phase::Began || p == TouchEvent::Phase::Moved;
}

} // namespace

Stepper::Stepper(int value, int minimum, int maximum, QGraphicsItem *parent)
    : Group(parent), m_value(value), m_min(minimum), m_max(qMax(minimum, maximum))
{
    // m_max has already been raised to at least m_min, since qBound needs an ordered range: limits
    // of 5 and 3 become 5 and 5, and the value 5.
    m_value = qBound(m_min, value, m_max);
    setClip(QRectF(0, 0, kWidth, kHeight));
    auto *frame = new RectItem(0.5, 0.5, kWidth - 1, kHeight - 1, this);
    frame->setCornerRadius(kRadius);
    frame->setFill(Theme::face());
    frame->setStroke(Theme::stroke(), 1);
    const QString signs[2] = {QStringLiteral("\u2212"), QStringLiteral("+")};
    for (int i = 0; i < 2; ++i) {
        // Index 0 is the minus half and index 1 the plus half, here and in m_signs. The halves are
        // transparent until updateLook() fills the held one.
        m_halves[i] = new RectItem(1 + i * kWidth / 2, 1, kWidth / 2 - 1.5, kHeight - 2, this);
        m_halves[i]->setCornerRadius(kRadius - 1);
        m_halves[i]->setFill(QColor(Qt::transparent));
        m_signs[i] = centredText(signs[i], 18, QPointF(kWidth / 4 + i * kWidth / 2, kHeight / 2), kWidth / 2, this);
    }
    auto *divider = new RectItem(kWidth / 2 - 0.5, 6, 1, kHeight - 12, this);
    divider->setFill(Theme::stroke());
    updateLook();
    onTouch = [this](const TouchEvent &e) { return handleTouch(e); };
}

void Stepper::setValue(int value)
{
    m_value = qBound(m_min, value, m_max);
    updateLook();
}

void Stepper::updateLook()
{
    for (int i = 0; i < 2; ++i) {
        // m_held is -1 while minus is held, 1 while plus is held and 0 otherwise.
        const bool held = m_held == (i == 0 ? -1 : 1);
        m_halves[i]->setFill(held ? Theme::facePressed() : QColor(Qt::transparent));
        const bool atBound = i == 0 ? m_value <= m_min : m_value >= m_max;
        m_signs[i]->setColor(atBound ? Theme::textDisabled() : Theme::text());
    }
}

// Moves the value by m_step, cut short at the limit: 9 with a step of 5 and a maximum of 10
// becomes 10 and still reports Increment. Only a press made at the limit reports MinLimit or
// MaxLimit and returns false. The handler may delete the stepper, so nothing but the local result
// is used after it.
bool Stepper::step(int direction)
{
    StepperEvent ev;
    ev.target = this;
    bool moved = false;
    if (direction < 0) {
        moved = m_value > m_min;
        if (moved)
            m_value = qMax(m_min, m_value - m_step);
        ev.phase = moved ? StepperPhase::Decrement : StepperPhase::MinLimit;
    } else {
        moved = m_value < m_max;
        if (moved)
            m_value = qMin(m_max, m_value + m_step);
        ev.phase = moved ? StepperPhase::Increment : StepperPhase::MaxLimit;
    }
    updateLook();
    if (auto handler = onPress)
        handler(ev);
    return moved;
}

void Stepper::repeat()
{
    // The timer that led here has fired, so its id is forgotten before stopRepeat() could cancel
    // it.
    m_repeat = 0;
    if (!m_held)
        return;
    const QPointer<Stepper> self(this);
    const bool moved = step(m_held);
    // The handler may have deleted the stepper or ended the hold. A step that did not move ends
    // the repeats too, so holding plus from 9 to a maximum of 10 gives one Increment, one MaxLimit
    // and then silence.
    if (!self || !moved || !m_held)
        return;
    m_repeat = clock().once(kRepeatIntervalMs, [self](TimerId) {
        if (self)
            self->repeat();
    });
}

void Stepper::stopRepeat()
{
    if (m_repeat)
        clock().cancel(m_repeat);
    m_repeat = 0;
    m_held = 0;
    updateLook();
}

bool Stepper::handleTouch(const TouchEvent &e)
{
    // Moves are swallowed: the half chosen when the touch began stays held even if the finger
    // slides onto the other one.
    if (e.phase != TouchEvent::Phase::Began) {
        if (!isDown(e.phase))
            stopRepeat();
        return true;
    }
    // A touch that begins while another is held replaces it, so two repeat timers never run side
    // by side.
    stopRepeat();
    // Set before step(), whose updateLook() then draws this half pressed.
    m_held = mapFromScene(e.pos).x() < kWidth / 2 ? -1 : 1;
    const QPointer<Stepper> self(this);
    const bool moved = step(m_held);
    if (self && moved && m_held)
        m_repeat = clock().once(kRepeatDelayMs, [self](TimerId) {
            if (self)
                self->repeat();
        });
    return true;
}

SegmentedControl::SegmentedControl(const QStringList &segments, double segmentWidth, int selected,
                                   QGraphicsItem *parent)
    : Group(parent), m_segments(segments), m_segW(qMax(0.0, segmentWidth))
{
    const double w = width();
    setClip(QRectF(0, 0, w, kHeight));
    auto *frame = new RectItem(0.5, 0.5, qMax(0.0, w - 1), kHeight - 1, this);
    frame->setCornerRadius(kRadius);
    frame->setFill(Theme::face());
    frame->setStroke(Theme::stroke(), 1);
    m_highlight = new RectItem(1.5, 1.5, qMax(0.0, m_segW - 3), kHeight - 3, this);
    m_highlight->setCornerRadius(kRadius - 1);
    m_highlight->setFill(Theme::accent());
    for (int i = 0; i < m_segments.size(); ++i) {
        if (i > 0) {
            auto *divider = new RectItem(i * m_segW - 0.5, 6, 1, kHeight - 12, this);
            divider->setFill(Theme::stroke());
        }
        centredText(m_segments[i], 11, QPointF((i + 0.5) * m_segW, kHeight / 2), m_segW - 6, this);
    }
    setSelectedSegment(selected);
    onTouch = [this](const TouchEvent &e) { return handleTouch(e); };
}

// Segments count from 1, and 0 means none. A number out of range clears the selection: 4 of three
// segments becomes 0 and hides the highlight.
void SegmentedControl::setSelectedSegment(int number)
{
    m_selected = number >= 1 && number <= m_segments.size() ? number : 0;
    m_highlight->setVisible(m_selected != 0);
    // The highlight's rectangle already lies in the first segment, so its position is only the
    // offset from there.
    m_highlight->setPos((m_selected - 1) * m_segW, 0);
}

bool SegmentedControl::handleTouch(const TouchEvent &e)
{
    if (e.phase != TouchEvent::Phase::Began || m_segments.isEmpty() || m_segW <= 0)
        return true;
    // With three segments 60 wide, x = 130 gives int(2.17) + 1 = 3. A touch right on the far edge,
    // x = 180, would give 4 and is held to 3, which keeps the index below in range.
    const int n = qBound(1, int(mapFromScene(e.pos).x() / m_segW) + 1, int(m_segments.size()));
    setSelectedSegment(n);
    if (auto handler = onPress)
        handler(SegmentEvent{n, m_segments[n - 1], this});
    return true;
}

namespace {
constexpr double kThumbRadius = 12;
constexpr double kTrackHeight = 4;
} // namespace

Slider::Slider(double width, int value, QGraphicsItem *parent) : Group(parent), m_w(qMax(2 * kThumbRadius, width))
{
    setClip(QRectF(0, 0, m_w, kHeight));
    // The track is inset by the thumb's radius at both ends, so the thumb stays inside the clip at
    // 0 and at 100. Raising m_w to at least two radii keeps the track's length from going
    // negative.
    auto *track = new RectItem(kThumbRadius, (kHeight - kTrackHeight) / 2, m_w - 2 * kThumbRadius, kTrackHeight, this);
    track->setCornerRadius(kTrackHeight / 2);
    track->setFill(Theme::track());
    m_fill = new RectItem(kThumbRadius, (kHeight - kTrackHeight) / 2, 0, kTrackHeight, this);
    m_fill->setCornerRadius(kTrackHeight / 2);
    m_fill->setFill(Theme::accent());
    m_thumb = new CircleItem(QPointF(0, 0), kThumbRadius - 0.5, this);
    m_thumb->setBrush(Theme::knob());
    m_thumb->setPen(QPen(rgbF(0, 0, 0, 0.25), 1));
    setValue(value);
    onTouch = [this](const TouchEvent &e) { return handleTouch(e); };
}

void Slider::setValue(int value)
{
    m_value = qBound(0, value, 100);
    updateLook();
}

void Slider::updateLook()
{
    // On a slider 224 wide the track is 200 long, so the value 50 puts the thumb's centre at 12 +
    // 100 = 112 and makes the fill 100 wide.
    const double x = kThumbRadius + (m_w - 2 * kThumbRadius) * m_value / 100.0;
    QRectF r = m_fill->rect();
    r.setWidth(x - kThumbRadius);
    m_fill->setRect(r);
    m_thumb->setPos(x, kHeight / 2);
}

// Halves round up, and the range may run backwards: 3 between 10 and 0 gives 100 x (-7) / (-10) =
// 70. Equal ends would divide by zero and give 0 instead. The result is bounded before it is cast,
// so a value far outside the range cannot overflow the int.
int Slider::positionFor(double value, double min, double max)
{
    if (!(max > min) && !(max < min))
        return 0;
    const double p = std::floor(100 * (value - min) / (max - min) + 0.5);
    return int(qBound(0.0, p, 100.0));
}

// Rounds to a whole number, so it does not exactly undo positionFor(): position 25 between 0 and
// 10 is 2.5, which becomes 3, and 3 maps back to position 30.
double Slider::valueAt(int position, double min, double max)
{
    const int p = qBound(0, position, 100);
    return std::floor(min + p * (max - min) / 100.0 + 0.5);
}

bool Slider::handleTouch(const TouchEvent &e)
{
    // A cancelled touch leaves the value where the last move put it, but the handler is still
    // told. A finger beyond either end gives a fraction outside 0 to 1, which setValue() bounds.
    if (e.phase != TouchEvent::Phase::Cancelled) {
        const double track = m_w - 2 * kThumbRadius;
        const double f = (mapFromScene(e.pos).x() - kThumbRadius) / track;
        setValue(int(std::floor(f * 100 + 0.5)));
    }
    if (auto handler = onChange)
        handler(SliderEvent{e.phase, m_value, this});
    return true;
}

namespace {
constexpr double kKnobRadius = 13.5;
// The knob's centre sits half the height in from either end, the same point as the centre of the
// track's rounded end.
double knobX(bool on)
{
    return on ? OnOffSwitch::kWidth - OnOffSwitch::kHeight / 2 : OnOffSwitch::kHeight / 2;
}
} // namespace

OnOffSwitch::OnOffSwitch(bool on, QGraphicsItem *parent) : Group(parent), m_on(on)
{
    setClip(QRectF(0, 0, kWidth, kHeight));
    m_track = new RectItem(0, 0, kWidth, kHeight, this);
    m_track->setCornerRadius(kHeight / 2);
    m_knob = new CircleItem(QPointF(0, 0), kKnobRadius, this);
    m_knob->setBrush(Theme::knob());
    m_knob->setPen(QPen(rgbF(0, 0, 0, 0.2), 0.5));
    setState(on);
    onTouch = [this](const TouchEvent &e) { return handleTouch(e); };
}

void OnOffSwitch::setState(bool on, Animate animate)
{
    // The state changes at once, not when the slide ends. Slides still running are cancelled
    // first, or they would go on pulling the knob and the colour towards the earlier state.
    m_on = on;
    for (AnimId &id : m_slide) {
        anim::cancel(id);
        id = 0;
    }
    const QColor fill = on ? Theme::on() : Theme::track();
    if (animate == Animate::No) {
        m_track->setFill(fill);
        m_knob->setPos(knobX(on), kHeight / 2);
        return;
    }
    AnimOptions options;
    options.time = kSlideMs;
    options.easing = Easing::InOutQuad;
    AnimProps knob;
    knob.x = knobX(on);
    knob.y = kHeight / 2;
    m_slide[0] = anim::to(m_knob, knob, options);
    AnimProps track;
    track.fill = fill;
    m_slide[1] = anim::to(m_track, track, options);
}

bool OnOffSwitch::handleTouch(const TouchEvent &e)
{
    // Only a touch that ends over the switch flips it; sliding off before letting go leaves it as
    // it was.
    if (e.phase != TouchEvent::Phase::Ended || !QRectF(0, 0, kWidth, kHeight).contains(mapFromScene(e.pos)))
        return true;
    setState(!m_on, Animate::Yes);
    if (auto handler = onRelease)
        handler(SwitchEvent{m_on, this});
    return true;
}

} // namespace plat::kit
