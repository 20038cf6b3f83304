#pragma once

#include "platform/clock.h"
#include "platform/kit/scrollview.h"

#include <any>
#include <functional>
#include <map>
#include <vector>

namespace plat::kit {

class ListView;

// One drawn row: a group as wide as the list and as high as the row, with a
// background `bg` and a separator line at its bottom; the row renderer adds
// the rest. Rows exist only while they are in view.
class ListRow : public Group {
    Q_OBJECT
public:
    int index() const { return m_index; } // from 1
    double rowWidth() const { return m_w; }
    double rowHeight() const { return m_h; }
    RectItem *bg() const { return m_bg; }
    ListView *list() const { return m_list; }

private:
    friend class ListView;
    ListRow(ListView *list, int index, double width, double height, QGraphicsItem *parent);
    ListView *m_list;
    int m_index;
    double m_w, m_h;
    RectItem *m_bg;
    RectItem *m_line;
};

struct RowRenderEvent {
    ListView *list = nullptr;
    ListRow *row = nullptr;
    int index = 0;
};

// "tap": a touch ended before the row-touch delay; "press": a touch has lasted
// the delay; "release": a pressed touch ended; "cancelled": a pressed touch
// turned into a scroll or was taken away.
enum class RowPhase { Tap, Press, Release, Cancelled };

struct RowTouchEvent {
    RowPhase phase = RowPhase::Tap;
    ListView *list = nullptr;
    ListRow *row = nullptr; // nullptr when the row is no longer drawn
    int index = 0;
};

// A vertical list whose rows are drawn on demand. Each row has a height and a
// parameter record of the caller's type; the renderer draws a row from them
// whenever it comes into view and again on reload(). Rows are numbered from 1.
class ListView : public ScrollView {
    Q_OBJECT
public:
    ListView(double width, double height, QGraphicsItem *parent = nullptr);

    // Draws the content of a row that comes into view or is reloaded. It must
    // not add or remove rows.
    std::function<void(const RowRenderEvent &)> onRowRender;
    // A touch on a row. A drag further than kDragThreshold scrolls instead.
    // The handler may reload or scroll the list, or delete it with deleteLater().
    std::function<void(const RowTouchEvent &)> onRowTouch;

    void setRowColors(const QColor &normal, const QColor &pressed);
    void setLineColor(const QColor &c);
    void setRowTouchDelay(int ms) { m_touchDelay = qMax(0, ms); }

    // While off, no row is drawn (those drawn go); the rows keep their
    // heights and parameters, and the rows in view are drawn when it is
    // turned on again. On when made.
    void setDrawsRows(bool on);
    bool drawsRows() const { return m_drawRows; }

    // Adds a row at the end and returns its index.
    int insertRow(double height, std::any params = {});
    void deleteAllRows();
    int rowCount() const { return int(m_rows.size()); }
    double rowHeight(int index) const;
    double rowTop(int index) const; // in the content, from the top of row 1
    std::any *rowData(int index);
    template <class T>
    T *rowParams(int index)
    {
        std::any *a = rowData(index);
        return a ? std::any_cast<T>(a) : nullptr;
    }

    // The drawn row at `index`, or nullptr when it is not in view.
    ListRow *rowAt(int index) const;
    std::vector<int> drawnRows() const;

    // The scroll area of a list is the sum of its row heights.
    void remeasure() override;
    // Draws every row in view again from its parameters.
    void reload();
    // Scrolls so that the row stands at the top of the view (or as near as
    // the end of the list allows) in `timeMs`; onComplete runs once when the
    // scroll is done. An index beyond the list leaves the list where it is.
    void scrollToIndex(int index, int timeMs, std::function<void()> onComplete = {});

protected:
    bool handleTouch(const TouchEvent &e) override;
    void offsetChanged() override;

private:
    struct Row {
        double height;
        std::any params;
    };
    struct RowTouch {
        int index = 0; // 0: none
        bool pressed = false;
        QColor restore;
        TimerId hold = 0;
    };
    int indexAt(QPointF scenePos) const;
    void updateDrawn();
    void renderRow(ListRow *row);
    void resetRow(ListRow *row);
    void pressRow();
    enum class TouchEnd { Completed, Abandoned };
    void endRowTouch(TouchEnd end);
    void report(RowPhase phase, int index);

    std::vector<Row> m_rows;
    std::vector<double> m_tops{0.0}; // m_tops[i] is the top of row i + 1; the last is the total
    std::map<int, ListRow *> m_drawn;
    QColor m_rowColor = Theme::row();
    QColor m_rowPressed = Theme::rowPressed();
    QColor m_lineColor = Theme::separator();
    int m_touchDelay = 200;
    RowTouch m_touch;
    bool m_updating = false;
    bool m_drawRows = true;
};

} // namespace plat::kit
