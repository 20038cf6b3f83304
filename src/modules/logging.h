#pragma once

// The one logger, `lprint`: a console line and an entry of the in-memory
// debug log, which is written to "plovaradebuglog.txt" in the documents
// directory when it grows past `maxDebugTableSize` entries or when a save is
// forced. Pass codes and passwords are never given to it.

#include "platform/clock.h"

#include <QByteArrayView>
#include <QJsonValue>
#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <type_traits>

namespace logging {

// Arguments as text: texts unchanged, numbers in their shortest form,
// booleans as "true"/"false", nothing as "nil", a record or list as "table".
inline QString logText(const QString &s) { return s; }
inline QString logText(const char *s) { return s ? QString::fromUtf8(s) : QStringLiteral("nil"); }
inline QString logText(QLatin1String s) { return QString(s); }
inline QString logText(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }
inline QString logText(std::nullptr_t) { return QStringLiteral("nil"); }
QString logText(const QJsonValue &v);
template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
QString logText(T v) { return QString::number(v); }
template <class T, std::enable_if_t<std::is_floating_point_v<T>, int> = 0>
QString logText(T v) { return QString::number(double(v), 'g', 14); }
template <class T>
QString logText(const std::optional<T> &v) { return v ? logText(*v) : QStringLiteral("nil"); }

// What stands in a log line or on the console for a secret.
inline const QString kMasked = QStringLiteral("****");

// "[" + module + "] " + function + " > ", the tag in front of most messages.
QString tag(const QString &module, const QString &function);

// Prints "[L] " and the parts, each after a tab, to the console and appends
// one entry to the in-memory log: the date and time ("%x %X"), five blanks,
// and each part after one blank. Does nothing while logging is off.
void lprintParts(const QStringList &parts);
template <class... A>
void lprint(const A &...parts) { lprintParts(QStringList{logText(parts)...}); }

// The same line as lprint(text), for a text that came as the bytes `utf8`.
// Where the bytes are valid UTF-8 they are the entry's text as they stand
// and the text is not encoded again; other bytes are encoded from `text`.
void lprintDecoded(const QString &text, QByteArrayView utf8);

// A console line only, the parts joined by tabs.
void printParts(const QStringList &parts);
template <class... A>
void print(const A &...parts) { printParts(QStringList{logText(parts)...}); }

// Where console lines go (stderr unless replaced; tests capture them).
using ConsoleSink = std::function<void(const QString &line)>;
void setConsoleSink(ConsoleSink sink);

// Switches lprint on or off.
void appDebug(bool on);

// Trace lines: "[" + MODULE + "] " + function, then " >> Entering..." or
// " << Exiting..." as a second part. A null name is written "UNDEFINED".
void enterFunction(const QString &functionName, const QString &moduleName);
void exitFunction(const QString &functionName, const QString &moduleName);

// Traces the entry into a function of a module when it is made, and the
// exit when it goes out of scope, whichever way the function leaves.
class Trace {
public:
    Trace(const char *functionName, const QString &moduleName);
    ~Trace();
    Trace(const Trace &) = delete;
    Trace &operator=(const Trace &) = delete;

private:
    QString m_function;
    QString m_module;
};

// Writes the buffer to the debug log when it holds more than
// `maxDebugTableSize` entries, and again when `force` is set. The periodic
// save passes false.
void saveLog(bool force);
// Starts the periodic save: a repeating timer every `debugInterval` ms that
// never forces, and then gives the heap's free pages back to the system.
// Returns the timer.
plat::TimerId startPeriodicSave();
// Deletes a debug log older than 48 whole hours or larger than
// `maxDebugLogSize` bytes, creates a missing one, then checks the session.
void checkLogs();
void createLogs();
void deleteLogs();
// Flushes and opens the mail program with the debug log attached; an alert
// when no mail program can be opened.
void emailLog();

// The address the debug log is mailed to.
QString supportMailAddress();

} // namespace logging

using logging::lprint;
