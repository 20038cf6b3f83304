/*
 * Turns epoch seconds, or the current time when none are given, into a broken-down local time and
 * into text. Each route resolves the optional time through timeOrNow and breaks it down in
 * localTm. From there dateTable rebases the fields, which formatDate substitutes into its own few
 * tokens, while cachedDate hands the raw tm to strftime. The formatDate overload without arguments
 * goes to strftime as well, so it does not share the token rules of the one taking a format.
 */
#include "app/dates.h"

#include "platform/clock.h"

#include <ctime>
#include <vector>

namespace {

qint64 timeOrNow(std::optional<qint64> time)
{
    return time ? *time : plat::clock().epochSeconds();
}

std::tm localTm(qint64 time)
{
    const std::time_t t = static_cast<std::time_t>(time);
    // The program runs on one thread, so the shared buffer of localtime is safe.
    const std::tm *tm = std::localtime(&t);
    // On a null result the zeroed tm makes dateTable report year 1900, month 1, day 0.
    return tm ? *tm : std::tm{};
}

QString twoDigits(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

} // namespace

DateTable dateTable(std::optional<qint64> time)
{
    const std::tm tm = localTm(timeOrNow(time));
    DateTable d;
    // tm counts years from 1900 and months, weekdays and year days from 0: 124 and 2 become 2024
    // and 3.
    d.year = tm.tm_year + 1900;
    d.month = tm.tm_mon + 1;
    d.day = tm.tm_mday;
    d.hour = tm.tm_hour;
    d.min = tm.tm_min;
    d.sec = tm.tm_sec;
    d.wday = tm.tm_wday + 1;
    d.yday = tm.tm_yday + 1;
    // A negative tm_isdst means unknown and counts as no daylight saving time.
    d.isdst = tm.tm_isdst > 0;
    return d;
}

QString formatDate(const QString &format, std::optional<qint64> time)
{
    const DateTable d = dateTable(time);
    // Midnight and noon both show 12: hour 0 gives 12, 12 stays, 13 gives 1.
    const int hour12 = d.hour == 0 ? 12 : (d.hour > 12 ? d.hour - 12 : d.hour);
    // The replacements run in this order over the text each one leaves.
    QString s = format;
    s.replace(QStringLiteral("%H"), QString::number(d.hour));
    s.replace(QStringLiteral("%S"), twoDigits(d.sec));
    s.replace(QStringLiteral("%M"), twoDigits(d.min));
    s.replace(QStringLiteral("%l"), QStringLiteral("%1").arg(hour12, 2));
    s.replace(QStringLiteral("%p"), d.hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
    s.replace(QStringLiteral("%x"), QStringLiteral("%1/%2/%3").arg(d.day).arg(d.month).arg(d.year));
    s.replace(QStringLiteral("%X"), QStringLiteral("%1:%2:%3").arg(d.hour).arg(d.min).arg(d.sec));
    return s;
}

QString formatDate()
{
    return cachedDate();
}

QString cachedDate(const QString &format, std::optional<qint64> time)
{
    if (format.isEmpty())
        return {};
    const std::tm tm = localTm(timeOrNow(time));
    const QByteArray fmt = format.toUtf8();
    std::vector<char> buf(256);
    // strftime reports 0 both for a buffer too small and for an empty result.
    while (buf.size() <= 65536) {
        const size_t n = std::strftime(buf.data(), buf.size(), fmt.constData(), &tm);
        if (n > 0)
            return QString::fromLocal8Bit(buf.data(), qsizetype(n));
        // Sizes tried are 256, 1024, 4096, 16384 and 65536; the next, 262144, ends the loop with
        // an empty result.
        buf.resize(buf.size() * 4);
    }
    return {};
}

QString cachedDate()
{
    return cachedDate(QStringLiteral("%c"));
}
