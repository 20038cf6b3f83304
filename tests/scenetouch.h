#pragma once

// Touches and console lines for the screen tests: a tap goes through the
// stage's graphics scene as a real press and release would, so only what is
// on top at that point receives it.

#include "modules/logging.h"
#include "platform/display.h"
#include "platform/stage.h"

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QStringList>

namespace plvtest {

inline void sendMouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
{
    QGraphicsSceneMouseEvent e(type);
    e.setScenePos(at);
    e.setButtonDownScenePos(Qt::LeftButton, at);
    e.setButton(Qt::LeftButton);
    e.setButtons(buttons);
    QCoreApplication::sendEvent(plat::stage().scene(), &e);
}

inline void press(QPointF at) { sendMouse(QEvent::GraphicsSceneMousePress, at, Qt::LeftButton); }
inline void release(QPointF at) { sendMouse(QEvent::GraphicsSceneMouseRelease, at, Qt::NoButton); }
inline void tap(QPointF at)
{
    press(at);
    release(at);
}

// The first item with that object name, searched over the whole stage.
inline QGraphicsItem *itemNamed(const QString &name)
{
    for (QGraphicsItem *i : plat::stage().scene()->items())
        if (plat::objectName(i) == name)
            return i;
    return nullptr;
}

inline QPointF centreOf(const QGraphicsItem *item)
{
    return item->sceneBoundingRect().center();
}

// Runs the deletions that dialogs and screens leave for the event loop.
inline void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Collects console lines (and the console side of log lines) while alive.
class ConsoleCapture {
public:
    ConsoleCapture()
    {
        logging::setConsoleSink([this](const QString &line) { m_lines.append(line); });
    }
    ~ConsoleCapture() { logging::setConsoleSink({}); }
    const QStringList &lines() const { return m_lines; }
    bool has(const QString &text) const
    {
        for (const QString &l : m_lines)
            if (l.contains(text))
                return true;
        return false;
    }
    int count(const QString &text) const
    {
        int n = 0;
        for (const QString &l : m_lines)
            n += l.contains(text) ? 1 : 0;
        return n;
    }
    void clear() { m_lines.clear(); }

private:
    QStringList m_lines;
};

} // namespace plvtest
