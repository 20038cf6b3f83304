/*
 * Reads and writes the settings record and checks single values against their registry rows. A
 * typed read looks in m_reads, then in m_obj, and falls back to the row's built-in value when the
 * key is missing or of another kind. Every write goes through set or remove, which drop the stored
 * read and the warnings of that key. The functions in namespace settings work on top of these
 * reads to apply ranges and list choices, and to judge typed addresses and ports.
 */
#include "app/settings.h"

#include "modules/logging.h"

#include <algorithm>
#include <cmath>
#include <limits>

QJsonValue Config::read(const QString &key, settings::Kind kind) const
{
    const auto stored = m_reads.constFind(key);
    if (stored != m_reads.cend() && stored->kind == kind)
        return stored->value;
    // Only a value found in its registered kind is stored in m_reads. Built-in values are asked
    // for afresh each time, because some are computed from state that can change.
    const QJsonValue v = m_obj.value(key);
    const settings::Row *row = settings::rowFor(key, kind);
    if (!row)
        return v;
    if (v.isUndefined() || v.isNull())
        return row->builtIn();
    if (settings::kindOf(v) == kind) {
        m_reads.insert(key, {kind, v});
        return v;
    }
    return wrongKind(key, row->builtIn());
}

QJsonValue Config::readMember(const QString &record, const QString &key, settings::Kind kind) const
{
    const QJsonValue v = object(record).value(key);
    if (settings::kindOf(v) == kind)
        return v;
    const QJsonValue builtIn = settings::builtIn(record).toObject().value(key);
    if (v.isUndefined() || v.isNull())
        return builtIn;
    // The dotted name, such as "pegBoard.cols", lets forgetWarnings find the member again when its
    // record is written.
    return wrongKind(record + QLatin1Char('.') + key, builtIn);
}

QJsonValue Config::wrongKind(const QString &key, const QJsonValue &builtIn) const
{
    if (!m_warned.contains(key)) {
        m_warned.insert(key);
        // The built-in value of a secret key is itself a secret, so the log gets the mask instead.
        const QJsonValue shown = isSecretKey(key) ? QJsonValue(logging::kMasked) : builtIn;
        lprint(QStringLiteral("WARNING: setting ") + key + QStringLiteral(" has the wrong kind, using ")
               + logging::logText(shown));
    }
    return builtIn;
}

int Config::integer(const QString &key) const
{
    // Clamped before the cast, because converting a double outside the range of int is undefined.
    // The cast drops the fraction: 4.5 becomes 4.
    const int n = int(std::clamp(number(key), double(std::numeric_limits<int>::min()),
                                 double(std::numeric_limits<int>::max())));
    const settings::Row *row = settings::find(key);
    if (!row || !row->indexesList)
        return n;
    // A list index that names no entry reads as the built-in entry, with one
    // warning until the key is written again.
    const int chosen = settings::choiceNumber(*this, key, *row->highestOnPage);
    // The comparison uses the number before its fraction was cut. For "selectedSound", 9 lies
    // outside 1 to 8 and gives the built-in 2; 2.5 gives 2 as well, and both differ from the
    // number held, so both warn.
    if (chosen == number(key))
        return chosen;
    const int builtIn = chosen;
    if (!m_warned.contains(key)) {
        m_warned.insert(key);
        lprint(QStringLiteral("WARNING: setting ") + key + QStringLiteral(" holds ") + logging::logText(n)
               + QStringLiteral(", which names no entry of its list, using ") + logging::logText(builtIn));
    }
    return builtIn;
}

double Config::memberNumber(const QString &record, const QString &key) const
{
    return readMember(record, key, settings::Kind::Number).toDouble();
}

QString Config::memberText(const QString &record, const QString &key) const
{
    return readMember(record, key, settings::Kind::Text).toString();
}

void Config::fillIn(const QString &key)
{
    // Null counts as missing, but a value of the wrong kind is left as it is.
    const QJsonValue v = m_obj.value(key);
    if (v.isUndefined() || v.isNull())
        set(key, settings::builtIn(key));
}

void Config::set(const QString &key, const QJsonValue &v)
{
    m_obj.insert(key, v);
    // Without this, read would go on returning the value from before the write.
    m_reads.remove(key);
    forgetWarnings(key);
}

void Config::remove(const QString &key)
{
    m_obj.remove(key);
    m_reads.remove(key);
    forgetWarnings(key);
}

void Config::forgetWarnings(const QString &key)
{
    // The dot limits the match to members: writing "pegBoard" forgets "pegBoard.cols" but not
    // "pegBoardHeightPercent".
    const QString memberPrefix = key + QLatin1Char('.');
    m_warned.removeIf([&](const QString &k) { return k == key || k.startsWith(memberPrefix); });
}

