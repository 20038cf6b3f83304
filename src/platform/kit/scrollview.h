#pragma once

#include "platform/anim.h"
#include "platform/kit/theme.h"

#include <functional>

class QGraphicsSceneWheelEvent;

namespace plat::kit {

// What an item and its children cover, in the item's own coordinates.
QRectF itemExtent(const QGraphicsItem *item);

// A clipped view onto a content group that a drag moves. The content offset
// is (0, 0) at rest and negative once the content has moved left or up; it
// never goes past the ends of the scroll area, so nothing bounces.
//
// A child that keeps a touch can hand it over: offerTouch() takes it when it
// has dragged further than kDragThreshold along an axis the view can scroll
// (the kit's buttons do this by themselves), takeOverTouch() takes it at
// once. The child's touch then ends as cancelled and the view scrolls.
class ScrollView : public Group {
    Q_OBJECT
public:
    ScrollView(double width, double height, QGraphicsItem *parent = nullptr);

    Group *content() const { return m_content; }
    // Runs after every change of the part of the content in view: a move of
    // the content or a new view size. It must not delete the view.
    std::function<void()> onViewChanged;
    double viewWidth() const { return m_w; }
    double viewHeight() const { return m_h; }
    void setViewSize(double width, double height);

    void setScrollsHorizontally(bool on);
    void setScrollsVertically(bool on);
    bool scrollsHorizontally() const { return m_scrollX; }
    bool scrollsVertically() const { return m_scrollY; }

    // The scroll area; never smaller than the view. Setting it keeps the
    // offset where it can.
    void setScrollSize(double width, double height);
    QSizeF scrollSize() const { return m_scroll; }
    // Measures the scroll area again from the content's children (plus the
    // room below), keeping the current offset where it can.
    virtual void remeasure();
    // Sets the scroll area as remeasure() would for content that covers
    // `extent` (in the content's coordinates), for an owner that knows what
    // its content covers without measuring every item.
    void setContentExtent(const QRectF &extent);
    void setBottomRoom(double room);

    void setBackgroundVisible(bool on);
    void setBackgroundColor(const QColor &c);
    void setScrollBarVisible(bool on);

    QPointF contentOffset() const;
    // Moves the content at once; clamped to the scroll area.
    void setContentOffset(QPointF offset);
    // Moves the content to `offset` (clamped) in `timeMs` with an ease-in-out
    // curve; onComplete runs once when it is there. A touch on the view or a
    // later scroll stops it, and onComplete does not run then.
    void scrollToPosition(QPointF offset, int timeMs, std::function<void()> onComplete = {});
    bool isScrollAnimating() const;

    bool offerTouch(const TouchEvent &e);
    void takeOverTouch(const TouchEvent &e);
    // The nearest scroll view that holds `item`, or nullptr.
    static ScrollView *enclosing(const QGraphicsItem *item);

protected:
    virtual bool handleTouch(const TouchEvent &e);
    // Called after every change of the content offset.
    virtual void offsetChanged() {}
    bool isDragging() const { return m_drag.active && m_drag.moving; }
    void wheelEvent(QGraphicsSceneWheelEvent *e) override;

private:
    QPointF clamped(QPointF offset) const;
    bool canScrollX() const;
    bool canScrollY() const;
    void stopScrollAnimation();
    void releaseGrab();
    friend class ScrollContent;
    void contentMoved();
    void updateScrollBars();

    struct Drag {
        bool active = false;
        bool moving = false;
        QPointF from;       // touch point the drag counts from
        QPointF fromOffset; // content offset at that point
    };

    double m_w, m_h;
    QSizeF m_scroll;
    double m_bottomRoom = 0;
    bool m_scrollX = true;
    bool m_scrollY = true;
    bool m_barsVisible = true;
    bool m_explicitGrab = false;
    Drag m_drag;
    AnimId m_scrollAnim = 0;
    RectItem *bar(RectItem *&slot, bool shown);
    QColor m_backgroundColour = Theme::background();
    RectItem *m_background = nullptr;
    Group *m_content;
    RectItem *m_vbar = nullptr;
    RectItem *m_hbar = nullptr;
};

} // namespace plat::kit
