#pragma once

// How the program ends: whatever stops it (a stop signal, a console event,
// the window closed, the end of the session), the order backup is saved and
// the debug log written before the process ends, and the exit status is 0.

#include "platform/stops.h"

#include <QString>

// Saves what a stop must not lose: the order backup, unless a restore is
// being drawn (its orders reach the file with its own drawings) or nothing
// has happened to the orders since the start; waits until the backup's
// writer has written it, then writes the debug log, forced.
void saveBeforeStop();

// The program's stop listener. A stop request is logged and quits the event
// loop; the session's end saves and carries on; the end of the event loop
// reports "applicationExit" and saves.
void onStop(plat::StopKind kind, const QString &what);

// Installs onStop for the process.
void installStops();
