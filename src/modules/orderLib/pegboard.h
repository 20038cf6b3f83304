#pragma once

// The peg board: the strip below the order grid on the orders screen. While
// pegging is on it holds a scroll view with the cells of the pegged orders
// over a faint watermark; at its right end, pegging or not, stands the app
// clock.

#include "platform/clock.h"
#include "platform/display.h"

#include <QPointer>
#include <QRectF>

namespace plat::kit {
class ScrollView;
}

namespace oLib {

// The board group ("PEG BOARD"). The orders screen keeps it as G.pegBoard.
class PegBoard : public plat::Group {
    Q_OBJECT
public:
    explicit PegBoard(QGraphicsItem *parent = nullptr);

    // The clock text, also G.clock, inside the group drawn in front of the
    // rest of the board.
    QPointer<plat::TextItem> clockText;
    QPointer<plat::Group> clockGroup;
    QPointF clockCentre; // in the clock group's coordinates
    // The repeating 1000 ms timer that shows the time of day on the clock.
    // It cancels itself once the board or its clock has gone; stopClock()
    // cancels it at once.
    plat::TimerId clockTimer = 0;
    void stopClock();

    // Only while pegging is on: the background ("PEG BOARD BACKGROUND"),
    // the watermark and the scroll view whose content holds the cells.
    plat::RectItem *background = nullptr; // owned by the board
    QPointer<plat::TextItem> waterMark;
    QPointer<plat::kit::ScrollView> scrollView;

    // The board's area (the strip less the clock space), in the
    // coordinates of the board's parent.
    QRectF area;
};

// Builds the board from the settings and the order-grid rectangle of G,
// inside `parent` when given: with `peggingEnabled` the background, the
// watermark and the scroll view (and the cell size `ticketWidth` ×
// `ticketHeight` of `pegBoard` in the settings); always the clock, which
// shows a sample text until the first tick a second later. G.clock becomes
// the clock; the caller keeps the board as G.pegBoard.
PegBoard *createPegBoard(QGraphicsItem *parent = nullptr);

// Repaints the board's background and the clock in the colours of the
// current theme and of the "APP CLOCK" entry (after a theme change).
void updatePegBoardColours(PegBoard *board);

// The content of the board's scroll view, where the cells stand; nullptr
// without a board or with pegging off.
plat::Group *pegBoardContent();

} // namespace oLib