void Config::setMember(const QString &record, const QString &key, const QJsonValue &v)
{
    // Starts from what object() gives, so setting one member of a missing record also writes the
    // other built-in members.
    QJsonObject o = object(record);
    o.insert(key, v);
    set(record, o);
}

namespace settings {

std::optional<Range> range(const Config &config, const QString &key)
{
    const Row *row = rowFor(key);
    if (!row)
        return std::nullopt;
    if (row->hasBoundKeys())
        return Range{config.number(QLatin1String(row->min.key)), config.number(QLatin1String(row->max.key))};
    if (row->lowestOnPage && row->highestOnPage)
        return Range{double(*row->lowestOnPage), double(*row->highestOnPage)};
    return std::nullopt;
}

double bounded(const Config &config, const QString &key)
{
    const double v = config.number(key);
    const std::optional<Range> r = range(config, key);
    // A settings file may hold a lower bound above the upper one, and std::clamp requires them in
    // order. With 50 and 40 every value becomes 50.
    return r ? std::clamp(v, r->min, std::max(r->min, r->max)) : v;
}

int choiceNumber(const Config &config, const QString &key, int count)
{
    // Must read through number(): integer() calls this function for list settings and would
    // recurse.
    const double v = config.number(key);
    if (v >= 1 && v <= count && v == std::floor(v))
        return int(v);
    return int(builtIn(key).toDouble());
}

namespace {

bool isAsciiDigit(QChar c)
{
    // Compared by code point, because QChar::isDigit also accepts the digits of other scripts.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool allDigits(const QString &s)
{
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), isAsciiDigit);
}

bool isHostLabel(const QString &label)
{
    if (label.isEmpty() || label.size() > 63 || label.startsWith(QLatin1Char('-')) || label.endsWith(QLatin1Char('-')))
        return false;
    return std::all_of(label.begin(), label.end(), [](QChar c) {
        return isAsciiDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
               || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('-');
    });
}

} // namespace

bool isIPv4Address(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    // Three digits at most keep toInt from overflowing. An empty part, as in "1..2.3", fails
    // allDigits.
    return std::all_of(parts.begin(), parts.end(),
                       [](const QString &p) { return allDigits(p) && p.size() <= 3 && p.toInt() <= 255; });
}

bool isHostName(const QString &text)
{
    // One trailing dot, the mark of a fully qualified name, is dropped first; otherwise split
    // would yield an empty last label.
    QString name = text;
    if (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    if (name.isEmpty() || name.size() > 253)
        return false;
    const QStringList labels = name.split(QLatin1Char('.'));
    return std::all_of(labels.begin(), labels.end(), isHostLabel) && !allDigits(labels.back());
}

std::optional<QString> unusable(const QString &key, const QJsonValue &v)
{
    // Uses find, not rowFor, so a key without a row is accepted and not reported as a misread.
    const Row *row = find(key);
    if (!row)
        return std::nullopt;
    switch (row->accepts) {
    case Accepts::Anything:
        break;
    case Accepts::Port: {
        const double n = v.toDouble(-1);
        if (!v.isDouble() || n != std::floor(n) || n < 1 || n > 65535)
            return QStringLiteral("is no port from 1 to 65535");
        break;
    }
    case Accepts::HostAddress: {
        // Spaces around the address do not count against it, but the caller's value is not
        // changed.
        const QString address = v.toString().trimmed();
        if (!v.isString() || (!isIPv4Address(address) && !isHostName(address)))
            return QStringLiteral("is neither an IPv4 address nor a host name");
        break;
    }
    }
    return std::nullopt;
}

} // namespace settings

bool isSecretKey(const QString &key)
{
    static const QSet<QString> secrets{
        QStringLiteral("szPassword"),
        QStringLiteral("adminDefaultPassCode"),
        QStringLiteral("managerDefaultPassCode"),
        QStringLiteral("passCode"),
    };
    return secrets.contains(key);
}

QJsonObject builtInConfig()
{
    QJsonObject record;
    for (const settings::Row &row : settings::rows()) {
        if (row.scope != settings::Scope::BuiltIn)
            continue;
        record.insert(QLatin1String(row.key), row.builtIn());
        // Rows without bounds have null key pointers here and add nothing.
        for (const settings::BoundKey &bound : {row.min, row.max}) {
            if (bound.key)
                record.insert(QLatin1String(bound.key), bound.builtIn);
        }
    }
    return record;
}
