#pragma once

// A real X server for the tests that run the program binary on it, and the X
// clients they drive it with.

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>

#include <QPoint>
#include <QRect>
#include <QRgb>

#include <functional>
#include <initializer_list>
#include <optional>

namespace plvtest {

// The full path of an installed program, or empty.
QString tool(const char *name);

// The first of the programs that is not installed, or empty.
QString missingTool(std::initializer_list<const char *> names);

// Runs an X client to its end; its output, or nothing when it failed.
std::optional<QByteArray> runClient(const QProcessEnvironment &env, const char *program, const QStringList &args);

// A true-colour X window dump, as xwd writes it, as an image; null when the
// dump is of another kind.
QImage fromXwd(const QByteArray &dump);

// Dumps the whole screen until `wanted` takes the image or 15 s have
// passed; the last dump (null when none could be read).
QImage awaitScreen(const QProcessEnvironment &env, const std::function<bool(const QImage &)> &wanted);
// A click of the first mouse button at a point of the screen.
bool clickAt(const QProcessEnvironment &env, QPoint at);
// The box around every pixel of `area` that `match` takes, read every
// `step` pixels both ways; empty when there is none.
QRect boxOf(const QImage &img, const QRect &area, const std::function<bool(QRgb)> &match, int step = 1);
// A colour within `tolerance` of `want` in each of red, green and blue.
bool nearColour(QRgb c, QRgb want, int tolerance = 10);
// The centre of the toolbar's button at the bottom right corner of the
// screen (SETUP on the orders screen), found as the box of the buttons'
// face colour in that corner, which no other button reaches.
std::optional<QPoint> setupButtonCentre(const QImage &img);

// Xvfb on a display number that no other server holds.
class XServer {
public:
    ~XServer();
    // Empty when the server takes clients; else why it does not.
    QString start(QSize screen);
    QString display() const { return m_display; }
    // The environment of an X client (xdotool, xwd) on this server, and of
    // the program on it with its folders under `home` (programEnvironment).
    QProcessEnvironment clientEnvironment(const QString &home) const;
    QProcessEnvironment programEnvironment(const QString &home) const;

private:
    QProcess m_x;
    QString m_display;
};

} // namespace plvtest
