/*
 * Lays out rows by running totals of their heights and keeps graphics items just for the rows that
 * meet the view. Each change of the content offset arrives through offsetChanged() and leads to
 * updateDrawn(), which destroys rows that left the view and builds, resets and renders those that
 * came in. Touches go to ScrollView for dragging and in parallel through a row touch in m_touch,
 * where a hold timer decides between a tap and a press. The m_updating flag is shared by
 * updateDrawn() and reload(), so that a renderer cannot change m_drawn while either walks it.
 */
#include "platform/kit/listview.h"

#include "platform/errors.h"

#include <algorithm>
#include <cmath>

namespace plat::kit {

ListRow::ListRow(ListView *list, int index, double width, double height, QGraphicsItem *parent)
    : Group(parent), m_list(list), m_index(index), m_w(width), m_h(height)
{
    // Both items are children of the row and go with it. A row lower than one unit gets a line of
    // its own height at 0, so the line never sticks out.
    m_bg = new RectItem(0, 0, width, height, this);
    m_line = new RectItem(0, qMax(0.0, height - 1), width, qMin(1.0, height), this);
}

ListView::ListView(double width, double height, QGraphicsItem *parent) : ScrollView(width, height, parent)
{
    setScrollsHorizontally(false);
}

// Rows already drawn are not repainted here; they take the new normal colour when resetRow() next
// runs for them, for example in reload().
void ListView::setRowColors(const QColor &normal, const QColor &pressed)
{
    m_rowColor = normal;
    m_rowPressed = pressed;
}

void ListView::setLineColor(const QColor &c)
{
    m_lineColor = c;
}

int ListView::insertRow(double height, std::any params)
{
    const double h = qMax(0.0, height);
    m_rows.push_back(Row{h, std::move(params)});
    // m_tops holds one entry more than m_rows: heights 40 and 60 give {0, 40, 100}. A negative
    // height counts as 0, which keeps the tops in ascending order for the binary searches.
    m_tops.push_back(m_tops.back() + h);
    remeasure();
    // Growing the scroll area need not move the content, so offsetChanged() cannot be relied on to
    // draw a new row that is already in view.
    if (m_drawRows)
        updateDrawn();
    return rowCount();
}

void ListView::setDrawsRows(bool on)
{
    if (on == m_drawRows)
        return;
    m_drawRows = on;
    updateDrawn();
}

void ListView::remeasure()
{
    setScrollSize(viewWidth(), m_tops.back());
}

// An open row touch is dropped without a report, and its timer is cancelled so that it cannot
// press a row that is gone.
void ListView::deleteAllRows()
{
    if (m_touch.index) {
        clock().cancel(m_touch.hold);
        m_touch = RowTouch{};
    }
    for (auto &[i, row] : m_drawn)
        destroyItem(row);
    m_drawn.clear();
    m_rows.clear();
    // The single 0 keeps m_tops.back() valid for an empty list. It must be in place before
    // remeasure(), which can move the content back to 0 and so enter updateDrawn().
    m_tops.assign(1, 0.0);
    remeasure();
}

double ListView::rowHeight(int index) const
{
    return index >= 1 && index <= rowCount() ? m_rows[index - 1].height : 0;
}

double ListView::rowTop(int index) const
{
    return index >= 1 && index <= rowCount() ? m_tops[index - 1] : 0;
}

// The pointer leads into m_rows, so a later insertRow() or deleteAllRows() can invalidate it.
std::any *ListView::rowData(int index)
{
    return index >= 1 && index <= rowCount() ? &m_rows[index - 1].params : nullptr;
}

ListRow *ListView::rowAt(int index) const
{
    const auto it = m_drawn.find(index);
    return it == m_drawn.end() ? nullptr : it->second;
}

std::vector<int> ListView::drawnRows() const
{
    std::vector<int> out;
    out.reserve(m_drawn.size());
    for (const auto &[i, row] : m_drawn)
        out.push_back(i);
    return out;
}

// A row owns its top edge but not its bottom edge: with tops {0, 40, 100}, y = 40 gives row 2 and
// y = 100 gives 0. Rows of height 0 are never hit, and x is not looked at.
int ListView::indexAt(QPointF scenePos) const
{
    const double y = content()->mapFromScene(scenePos).y();
    if (y < 0 || y >= m_tops.back())
        return 0;
    // The first row whose bottom lies below y.
    const auto it = std::upper_bound(m_tops.begin() + 1, m_tops.end(), y);
    return int(it - (m_tops.begin() + 1)) + 1;
}

void ListView::offsetChanged()
{
    updateDrawn();
}

void ListView::updateDrawn()
{
    // A renderer that moves the content would come back here through offsetChanged(); the nested
    // call does nothing.
    if (m_updating)
        return;
    m_updating = true;
    const double top = -contentOffset().y();
    const double bottom = top + viewHeight();
    int first = 0, last = -1; // 1-based range of rows that meet the view
    if (m_drawRows && !m_rows.empty() && viewHeight() > 0) {
        // The first row is the first whose bottom lies below the view's top edge, the last is the
        // last whose top lies above its bottom edge. With tops {0, 40, 100, 160} and a view from
        // 40 to 100 both give row 2, so rows that merely touch an edge are left out.
        first = int(std::upper_bound(m_tops.begin() + 1, m_tops.end(), top) - (m_tops.begin() + 1)) + 1;
        last = int(std::lower_bound(m_tops.begin(), m_tops.end() - 1, bottom) - m_tops.begin());
    }
    // With the empty range 0 to -1 this removes every drawn row, which is how setDrawsRows(false)
    // clears the list.
    for (auto it = m_drawn.begin(); it != m_drawn.end();) {
        if (it->first < first || it->first > last) {
            destroyItem(it->second);
            it = m_drawn.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = first; i <= last && i <= rowCount(); ++i) {
        if (m_drawn.count(i))
            continue;
        auto *row = new ListRow(this, i, viewWidth(), m_rows[i - 1].height, content());
        row->setPos(0, m_tops[i - 1]);
        // Entered before rendering, so that rowAt() already finds the row from inside its
        // renderer.
        m_drawn.emplace(i, row);
        resetRow(row);
        renderRow(row);
    }
    m_updating = false;
}

void ListView::resetRow(ListRow *row)
{
    row->m_bg->setFill(m_rowColor); // a pressed row is coloured after its renderer has run
    row->m_bg->setStroke(Qt::transparent, 0);
    row->m_bg->setOpacity(1);
    row->m_line->setFill(m_lineColor);
    row->m_line->setVisible(m_lineColor.alpha() > 0);
    toFront(row->m_line);
}

void ListView::renderRow(ListRow *row)
{
    if (!onRowRender)
        return;
    // The copy keeps the function alive if the renderer assigns a new onRowRender while it runs.
    const auto render = onRowRender;
    const RowRenderEvent ev{this, row, row->index()};
    runGuarded("row render", [&] { render(ev); });
    // A row drawn again during its press, by reload() or by scrolling back into view, must still
    // look pressed.
    if (m_touch.index == row->index() && m_touch.pressed) {
        m_touch.restore = row->m_bg->fillColor(); // the renderer's colour comes back on release
        row->m_bg->setFill(m_rowPressed);
    }
}

void ListView::reload()
{
    // A reload from within a renderer would destroy children of the row being drawn.
    if (m_updating) {
        warn(QStringLiteral("WARNING: a list cannot reload while it draws its rows"));
        return;
    }
    m_updating = true;
    for (auto &[i, row] : m_drawn) {
        for (QGraphicsItem *child : row->childItems())
            if (child != row->m_bg && child != row->m_line)
                destroyItem(child);
        resetRow(row);
        renderRow(row);
    }
    m_updating = false;
}

void ListView::scrollToIndex(int index, int timeMs, std::function<void()> onComplete)
{
    // For an index outside the list the target is the current offset; the call still stops a
    // running scroll and passes onComplete on.
    const QPointF target = index >= 1 && index <= rowCount() ? QPointF(0, -m_tops[index - 1]) : contentOffset();
    scrollToPosition(target, timeMs, std::move(onComplete));
}

void ListView::report(RowPhase phase, int index)
{
    if (!onRowTouch)
        return;
    const auto handler = onRowTouch;
    handler(RowTouchEvent{phase, this, rowAt(index), index});
}

void ListView::pressRow()
{
    // The timer has fired, so its id is cleared and endRowTouch() will not cancel it later.
    m_touch.hold = 0;
    if (!m_touch.index || m_touch.pressed)
        return;
    m_touch.pressed = true;
    if (ListRow *row = rowAt(m_touch.index)) {
        m_touch.restore = row->m_bg->fillColor();
        row->m_bg->setFill(m_rowPressed);
    }
    report(RowPhase::Press, m_touch.index);
}

// Ends the touch of a row and restores its look. A pressed row reports its
// release or its cancel; a row not yet pressed reports a tap when the touch
// was completed, and nothing otherwise.
void ListView::endRowTouch(TouchEnd end)
{
    if (!m_touch.index)
        return;
    // The touch is closed and the colour restored before the report, so a handler that calls
    // reload() does not get the row painted as pressed again.
    const RowTouch t = m_touch;
    m_touch = RowTouch{};
    if (t.hold)
        clock().cancel(t.hold);
    if (t.pressed) {
        // The saved colour is invalid when the row was not drawn at the time of the press; the
        // normal row colour stands in.
        if (ListRow *row = rowAt(t.index))
            row->m_bg->setFill(t.restore.isValid() ? t.restore : m_rowColor);
        report(end == TouchEnd::Completed ? RowPhase::Release : RowPhase::Cancelled, t.index);
    } else if (end == TouchEnd::Completed) {
        report(RowPhase::Tap, t.index);
    }
}

bool ListView::handleTouch(const TouchEvent &e)
{
    switch (e.phase) {
    case TouchEvent::Phase::Began: {
        endRowTouch(TouchEnd::Abandoned);
        // Must be read before ScrollView::handleTouch(), which stops the animation.
        const bool wasScrolling = isScrollAnimating();
        ScrollView::handleTouch(e);
        // A touch that stops a running scroll only stops it.
        const int index = wasScrolling ? 0 : indexAt(e.pos);
        if (index) {
            m_touch.index = index;
            // The timer can fire after the list has been deleted; the QPointer is null by then.
            const QPointer<ListView> self(this);
            m_touch.hold = clock().once(m_touchDelay, [self](TimerId) {
                if (self)
                    self->pressRow();
            });
        }
        return true;
    }
    case TouchEvent::Phase::Moved: {
        const QPointF d = e.pos - e.start;
        // Either axis counts, so a sideways drag also gives up the row although the list does not
        // scroll that way.
        if (m_touch.index && (std::abs(d.x()) > kDragThreshold || std::abs(d.y()) > kDragThreshold))
            endRowTouch(TouchEnd::Abandoned);
        return ScrollView::handleTouch(e);
    }
    case TouchEvent::Phase::Ended: {
        // The drag and the mouse grab are finished before the row handler runs, since that handler
        // may start a scroll of its own.
        ScrollView::handleTouch(e);
        endRowTouch(TouchEnd::Completed);
        return true;
    }
    case TouchEvent::Phase::Cancelled:
        ScrollView::handleTouch(e);
        endRowTouch(TouchEnd::Abandoned);
        return true;
    }
    return true;
}

} // namespace plat::kit
