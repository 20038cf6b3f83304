#pragma once

// The program's date formatter and the platform's own, which it stands in
// front of. Times are whole seconds since the epoch, shown in local time.

#include <QString>

#include <optional>

// A broken-down local time.
struct DateTable {
    int year = 1970; // four digits
    int month = 1;   // 1-12
    int day = 1;     // 1-31
    int hour = 0;    // 0-23
    int min = 0;
    int sec = 0;
    int wday = 1;    // 1 = Sunday
    int yday = 1;    // 1-366
    bool isdst = false;
};

// The broken-down local time of `time`, or of now (the program's clock).
DateTable dateTable(std::optional<qint64> time = std::nullopt);

// The program's formatter. It knows "%H" (unpadded 24-hour hour), "%S" and
// "%M" (two digits), "%l" (12-hour hour padded with a blank to two
// characters), "%p" ("AM"/"PM"), "%x" (day/month/year) and "%X"
// (hour:minute:second, unpadded); every other character, other "%" tokens
// included, is kept as written.
QString formatDate(const QString &format, std::optional<qint64> time = std::nullopt);
// Without a format: the platform's default text of now.
QString formatDate();

// The platform's formatter: the tokens of the standard strftime, local time.
// For "%M:%S" of a count of seconds and for "%c".
QString cachedDate(const QString &format, std::optional<qint64> time = std::nullopt);
QString cachedDate();
