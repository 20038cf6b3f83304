#pragma once

#include <QString>
#include <QStringList>

#include <type_traits>

namespace logging {

inline QString logText(const QString &s) { return s; }
inline QString logText(const char *s) { return QString::fromUtf8(s); }
inline QString logText(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }
template <class T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>, int> = 0>
QString logText(T v) { return QString::number(v); }

// Prints "[L] " and the parts to the console and appends a line to the
// in-memory log.
void lprintParts(const QStringList &parts);
template <class... A>
void lprint(const A &...parts) { lprintParts(QStringList{logText(parts)...}); }

} // namespace logging

using logging::lprint;
