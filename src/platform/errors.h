#pragma once

#include <QString>

#include <functional>

namespace plat {

// The listener for errors that escape a callback. It receives the message and
// whatever is known of where it came from. The program carries on after it.
using ErrorListener = std::function<void(const QString &message, const QString &stackTrace)>;
void setUnhandledErrorListener(ErrorListener listener);
void reportUnhandledError(const QString &message, const QString &stackTrace);

// Runs `fn`, turning any exception into a call of the unhandled-error
// listener. Every callback the platform makes (timers, touches, keys, sockets,
// tasks) goes through here, so no exception ever reaches Qt.
void runGuarded(const char *where, const std::function<void()> &fn);

// Where "cannot happen" happened: logs file and line through the warning sink.
void softAssertFailed(const char *condition, const char *file, int line);
using WarningSink = std::function<void(const QString &)>;
void setWarningSink(WarningSink sink);
void warn(const QString &text);

} // namespace plat

// Checks a condition that should always hold; when it does not, logs where and
// runs the fallback statement instead of aborting. A kitchen screen must keep
// running in a release build.
#define PLV_VERIFY(cond, fallback)                                  \
    if (Q_LIKELY(cond)) {                                           \
    } else {                                                        \
        ::plat::softAssertFailed(#cond, __FILE__, __LINE__);        \
        fallback;                                                   \
    }                                                               \
    do {                                                            \
    } while (0)
