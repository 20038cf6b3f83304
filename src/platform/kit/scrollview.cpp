/*
 * Shows part of a content group through a clip and scrolls by moving that group, so the group's
 * position is the scroll offset. Drags, the wheel and setContentOffset() clamp the offset first;
 * an animation is given a clamped target and moves the group itself. Whichever way it moves, the
 * group reports to contentMoved(), which updates the bars, then the subclass, then onViewChanged.
 * A touch first stops a running animation and becomes a drag once it passes the threshold along a
 * scrollable axis; otherwise it is offered to the enclosing scroll view, which can grab the mouse
 * for itself.
 */
#include "platform/kit/scrollview.h"

#include <QGraphicsScene>
#include <QGraphicsSceneWheelEvent>

#include <cmath>

namespace plat::kit {

namespace {
constexpr double kBarWidth = 3;
constexpr double kBarMargin = 2;
// Keeps the bar visible when the content is very long compared with the view.
constexpr double kBarMinLength = 16;
constexpr double kWheelStep = 40; // content units per notch of a mouse wheel
} // namespace

// The content tells its view of every move itself: a connection to its
// position signals costs each view a few hundred bytes.
class ScrollContent : public Group {
public:
    // Qt sends ItemPositionHasChanged only to items with this flag; without it the view would not
    // learn of moves.
    explicit ScrollContent(ScrollView *view) : Group(view), m_view(view) { setFlag(ItemSendsGeometryChanges); }

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override
    {
        if (change == ItemPositionHasChanged)
            m_view->contentMoved();
        return Group::itemChange(change, value);
    }

private:
    ScrollView *m_view;
};

// The scroll area starts as large as the view, so nothing scrolls until a larger size is set. The
// background is made before the content because Qt stacks later siblings on top.
ScrollView::ScrollView(double width, double height, QGraphicsItem *parent)
    : Group(parent), m_w(qMax(0.0, width)), m_h(qMax(0.0, height)), m_scroll(m_w, m_h)
{
    setClip(QRectF(0, 0, m_w, m_h));
    m_background = new RectItem(0, 0, m_w, m_h, this);
    m_background->setFill(m_backgroundColour);
    m_content = new ScrollContent(this);
    // The call is virtual, so a subclass that overrides handleTouch() receives the touches as
    // well.
    onTouch = [this](const TouchEvent &e) { return handleTouch(e); };
    updateScrollBars();
}

void ScrollView::setViewSize(double width, double height)
{
    m_w = qMax(0.0, width);
    m_h = qMax(0.0, height);
    setClip(QRectF(0, 0, m_w, m_h));
    if (m_background)
        m_background->setRect(0, 0, m_w, m_h);
    // Setting the old size again raises it to the new view size where needed and clamps the
    // offset. If that moves the content, onViewChanged runs from contentMoved() and once more
    // below.
    setScrollSize(m_scroll.width(), m_scroll.height());
    if (onViewChanged)
        onViewChanged();
}

void ScrollView::setScrollsHorizontally(bool on)
{
    m_scrollX = on;
    // An axis that is switched off clamps to 0, so the content returns to its start on that axis.
    setContentOffset(contentOffset());
}

void ScrollView::setScrollsVertically(bool on)
{
    m_scrollY = on;
    setContentOffset(contentOffset());
}

void ScrollView::setScrollSize(double width, double height)
{
    m_scroll = QSizeF(qMax(m_w, width), qMax(m_h, height));
    const QPointF keep = contentOffset();
    // With a view 200 high and an offset of -300, shrinking the area from 500 to 400 leaves -200
    // as the lowest offset, and the content moves there. Without a move the bars are updated
    // directly, as their length depends on the area.
    const QPointF fixed = clamped(keep);
    if (fixed != keep)
        setContentOffset(fixed);
    else
        updateScrollBars();
}

// What an item and its children cover, in its own coordinates. Qt's own
// children rectangle can keep a child that has been deleted. An item that
// clips its children, or promises that they stay inside it, is measured by
// its own rectangle alone.
QRectF itemExtent(const QGraphicsItem *item)
{
    const QGraphicsItem::GraphicsItemFlags flags = item->flags();
    // An item without contents starts from a null rectangle, which adds nothing to a union. Hidden
    // children are measured like visible ones.
    QRectF r = flags & QGraphicsItem::ItemHasNoContents ? QRectF() : item->boundingRect();
    if (flags & (QGraphicsItem::ItemClipsChildrenToShape | QGraphicsItem::ItemContainsChildrenInShape))
        return r;
    for (const QGraphicsItem *child : item->childItems())
        r |= child->mapRectToParent(itemExtent(child));
    return r;
}

void ScrollView::remeasure()
{
    QRectF kids;
    for (const QGraphicsItem *child : m_content->childItems())
        kids |= child->mapRectToParent(itemExtent(child));
    setContentExtent(kids);
}

// Only the right and bottom edges count, measured from the content's origin: an extent from y = 20
// to 180 with a bottom room of 30 gives a height of 210. Content left of or above the origin adds
// no scroll area.
void ScrollView::setContentExtent(const QRectF &extent)
{
    const double w = extent.isNull() ? 0 : extent.right();
    const double h = (extent.isNull() ? 0 : extent.bottom()) + m_bottomRoom;
    setScrollSize(w, h);
}

// Only stores the room; it takes effect at the next remeasure() or setContentExtent().
void ScrollView::setBottomRoom(double room)
{
    m_bottomRoom = qMax(0.0, room);
}

// The background exists only while it shows: a view without one (a ticket's
// list) keeps no rectangle for it.
void ScrollView::setBackgroundVisible(bool on)
{
    if (on == (m_background != nullptr))
        return;
    if (!on) {
        destroyItem(m_background);
        m_background = nullptr;
        return;
    }
    m_background = new RectItem(0, 0, m_w, m_h, this);
    m_background->setFill(m_backgroundColour);
    // A new child would otherwise lie on top of the content.
    toBack(m_background);
}

void ScrollView::setBackgroundColor(const QColor &c)
{
    // Remembered even while there is no background, for when it is made again.
    m_backgroundColour = c;
    if (m_background)
        m_background->setFill(c);
}

// A scroll bar is made the first time it shows.
RectItem *ScrollView::bar(RectItem *&slot, bool shown)
{
    // The slot is the caller's member and is filled here. Bars are children of the view, not of
    // the content, so they stay in place while it scrolls. A hidden bar is kept but returned as
    // nullptr, which lets the caller skip its geometry.
    if (!slot && shown) {
        slot = new RectItem(0, 0, kBarWidth, kBarMinLength, this);
        slot->setFill(Theme::scrollBar());
        slot->setCornerRadius(kBarWidth / 2);
    }
    if (slot)
        slot->setVisible(shown);
    return shown ? slot : nullptr;
}

void ScrollView::setScrollBarVisible(bool on)
{
    m_barsVisible = on;
    updateScrollBars();
}

QPointF ScrollView::contentOffset() const
{
    return m_content->pos();
}

bool ScrollView::canScrollX() const
{
    // Strictly larger, so that updateScrollBars() never divides by a zero scroll range.
    return m_scrollX && m_scroll.width() > m_w;
}

bool ScrollView::canScrollY() const
{
    return m_scrollY && m_scroll.height() > m_h;
}

// A view 200 wide on an area of 500 allows x from -300 to 0; an axis that cannot scroll is fixed
// at 0.
QPointF ScrollView::clamped(QPointF offset) const
{
    const double x = canScrollX() ? qBound(m_w - m_scroll.width(), offset.x(), 0.0) : 0.0;
    const double y = canScrollY() ? qBound(m_h - m_scroll.height(), offset.y(), 0.0) : 0.0;
    return {x, y};
}

void ScrollView::setContentOffset(QPointF offset)
{
    const QPointF target = clamped(offset);
    // An unchanged position brings no notice from the content, so the bars are refreshed here.
    if (target == m_content->pos()) {
        updateScrollBars();
        return;
    }
    m_content->setPos(target); // contentMoved() follows from the content
}

void ScrollView::scrollToPosition(QPointF offset, int timeMs, std::function<void()> onComplete)
{
    // Stopped first, so that two animations never pull the content at once.
    stopScrollAnimation();
    const QPointF target = clamped(offset);
    AnimProps props;
    props.x = target.x();
    props.y = target.y();
    AnimOptions options;
    options.time = timeMs;
    options.easing = Easing::InOutQuad;
    options.onComplete = std::move(onComplete);
    m_scrollAnim = anim::to(m_content, props, options);
}

bool ScrollView::isScrollAnimating() const
{
    // The id is not cleared when a scroll finishes, so a non-zero id alone does not mean that one
    // is running.
    return m_scrollAnim && anim::isRunning(m_scrollAnim);
}

void ScrollView::stopScrollAnimation()
{
    if (m_scrollAnim)
        anim::cancel(m_scrollAnim);
    m_scrollAnim = 0;
}

void ScrollView::contentMoved()
{
    updateScrollBars();
    // The subclass goes first, so that onViewChanged finds a list's rows already drawn for the new
    // offset.
    offsetChanged();
    if (onViewChanged)
        onViewChanged();
}

void ScrollView::updateScrollBars()
{
    const QPointF off = m_content->pos();
    const bool showV = m_barsVisible && canScrollY();
    if (bar(m_vbar, showV)) {
        const double track = m_h - 2 * kBarMargin;
        // The length has the same share of the track as the view has of the area. For a view 204
        // high on an area of 408 the track is 200 and the bar 100; at offset -102 the fraction is
        // 0.5 and the bar starts at 2 + 50 = 52. Scaling by track - len makes it end exactly at
        // the margin.
        const double len = qMax(kBarMinLength, track * m_h / m_scroll.height());
        const double frac = -off.y() / (m_scroll.height() - m_h);
        m_vbar->setRect(m_w - kBarWidth - kBarMargin, kBarMargin + (track - len) * frac, kBarWidth, len);
    }
    const bool showH = m_barsVisible && canScrollX();
    if (bar(m_hbar, showH)) {
        const double track = m_w - 2 * kBarMargin;
        const double len = qMax(kBarMinLength, track * m_w / m_scroll.width());
        const double frac = -off.x() / (m_scroll.width() - m_w);
        m_hbar->setRect(kBarMargin + (track - len) * frac, m_h - kBarWidth - kBarMargin, len, kBarWidth);
    }
}

ScrollView *ScrollView::enclosing(const QGraphicsItem *item)
{
    // The search starts at the parent, so a scroll view passed in finds the one around it, not
    // itself.
    for (QGraphicsItem *p = item ? item->parentItem() : nullptr; p; p = p->parentItem())
        if (auto *view = dynamic_cast<ScrollView *>(p))
            return view;
    return nullptr;
}

bool ScrollView::offerTouch(const TouchEvent &e)
{
    const QPointF d = e.pos - e.start;
    const bool wanted = (canScrollX() && std::abs(d.x()) > kDragThreshold)
        || (canScrollY() && std::abs(d.y()) > kDragThreshold);
    if (!wanted)
        return false;
    takeOverTouch(e);
    return true;
}

void ScrollView::takeOverTouch(const TouchEvent &e)
{
    if (!scene() || !isVisible())
        return;
    stopScrollAnimation();
    // The drag starts as already moving and counts from the current touch point, so the content
    // does not jump by the distance covered before the takeover. The animation must be stopped
    // before the offset is read.
    m_drag = Drag{true, true, e.pos, contentOffset()};
    if (scene()->mouseGrabberItem() != this) {
        m_explicitGrab = true;
        grabMouse(); // the child that held the touch sees it cancelled
    }
    m_touchOpen = true;
}

void ScrollView::releaseGrab()
{
    if (!m_explicitGrab)
        return;
    // Cleared before ungrabMouse(), so that a cancel arriving during that call finds nothing left
    // to release. The grabber is checked because another item may have taken the mouse since.
    m_explicitGrab = false;
    if (scene() && scene()->mouseGrabberItem() == this)
        ungrabMouse();
}

bool ScrollView::handleTouch(const TouchEvent &e)
{
    switch (e.phase) {
    case TouchEvent::Phase::Began:
        stopScrollAnimation();
        m_drag = Drag{true, false, e.pos, contentOffset()};
        return true;
    case TouchEvent::Phase::Moved: {
        if (!m_drag.active)
            return true;
        if (!m_drag.moving) {
            const QPointF d = e.pos - m_drag.from;
            const bool along = (canScrollX() && std::abs(d.x()) > kDragThreshold)
                || (canScrollY() && std::abs(d.y()) > kDragThreshold);
            if (!along) {
                // A drag across this view's axis may belong to a view around it.
                if (ScrollView *outer = enclosing(this))
                    outer->offerTouch(e);
                return true;
            }
            // The drag is counted afresh from where the threshold was passed: if a touch from y =
            // 100 passes it at 112, a move to 120 shifts the content by 8, not 20.
            m_drag.moving = true;
            m_drag.from = e.pos;
            m_drag.fromOffset = contentOffset();
        }
        const QPointF d = e.pos - m_drag.from;
        // Computed from the start of the drag, not from the last event, so a finger that went past
        // the end must come back the same distance before the content follows.
        setContentOffset(m_drag.fromOffset + QPointF(m_scrollX ? d.x() : 0, m_scrollY ? d.y() : 0));
        return true;
    }
    case TouchEvent::Phase::Ended:
    case TouchEvent::Phase::Cancelled:
        m_drag = Drag{};
        releaseGrab();
        return true;
    }
    return true;
}

void ScrollView::wheelEvent(QGraphicsSceneWheelEvent *e)
{
    // One notch is a delta of 120 and moves the content by 40. A vertical wheel scrolls sideways
    // when the view cannot scroll vertically.
    const double step = e->delta() / 120.0 * kWheelStep;
    const bool horizontal = e->orientation() == Qt::Horizontal || !canScrollY();
    const QPointF before = contentOffset();
    setContentOffset(before + (horizontal ? QPointF(step, 0) : QPointF(0, step)));
    // At the end of the range the event is ignored, so that Qt can offer it to an item beneath,
    // such as an outer scroll view.
    if (contentOffset() == before)
        e->ignore();
    else
        e->accept();
}

} // namespace plat::kit
