/*
 * Turns the system's stop events into calls of one listener held in a service slot. On Unix a
 * signal handler writes a byte to a pipe and a socket notifier reads it back from the event loop;
 * on Windows the console handler posts a call to the application's thread. Both paths, like the Qt
 * signals for session end and quitting, meet in deliver(). The application object must exist
 * before installation for the Qt signals to be connected, and removal undoes the system hooks
 * before the state is destroyed.
 */
#include "platform/stops.h"

#include "platform/errors.h"
#include "platform/service.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QObject>

#include <memory>

#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

#ifdef Q_OS_UNIX
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

#ifdef Q_OS_WIN
#include <QSemaphore>
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace plat {

namespace {

struct StopState {
    StopListener listener;
    // Owns the connections to the application's signals.
    std::unique_ptr<QObject> context;
#ifdef Q_OS_UNIX
    int pipe[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier;
    // Indexed like kSignals, so each signal gets its own earlier handling back.
    struct sigaction previous[3] = {};
#endif
};

std::unique_ptr<StopState> &state()
{
    return serviceSlot<StopState>();
}

void deliver(StopKind kind, const QString &what)
{
    // The listener may remove itself; keep it alive for this call.
    if (!state() || !state()->listener)
        return;
    const StopListener listener = state()->listener;
    runGuarded("stop", [&] { listener(kind, what); });
}

#ifdef Q_OS_WIN
// Released when the event loop's end has been handled; a console handler
// that must not return before then waits for it.
QSemaphore &loopEndHandled()
{
    static QSemaphore s;
    return s;
}
#endif

void onLoopEnd()
{
    deliver(StopKind::EventLoopEnd, QStringLiteral("quit"));
#ifdef Q_OS_WIN
    // Released after deliver() returns, so a waiting console handler holds the process open until
    // the listener is done.
    loopEndHandled().release();
#endif
}

#ifdef Q_OS_UNIX

constexpr int kSignals[3] = {SIGTERM, SIGINT, SIGHUP};

// The write end of the pipe, read by the signal handler.
volatile sig_atomic_t g_stopPipeWrite = -1;

// Runs in signal context, where few functions may be called; write() is one of them. errno is put
// back because the interrupted code may be about to read it.
extern "C" void onStopSignal(int sig)
{
    const int saved = errno;
    const int fd = g_stopPipeWrite;
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(sig);
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

QString signalName(int sig)
{
    switch (sig) {
    case SIGTERM: return QStringLiteral("SIGTERM");
    case SIGINT: return QStringLiteral("SIGINT");
    case SIGHUP: return QStringLiteral("SIGHUP");
    default: return QStringLiteral("signal %1").arg(sig);
    }
}

void readSignals(int fd)
{
    unsigned char bytes[16];
    for (;;) {
        // The read end is non-blocking: once the pipe is empty, read() returns -1 and the loop
        // ends instead of freezing the event loop.
        const ssize_t n = ::read(fd, bytes, sizeof bytes);
        if (n <= 0)
            return;
        for (ssize_t i = 0; i < n; ++i)
            deliver(StopKind::Request, signalName(bytes[i]));
    }
}

bool makePipe(int fds[2])
{
    if (::pipe(fds) != 0)
        return false;
    // Close-on-exec keeps both ends out of programs started later; non-blocking mode lets the
    // reader drain the pipe and keeps the signal handler from hanging on a full one.
    for (int i = 0; i < 2; ++i) {
        ::fcntl(fds[i], F_SETFD, FD_CLOEXEC);
        ::fcntl(fds[i], F_SETFL, ::fcntl(fds[i], F_GETFL) | O_NONBLOCK);
    }
    return true;
}

void installSignals(StopState &s)
{
    if (!makePipe(s.pipe)) {
        warn(QStringLiteral("ERROR: no pipe for the stop signals: %1").arg(QString::fromLocal8Bit(strerror(errno))));
        return;
    }
    const int readEnd = s.pipe[0];
    s.notifier = std::make_unique<QSocketNotifier>(readEnd, QSocketNotifier::Read);
    QObject::connect(s.notifier.get(), &QSocketNotifier::activated, s.notifier.get(),
                     [readEnd] { readSignals(readEnd); });
    // Set before the handlers go in, so the first signal caught already finds a descriptor to
    // write to.
    g_stopPipeWrite = s.pipe[1];

    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // The first signal asks for a stop; a second one of the same kind takes
    // its default course and ends the process.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int i = 0; i < 3; ++i)
        sigaction(kSignals[i], &action, &s.previous[i]);
}

void removeSignals(StopState &s)
{
    if (s.pipe[0] < 0)
        return;
    // Handlers go first, so that none can write to a closed descriptor, and the notifier goes
    // before the read end it watches.
    for (int i = 0; i < 3; ++i)
        sigaction(kSignals[i], &s.previous[i], nullptr);
    g_stopPipeWrite = -1;
    s.notifier.reset();
    ::close(s.pipe[0]);
    ::close(s.pipe[1]);
    s.pipe[0] = s.pipe[1] = -1;
}

#endif // Q_OS_UNIX

#ifdef Q_OS_WIN

BOOL WINAPI onConsoleEvent(DWORD type)
{
    QString what;
    // Set for events after which the system ends the process; the 4500 ms wait below then stays
    // within its 5 s limit.
    bool endsProcess = false;
    switch (type) {
    case CTRL_C_EVENT: what = QStringLiteral("Ctrl-C"); break;
    case CTRL_BREAK_EVENT: what = QStringLiteral("Ctrl-Break"); break;
    case CTRL_CLOSE_EVENT: what = QStringLiteral("console close"); endsProcess = true; break;
    case CTRL_LOGOFF_EVENT: what = QStringLiteral("log-off"); endsProcess = true; break;
    case CTRL_SHUTDOWN_EVENT: what = QStringLiteral("shutdown"); endsProcess = true; break;
    default: return FALSE;
    }
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return FALSE;
    // This runs on a thread of the system's; the stop itself runs on the GUI
    // thread.
    QMetaObject::invokeMethod(app, [what] { deliver(StopKind::Request, what); }, Qt::QueuedConnection);
    // The system ends the process when this returns, or 5 s after a close.
    if (endsProcess)
        loopEndHandled().tryAcquire(1, 4500);
    return TRUE;
}

#endif // Q_OS_WIN

} // namespace

void installStopListener(StopListener listener)
{
    // The old handlers must be gone before new ones are installed, or sigaction would save
    // onStopSignal as the earlier handling.
    removeStopListener();
    auto s = std::make_unique<StopState>();
    s->listener = std::move(listener);
    s->context = std::make_unique<QObject>();
    if (QCoreApplication *app = QCoreApplication::instance()) {
        QObject::connect(app, &QCoreApplication::aboutToQuit, s->context.get(), onLoopEnd);
#if QT_CONFIG(sessionmanager)
        if (auto *gui = qobject_cast<QGuiApplication *>(app)) {
            QObject::connect(gui, &QGuiApplication::commitDataRequest, s->context.get(), [](QSessionManager &) {
                deliver(StopKind::SessionEnding, QStringLiteral("session end"));
            });
        }
#endif
    }
#ifdef Q_OS_UNIX
    installSignals(*s);
#endif
#ifdef Q_OS_WIN
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
#endif
    // Stored last: a signal caught meanwhile waits in the pipe until the event loop runs, and by
    // then deliver() finds the listener.
    state() = std::move(s);
}

void removeStopListener()
{
    // A reference to the slot itself, so the reset below empties it.
    std::unique_ptr<StopState> &s = state();
    if (!s)
        return;
#ifdef Q_OS_UNIX
    removeSignals(*s);
#endif
#ifdef Q_OS_WIN
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
#endif
    s.reset();
}

} // namespace plat
