#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QKeyEvent;

namespace plat {

struct KeyEvent {
    QString keyName; // "a".."z", "0".."9", "f11", "enter", "leftShift", ...
    QString phase;   // "down" or "up"
    bool isAutoRepeat = false;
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::vector<std::pair<int, KeyListener>> m_keys;
    std::vector<std::pair<int, SystemListener>> m_system;
    int m_nextId = 1;
};

Input &input();
void setInput(std::unique_ptr<Input> i);

} // namespace plat
