#pragma once

// Touches and console lines for the screen tests: a tap goes through the
// stage's graphics scene as a real press and release would, so only what is
// on top at that point receives it.

#include "modules/logging.h"
#include "platform/display.h"
#include "platform/kit/button.h"
#include "platform/kit/controls.h"
#include "platform/kit/scrollview.h"
#include "platform/stage.h"
#include "support/touch.h"

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QStringList>

#include <functional>

namespace plvtest {

// A press and a release at one point, through the shared touch helpers.
inline void press(QPointF at) { touchDown(at); }
inline void release(QPointF at) { touchUp(at); }

// The first item with that object name, searched over the whole stage.
inline QGraphicsItem *itemNamed(const QString &name)
{
    for (QGraphicsItem *i : plat::stage().scene()->items())
        if (plat::objectName(i) == name)
            return i;
    return nullptr;
}

// The first visible item of type T that matches, over the whole stage.
template <class T>
T *visibleItem(const std::function<bool(T *)> &match)
{
    for (QGraphicsItem *i : plat::stage().scene()->items()) {
        auto *t = dynamic_cast<T *>(i);
        if (t && t->isVisible() && match(t))
            return t;
    }
    return nullptr;
}

inline plat::kit::Button *buttonLabelled(const QString &label)
{
    return visibleItem<plat::kit::Button>([&](plat::kit::Button *b) { return b->label() == label; });
}

// An option page's switch, known by its row's name.
inline plat::kit::OnOffSwitch *switchNamed(const QString &id)
{
    return visibleItem<plat::kit::OnOffSwitch>([&](plat::kit::OnOffSwitch *s) { return s->id() == id; });
}

// The back icon of the page heading shown.
inline QGraphicsItem *backIcon()
{
    return visibleItem<plat::ImageItem>(
        [](plat::ImageItem *img) { return img->sourcePath().contains(QLatin1String("cp-icon-back")); });
}

// Scrolls the column or list that holds the item so that it shows near the top.
inline void scrollIntoView(QGraphicsItem *item)
{
    if (auto *view = plat::kit::ScrollView::enclosing(item)) {
        const double top = view->content()->mapFromItem(item, QPointF()).y();
        view->setContentOffset(QPointF(0, -(top - 10)));
    }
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
