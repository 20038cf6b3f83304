#pragma once

// The program's start-up and its run frame: the start-up order, `init`, the
// start-up coroutine with its poke hand-shake, the long-lived timers,
// suspend and resume, and the recovery from unhandled errors.

#include "platform/clock.h"

#include <QString>

#include <optional>

namespace plat {
struct SystemEvent;
}

// Builds the program on the running application: the shared state, the
// order receiver's socket, the listeners, then `init`. Returns at once; the
// event loop does the rest.
void startProgram();
// Logs a file the file writer could not write.
void logFileWriteFailure(const QString &path, const QString &error);

// Prepares the window, the settings, the geometry and the long-lived timers,
// and creates the start-up coroutine with its first poke armed.
void init();

// A start-up or re-initialisation is in progress: `InitThread` exists and
// has not ended.
bool initInProgress();
// Arms the hand-shake: `InitPokeTimer` becomes a new 33 ms repeating timer
// calling pokeInit. A timer armed before it becomes stray.
void armInitPoke();
// What a screen the init coroutine waits for does when it is ready: arms
// the hand-shake while a start-up or re-initialisation is in progress, else
// prints "warning, init thread was dead" (unless told to stay silent).
enum class DeadInitNotice { Print, Silent };
void armInitPokeWhenReady(DeadInitNotice notice = DeadInitNotice::Print);
// The poke timer's listener: resumes a suspended `InitThread` once.
void pokeInit(plat::TimerId source);
// A screen has reported "DIDSHOW". When the init coroutine waits for that
// screen's show and the screen armed nothing itself, the hand-shake is armed
// for it, so that the coroutine cannot wait for ever.
void initScreenReported(const QString &sceneName);

struct CommState {
    std::optional<bool> inComms;
    std::optional<bool> inBackgroundComms;
    std::optional<bool> inPrinterComms;
};
// Stores and logs each flag that is given.
void SetCommState(const CommState &state);
// True when the bit of value 2 is set in the till's flags.
bool checkConsolidation(qint64 flags);

// "applicationSuspend" and "applicationResume".
void onSystemEvent(const plat::SystemEvent &event);
// Logs the error, restarts the order receiver's accept poll when it was
// stopped, forces a log save; the program carries on.
void myUnhandledErrorListener(const QString &message, const QString &stackTrace);
