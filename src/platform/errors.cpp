/*
 * Catches what callbacks throw and hands it to one listener, and hands warnings to one sink, with
 * Qt's warning log as the fallback for both. runGuarded feeds reportUnhandledError, and
 * softAssertFailed feeds warn. Listener and sink serve the whole process and are read without a
 * lock, so set them before other threads report.
 */
#include "platform/errors.h"

#include <QDebug>

#include <exception>

namespace plat {

namespace {
ErrorListener &listener()
{
    static ErrorListener l;
    return l;
}
WarningSink &sink()
{
    static WarningSink s;
    return s;
}
} // namespace

void setUnhandledErrorListener(ErrorListener l)
{
    listener() = std::move(l);
}

void reportUnhandledError(const QString &message, const QString &stackTrace)
{
    if (listener()) {
        try {
            // The return is reached only when the listener comes back normally; after one that
            // throws, control falls through to the log, so the original error is still written.
            listener()(message, stackTrace);
            return;
        } catch (...) {
            // A failing listener must not take the program down with it.
        }
    }
    qWarning().noquote() << "Unhandled error:" << message << stackTrace;
}

void runGuarded(const char *where, const std::function<void()> &fn)
{
    try {
        fn();
    } catch (const std::exception &e) {
        reportUnhandledError(QString::fromUtf8(e.what()), QStringLiteral("in %1 callback").arg(QLatin1String(where)));
    } catch (...) {
        reportUnhandledError(QStringLiteral("unknown exception"), QStringLiteral("in %1 callback").arg(QLatin1String(where)));
    }
}

void setWarningSink(WarningSink s)
{
    sink() = std::move(s);
}

void warn(const QString &text)
{
    if (sink())
        sink()(text);
    else
        qWarning().noquote() << text;
}

void softAssertFailed(const char *condition, const char *file, int line)
{
    warn(QStringLiteral("ERROR: check failed: %1 at %2:%3")
             .arg(QLatin1String(condition), QLatin1String(file))
             .arg(line));
}

} // namespace plat
