#include "app/settings.h"

#include "modules/logging.h"

#include <algorithm>
#include <cmath>
#include <limits>

QJsonValue Config::read(const QString &key, settings::Kind kind) const
{
    const QJsonValue v = m_obj.value(key);
    const settings::Row *row = settings::rowFor(key, kind);
    if (!row)
        return v;
    if (v.isUndefined() || v.isNull())
        return row->builtIn();
    if (settings::kindOf(v) == kind)
        return v;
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
    return wrongKind(record + QLatin1Char('.') + key, builtIn);
}

QJsonValue Config::wrongKind(const QString &key, const QJsonValue &builtIn) const
{
    if (!m_warned.contains(key)) {
        m_warned.insert(key);
        const QJsonValue shown = isSecretKey(key) ? QJsonValue(logging::kMasked) : builtIn;
        lprint(QStringLiteral("WARNING: setting ") + key + QStringLiteral(" has the wrong kind, using ")
               + logging::logText(shown));
    }
    return builtIn;
}

int Config::integer(const QString &key) const
{
    const int n = int(std::clamp(number(key), double(std::numeric_limits<int>::min()),
                                 double(std::numeric_limits<int>::max())));
    const settings::Row *row = settings::find(key);
    if (!row || !row->indexesList)
        return n;
    // A list index that names no entry reads as the built-in entry, with one
    // warning until the key is written again.
    const int chosen = settings::choiceNumber(*this, key, *row->highestOnPage);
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
    const QJsonValue v = m_obj.value(key);
    if (v.isUndefined() || v.isNull())
        set(key, settings::builtIn(key));
}

void Config::set(const QString &key, const QJsonValue &v)
{
    m_obj.insert(key, v);
    forgetWarnings(key);
}

void Config::remove(const QString &key)
{
    m_obj.remove(key);
    forgetWarnings(key);
}

void Config::forgetWarnings(const QString &key)
{
    const QString memberPrefix = key + QLatin1Char('.');
    m_warned.removeIf([&](const QString &k) { return k == key || k.startsWith(memberPrefix); });
}

void Config::setMember(const QString &record, const QString &key, const QJsonValue &v)
{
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
    return r ? std::clamp(v, r->min, std::max(r->min, r->max)) : v;
}

int choiceNumber(const Config &config, const QString &key, int count)
{
    const double v = config.number(key);
    if (v >= 1 && v <= count && v == std::floor(v))
        return int(v);
    return int(builtIn(key).toDouble());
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
        for (const settings::BoundKey &bound : {row.min, row.max}) {
            if (bound.key)
                record.insert(QLatin1String(bound.key), bound.builtIn);
        }
    }
    return record;
}
