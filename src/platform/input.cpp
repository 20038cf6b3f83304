/*
 * Turns the application's Qt key events into named key events and its state changes into system
 * events, and passes both to registered listeners. The event filter names the key, records presses
 * in m_held and calls dispatchKey(), whose answer decides whether Qt goes on delivering the event.
 * When the focus window changes or the application stops being active, m_held is emptied, so a
 * press made before that no longer counts. The application object must exist before an Input is
 * built, or neither the filter nor the signals are connected.
 */
#include "platform/input.h"

#include "platform/errors.h"
#include "platform/service.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

#include <memory>

namespace plat {

Input::Input()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
    // With a plain QCoreApplication the cast gives null: the filter is installed, but no state or
    // focus signals are connected.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
            if (s == Qt::ApplicationSuspended)
                dispatchSystem({QStringLiteral("applicationSuspend")});
            else if (s == Qt::ApplicationActive)
                dispatchSystem({QStringLiteral("applicationResume")});
            // The inactive and hidden states send no system event, yet a key released meanwhile
            // would go unseen, so they clear the held keys too.
            if (s != Qt::ApplicationActive)
                focusChanged();
        });
        connect(app, &QGuiApplication::focusWindowChanged, this, [this](QWindow *) { focusChanged(); });
    }
}

// Qt drops the event filter and the connections bound to `this` along with the QObject part, so
// nothing is undone by hand.
Input::~Input() = default;

// Key and system listeners draw their ids from one counter, so an id passed to the wrong remove
// function matches nothing and is ignored.
int Input::addKeyListener(KeyListener l)
{
    m_keys.emplace_back(m_nextId, std::move(l));
    return m_nextId++;
}

void Input::removeKeyListener(int id)
{
    std::erase_if(m_keys, [id](const auto &p) { return p.first == id; });
}

int Input::addSystemListener(SystemListener l)
{
    m_system.emplace_back(m_nextId, std::move(l));
    return m_nextId++;
}

void Input::removeSystemListener(int id)
{
    std::erase_if(m_system, [id](const auto &p) { return p.first == id; });
}

bool Input::dispatchKey(const KeyEvent &e)
{
    // Because of the copy, a listener removed during this event may still be asked about it, and
    // one added waits for the next event.
    const auto listeners = m_keys; // a listener may add or remove listeners
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
        bool handled = false;
        runGuarded("key", [&] { handled = it->second(e); });
        if (handled)
            return true;
    }
    return false;
}

void Input::focusChanged()
{
    m_held.clear();
}

// Unlike keys, system events go to the oldest listener first, and no listener can keep them from
// the others.
void Input::dispatchSystem(const SystemEvent &e)
{
    const auto listeners = m_system;
    for (const auto &[id, l] : listeners)
        runGuarded("system event", [&] { l(e); });
}

// Letters, digits and function keys are worked out from their offset in Qt's consecutive key
// codes: Key_F11 lies 10 after Key_F1 and gives "f11". The code is the same with Shift held, so
// letters come out in lower case, and keypad digits share the names of the top row. Other keys go
// through the table, then fall back on their text.
QString Input::keyName(const QKeyEvent *e)
{
    const int k = e->key();
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return QString(QChar('a' + (k - Qt::Key_A)));
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return QString(QChar('0' + (k - Qt::Key_0)));
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return QStringLiteral("f%1").arg(k - Qt::Key_F1 + 1);
    // Zero when the event carries no scan code, as with one made by hand; such a modifier gets its
    // left name.
    const quint32 native = e->nativeScanCode();
    switch (k) {
    case Qt::Key_Return: return QStringLiteral("enter");
    case Qt::Key_Enter: return QStringLiteral("numPadEnter");
    case Qt::Key_Space: return QStringLiteral("space");
    case Qt::Key_Escape: return QStringLiteral("escape");
    case Qt::Key_Tab: return QStringLiteral("tab");
    case Qt::Key_Backspace: return QStringLiteral("deleteBack");
    case Qt::Key_Delete: return QStringLiteral("deleteForward");
    case Qt::Key_Up: return QStringLiteral("up");
    case Qt::Key_Down: return QStringLiteral("down");
    case Qt::Key_Left: return QStringLiteral("left");
    case Qt::Key_Right: return QStringLiteral("right");
    case Qt::Key_Home: return QStringLiteral("home");
    case Qt::Key_End: return QStringLiteral("end");
    case Qt::Key_PageUp: return QStringLiteral("pageUp");
    case Qt::Key_PageDown: return QStringLiteral("pageDown");
    case Qt::Key_Insert: return QStringLiteral("insert");
    // Left and right modifiers differ only by scan code (X11 and Windows
    // both give the right one the higher code).
    case Qt::Key_Shift: return native == 62 || native == 54 ? QStringLiteral("rightShift") : QStringLiteral("leftShift");
    case Qt::Key_Control:
        return native == 105 || native == 285 ? QStringLiteral("rightControl") : QStringLiteral("leftControl");
    case Qt::Key_Meta:
        return native == 134 || native == 348 ? QStringLiteral("rightCommand") : QStringLiteral("leftCommand");
    case Qt::Key_Super_L: return QStringLiteral("leftCommand");
    case Qt::Key_Super_R: return QStringLiteral("rightCommand");
    case Qt::Key_Alt: return QStringLiteral("leftAlt");
    case Qt::Key_AltGr: return QStringLiteral("rightAlt");
    case Qt::Key_Minus: return QStringLiteral("-");
    case Qt::Key_Plus: return QStringLiteral("+");
    case Qt::Key_Asterisk: return QStringLiteral("*");
    case Qt::Key_Slash: return QStringLiteral("/");
    case Qt::Key_Period: return QStringLiteral(".");
    case Qt::Key_Comma: return QStringLiteral(",");
    default: break;
    }
    // For a key that types nothing this is empty, and eventFilter() then leaves the event to Qt.
    return e->text().toLower();
}

bool Input::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        // Every key reaches both the window and its viewport: take it once,
        // from the window that has focus.
        if (!watched->isWidgetType() && !watched->isWindowType())
            return false;
        if (!watched->isWindowType())
            return false;
        auto *ke = static_cast<QKeyEvent *>(event);
        const bool press = event->type() == QEvent::KeyPress;
        KeyEvent e{keyName(ke), press ? QStringLiteral("down") : QStringLiteral("up"), ke->isAutoRepeat()};
        if (e.keyName.isEmpty())
            return false;
        // remove() tells whether the name was in the set, so a release with no recorded press gets
        // pressSeen false. An auto-repeat "up" leaves the set alone, because the key is still down
        // and its real release must find the entry.
        if (press) {
            m_held.insert(e.keyName);
        } else if (!e.isAutoRepeat) {
            e.pressSeen = m_held.remove(e.keyName);
        }
        return dispatchKey(e);
    }
    return false;
}

Input &input()
{
    return service<Input>();
}

void setInput(std::unique_ptr<Input> i)
{
    setService(std::move(i));
}

} // namespace plat
