/*
 * Draws a push button and turns touches on it into calls of onEvent and onRelease. The constructor
 * builds the face and the label, fits the label and installs handleTouch() as the group's touch
 * handler. Each phase sets the look from where the touch is and then runs the handlers, unless an
 * enclosing scroll view takes the touch over.
 */
#include "platform/kit/button.h"

#include "platform/kit/scrollview.h"

namespace plat::kit {

// Treats the label's width as proportional to its font size. A label 120 wide at size 12, in a
// width of 80, gets 12 x 80 / 120 - 0.125 = 7.875.
double fittedFontSize(double fontSize, double labelWidth, double width)
{
    if (labelWidth <= width || labelWidth <= 0)
        return fontSize;
    return fontSize * (width / labelWidth) - 0.125;
}

Button::Button(const QString &label, double width, double height, const ButtonLook &look, QGraphicsItem *parent)
    : Group(parent), m_look(look), m_w(qMax(0.0, width)), m_h(qMax(0.0, height))
{
    setClip(QRectF(0, 0, m_w, m_h));
    const double s = qMax(0.0, look.strokeWidth);
    // The outline is drawn inside the button's rectangle, so the clip keeps it whole.
    m_face = new RectItem(s / 2, s / 2, qMax(0.0, m_w - s), qMax(0.0, m_h - s), this);
    m_face->setCornerRadius(look.cornerRadius);
    m_label = new TextItem(label, look.fontSize, this);
    m_label->setBold(look.bold);
    fitLabel();
    showPressed(false);
    onTouch = [this](const TouchEvent &e) { return handleTouch(e); };
}

void Button::setLabel(const QString &label)
{
    m_label->setText(label);
    fitLabel();
}

QString Button::label() const
{
    return m_label->text();
}

void Button::fitLabel()
{
    // Back to the full size first, since the width must be measured there; otherwise a short label
    // set after a long one would stay small.
    m_label->setFontSize(m_look.fontSize);
    m_label->setFontSize(fittedFontSize(m_look.fontSize, m_label->width(), m_w));
    placeAnchored(m_label, QPointF(m_w / 2, m_h / 2), QPointF(0.5, 0.5));
}

void Button::showPressed(bool pressed)
{
    m_pressed = pressed;
    m_face->setFill(pressed ? m_look.fillOver : m_look.fill);
    m_face->setStroke(pressed ? m_look.strokeOver : m_look.stroke, m_look.strokeWidth);
    m_label->setColor(pressed ? m_look.labelOver : m_look.label);
}

bool Button::handleTouch(const TouchEvent &e)
{
    if (e.phase == TouchEvent::Phase::Moved)
        if (ScrollView *view = ScrollView::enclosing(this); view && view->offerTouch(e))
            return true; // this touch has ended here as cancelled
    ButtonEvent ev;
    ev.phase = e.phase;
    ev.pos = e.pos;
    ev.inside = e.phase != TouchEvent::Phase::Cancelled && QRectF(0, 0, m_w, m_h).contains(mapFromScene(e.pos));
    ev.target = this;
    const bool down = e.phase == TouchEvent::Phase::Began || e.phase == TouchEvent::Phase::Moved;
    // Dragging off the button shows the rest look and dragging back the pressed one; an ended
    // touch shows the rest look even when inside.
    showPressed(down && ev.inside);
    const QPointer<Button> self(this);
    const auto release = onRelease; // the handlers may replace themselves or delete the button
    if (auto handler = onEvent)
        handler(ev);
    // onEvent may have deleted the button, hence the test of `self`. A release handler that
    // onEvent has just set is first used at a later event.
    if (self && e.phase == TouchEvent::Phase::Ended && ev.inside && release)
        release(ev);
    return true;
}

} // namespace plat::kit
