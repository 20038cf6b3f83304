#pragma once

// Where the toolbar's parts stand for a screen and a dock side.

#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>

namespace toolBar {

// The side of a swatch of the colour bar, and its margin inside the frame.
constexpr double kSwatchSize = 20;
constexpr double kSwatchMargin = 3;

// The layout of a bar for a screen and a dock side: the effective slot size,
// the label font size, where the slots and the colour bar stand and the
// order-grid area left beside the bar. Plain numbers, so it can be checked
// without drawing.
struct BarGeometry {
    QString side;
    int slotCount = 6;
    double slotSize = 40;
    double fontSize = 7;
    QRectF bar;         // the bar background
    QPointF firstSlot;  // centre of the first slot
    QPointF step;       // from one slot's centre to the next
    QPointF farEndSlot; // centre of the SETUP slot
    QRectF orderGrid;
    QRectF colourFrame;
};
struct ScreenRect {
    double left = 0;
    double top = 0;
    double width = 320;
    double height = 480;
};
// `labelWidth` measures a label at a font size; the fitting lowers the size
// until every label of the bar fits its slot, never below 1.
BarGeometry barGeometry(const ScreenRect &screen, const QString &side, double toolbarSize, bool peggingEnabled,
                        double pegStrip, int highlightColours,
                        const std::function<double(const QString &, double)> &labelWidth);

} // namespace toolBar
