#pragma once

#include "platform/kit/theme.h"

#include <functional>

namespace plat::kit {

class Button;

// The look of a button at rest and while pressed ("over"). The defaults are
// the kit's push button; callers that give their own colours, radius and
// stroke make a shape button.
struct ButtonLook {
    QColor fill = Theme::face();
    QColor fillOver = Theme::facePressed();
    QColor stroke = Theme::stroke();
    QColor strokeOver = Theme::stroke();
    double strokeWidth = 1;
    double cornerRadius = 6;
    QColor label = Theme::text();
    QColor labelOver = Theme::text();
    double fontSize = 12;
    bool bold = false;
};

struct ButtonEvent {
    TouchEvent::Phase phase = TouchEvent::Phase::Began;
    QPointF pos;         // in content units
    bool inside = false; // the touch is over the button
    Button *target = nullptr;
};

// A push button: a rounded face with a centred label, drawn pressed while a
// touch that began on it is over it. It keeps every touch that begins on it.
// A label wider than the button is drawn at
// fontSize x (button width / label width) - 0.125.
// Inside a scroll view, a touch that drags further than kDragThreshold along
// the view's scrolling axis is handed to the view and ends here as cancelled.
class Button : public Group {
    Q_OBJECT
public:
    Button(const QString &label, double width, double height, const ButtonLook &look = {},
           QGraphicsItem *parent = nullptr);

    void setId(const QString &id) { m_id = id; }
    QString id() const { return m_id; }
    void setLabel(const QString &label);
    QString label() const;
    double width() const { return m_w; }
    double height() const { return m_h; }
    bool isPressed() const { return m_pressed; }
    RectItem *face() const { return m_face; }
    TextItem *labelItem() const { return m_label; }

    // Every phase of a touch on the button. The handler may delete the
    // button with deleteLater().
    std::function<void(const ButtonEvent &)> onEvent;
    // A touch that began on the button ended over it; after onEvent.
    std::function<void(const ButtonEvent &)> onRelease;

private:
    bool handleTouch(const TouchEvent &e);
    void showPressed(bool pressed);
    void fitLabel();
    ButtonLook m_look;
    double m_w, m_h;
    QString m_id;
    RectItem *m_face;
    TextItem *m_label;
    bool m_pressed = false;
};

} // namespace plat::kit
