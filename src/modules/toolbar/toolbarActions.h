#pragma once

// The one dispatcher of the ticket actions.

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace toolBar {

// How an action was asked for: a touch, the bump bar, the ticket timer's
// automatic finish (which acts on any screen), a new ticket selected on its
// arrival (drawn as selected, but no armed mode acts on it), or the peg
// modifier of a new order (which pegs it, whatever mode is armed).
enum class InputMethod { Touch, InputDevice, FromTimer, NewTicket, PegModifier };

// The one dispatcher that acts on the selected ticket or pegged cell
// (G.orderTicketSelected): outlines the selection and, when a mode is
// pending, finishes, edit-marks, pegs or unpegs, or recalls it. The selected
// object may be gone when it returns.
void actionOrderTicket(InputMethod method = InputMethod::Touch);

// Where a scroll view must move to show an object: `offset` is its content
// offset (negative once scrolled), `view` its size and `object` the
// object's rectangle in the content. Nothing when the object is in view or
// the move is 5 units or less.
struct ScrollMove {
    QPointF target;
    int timeMs = 0;
};
std::optional<ScrollMove> scrollMoveFor(QPointF offset, QSizeF view, const QRectF &object);

} // namespace toolBar
