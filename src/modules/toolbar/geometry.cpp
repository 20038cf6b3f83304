/*
 * Computes the toolbar's layout for one screen edge: slot size, label font size, and the
 * rectangles of the bar, the order grid and the colour frame. Slot and font sizes are settled
 * first, because the positions are derived from the slot size. It draws nothing and changes no
 * shared state; text widths come from the `width` callback.
 */
#include "modules/toolbar/geometry.h"

#include "modules/language.h"

#include <QList>

#include <algorithm>
#include <cmath>

namespace toolBar {

namespace {

// Halves upward.
double rounded(double v)
{
    return std::floor(v + 0.5);
}

} // namespace

BarGeometry barGeometry(const ScreenRect &screen, const QString &side, double toolbarSize, bool pegging,
                        double pegStrip, int colours, const std::function<double(const QString &, double)> &width)
{
    BarGeometry g;
    g.side = side;
    g.slotCount = pegging ? 7 : 6;
    const bool across = side == QLatin1String("TOP") || side == QLatin1String("BOTTOM");
    const double edge = across ? screen.width : screen.height;
    double s = toolbarSize;
    // Shrinks the slots when they do not fit along the edge. With an edge of 480, 7 slots and size
    // 80, 567 exceeds 480, so the size becomes 69 - 1 = 68 and the slots take 476. The subtracted
    // 1 outweighs any rounding up.
    if (edge < g.slotCount * (s + 1))
        s = rounded(edge / g.slotCount) - 1;
    g.slotSize = s;

    double f = rounded(s / 6);
    const double widest = rounded(0.98 * s);
    QList<int> labels{1, 2};
    if (pegging)
        labels << 6;
    labels << 3 << 4 << 4 << 5 << 12 << 13;
    // One font size serves all labels: `f` carries over from label to label and only shrinks, so
    // the longest text decides. The test `f > 1` ends the loop even for a text that never fits.
    for (int id : labels) {
        const QString text = language::text(id);
        while (f > 1 && width(text, f) > widest)
            f -= 1;
    }
    // Very small slots can start below 1: size 2 gives `rounded(2 / 6)`, which is 0, and is raised
    // to 1 here.
    g.fontSize = std::max(1.0, f);

    const double L = screen.left;
    const double T = screen.top;
    const double W = screen.width;
    const double H = screen.height;
    const double R = L + W;
    const double B = T + H;
    const double along = colours * kSwatchSize + 2 * kSwatchMargin;
    const double thick = kSwatchSize + 2 * kSwatchMargin;
    if (side == QLatin1String("TOP")) {
        g.bar = QRectF(L, T, W, s);
        // Slot points are centres, half a slot in from the bar's edges, and `step` leads from one
        // centre to the next.
        g.firstSlot = QPointF(L + s / 2, T + s / 2);
        g.step = QPointF(s, 0);
        g.farEndSlot = QPointF(R - s / 2, T + s / 2);
        g.orderGrid = QRectF(L, T + s, W, H - s - pegStrip);
        g.colourFrame = QRectF(L, T + s, along, thick);
    } else if (side == QLatin1String("BOTTOM")) {
        g.bar = QRectF(L, B - s, W, s);
        g.firstSlot = QPointF(L + s / 2, B - s / 2);
        g.step = QPointF(s, 0);
        g.farEndSlot = QPointF(R - s / 2, B - s / 2);
        g.orderGrid = QRectF(L, T, W, H - s - pegStrip);
        g.colourFrame = QRectF(L, B - s - thick, along, thick);
    } else if (side == QLatin1String("LEFT")) {
        g.bar = QRectF(L, T, s, H);
        g.firstSlot = QPointF(L + s / 2, T + s / 2);
        g.step = QPointF(0, s);
        g.farEndSlot = QPointF(L + s / 2, B - s / 2);
        g.orderGrid = QRectF(L + s, T, W - s, H - pegStrip);
        g.colourFrame = QRectF(L + s, 0, thick, along);
    } else {
        // Any other side is laid out as RIGHT, and `side` is overwritten so that the result names
        // the edge really used.
        g.side = QStringLiteral("RIGHT");
        g.bar = QRectF(R - s, T, s, H);
        g.firstSlot = QPointF(R - s / 2, T + s / 2);
        g.step = QPointF(0, s);
        g.farEndSlot = QPointF(R - s / 2, B - s / 2);
        g.orderGrid = QRectF(L, T, W - s, H - pegStrip);
        g.colourFrame = QRectF(R - s - thick, 0, thick, along);
    }
    return g;
}

} // namespace toolBar
