#pragma once

#include <QPointF>

class QGraphicsItem;

namespace plvtest {

// Touches as a person makes them: mouse presses, moves and releases sent
// through the stage's scene at points in content units, so hit testing,
// clipping and the grab of a touch work as they do in the program.
void touchDown(QPointF at);
void touchMove(QPointF to);
void touchUp(QPointF at);
// Down and up at one point.
void tap(QPointF at);
// Down at `from`, `steps` moves along the line, up at `to`.
void drag(QPointF from, QPointF to, int steps = 8);

// The centre of an item's bounding rect, in content units.
QPointF centreOf(const QGraphicsItem *item);

} // namespace plvtest
