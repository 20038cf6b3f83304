#pragma once

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <vector>

class QKeyEvent;

namespace plat {

struct KeyEvent {
    QString keyName; // "a".."z", "0".."9", "f11", "enter", "leftShift", ...
    QString phase;   // "down" or "up"
    // A "down" or "up" that the system makes while the key is held.
    bool isAutoRepeat = false;
    // For an "up": its "down" reached the program since a window of the
    // program last took the focus. A key pressed elsewhere, or held while
    // the focus went away and came back, is released with this false.
    bool pressSeen = true;
};
// Returns true when the key was handled.
using KeyListener = std::function<bool(const KeyEvent &)>;

struct SystemEvent {
    QString type; // "applicationSuspend", "applicationResume", "orientation"
};
using SystemListener = std::function<void(const SystemEvent &)>;

// Key and system events of the whole application, through one event filter.
class Input : public QObject {
public:
    Input();
    ~Input() override;

    // Listeners are asked newest first until one handles the key.
    int addKeyListener(KeyListener l);
    void removeKeyListener(int id);
    int addSystemListener(SystemListener l);
    void removeSystemListener(int id);

    // Feeds an event as if it came from the window system (tests, bump bars).
    bool dispatchKey(const KeyEvent &e);
    void dispatchSystem(const SystemEvent &e);

    static QString keyName(const QKeyEvent *e);

    // The focus moved to another window, or away from the program: no key
    // held now counts as pressed here any more.
    void focusChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::vector<std::pair<int, KeyListener>> m_keys;
    std::vector<std::pair<int, SystemListener>> m_system;
    int m_nextId = 1;
    QSet<QString> m_held; // keys pressed here and not yet released
};

Input &input();
void setInput(std::unique_ptr<Input> i);

} // namespace plat
