#pragma once

// The ways the system ends the program, brought to the GUI thread: a stop
// signal, a console event, the end of the user's session, and the end of
// the event loop.

#include <QString>

#include <functional>

namespace plat {

enum class StopKind {
    // A signal (SIGTERM, SIGINT, SIGHUP) or a console event (Ctrl-C,
    // Ctrl-Break, the console window closed) asks the program to stop. The
    // listener quits; the end of the event loop follows.
    Request,
    // The session is ending and asks for the data to be saved; the session
    // may still be cancelled, so the program carries on until it is ended.
    SessionEnding,
    // The event loop has ended: the window was closed or quit was called, or
    // the session has ended. The process ends when the listener returns.
    EventLoopEnd,
};

// `what` names the request for the log: "SIGTERM", "console close", ...
using StopListener = std::function<void(StopKind kind, const QString &what)>;

// Installs the listener, replacing an earlier one. Signal handlers only
// write the signal's number to a pipe; the listener runs from the event
// loop. A second signal of the same kind ends the process at once, so a
// stop that hangs can still be forced. On Windows a console close waits for
// the end of the event loop's listener, because the process is ended when
// the console handler returns.
void installStopListener(StopListener listener);
// Removes the listener and gives the signals back their earlier handling.
void removeStopListener();

} // namespace plat
