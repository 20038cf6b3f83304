/*
 * Turns touches into scene mouse events and delivers them synchronously to the stage's scene. The
 * last point and the down flag are shared by all calls, so touches run one at a time: down, moves,
 * up.
 */
#include "support/touch.h"

#include "platform/stage.h"

#include <QCoreApplication>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>

namespace plvtest {

namespace {

QPointF g_last;
bool g_down = false;

void send(QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
{
    QGraphicsSceneMouseEvent e(type);
    e.setScenePos(at);
    e.setScreenPos(at.toPoint());
    // A press has no earlier point, so its last position is its own and no jump is reported.
    e.setLastScenePos(g_down ? g_last : at);
    e.setLastScreenPos((g_down ? g_last : at).toPoint());
    e.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
    e.setButtons(buttons);
    if (type == QEvent::GraphicsSceneMousePress) {
        e.setButtonDownScenePos(Qt::LeftButton, at);
        e.setButtonDownScreenPos(Qt::LeftButton, at.toPoint());
    }
    e.setAccepted(false);
    QCoreApplication::sendEvent(plat::stage().scene(), &e);
    g_last = at;
}

} // namespace

void touchDown(QPointF at)
{
    // Forgets a touch that was never released.
    g_down = false;
    send(QEvent::GraphicsSceneMousePress, at, Qt::LeftButton);
    g_down = true;
}

void touchMove(QPointF to)
{
    send(QEvent::GraphicsSceneMouseMove, to, Qt::LeftButton);
}

void touchUp(QPointF at)
{
    send(QEvent::GraphicsSceneMouseRelease, at, Qt::NoButton);
    g_down = false;
}

void tap(QPointF at)
{
    touchDown(at);
    touchUp(at);
}

void drag(QPointF from, QPointF to, int steps)
{
    touchDown(from);
    // Four steps from 0 to 100 move to 25, 50, 75 and 100. At least one move is sent, and the last
    // lands on the release point.
    for (int i = 1; i <= qMax(1, steps); ++i)
        touchMove(from + (to - from) * (double(i) / qMax(1, steps)));
    touchUp(to);
}

QPointF centreOf(const QGraphicsItem *item)
{
    return item->sceneBoundingRect().center();
}

} // namespace plvtest
