#include "modules/ticketColours.h"

#include "globals.h"

#include <QJsonArray>

#include <vector>

namespace {

TicketColourConfigs::Category plainRows(int count)
{
    TicketColourConfigs::Category rows;
    for (int i = 1; i <= count; ++i)
        rows[i] = TicketColourEntry{QString(), QStringLiteral("ffffff"), i, std::nullopt};
    return rows;
}

QJsonValue categoryToJson(const TicketColourConfigs::Category &rows)
{
    QJsonArray a;
    int next = 1;
    for (const auto &[index, entry] : rows) {
        if (index < 1)
            continue;
        for (; next < index; ++next)
            a.append(QJsonValue::Null);
        a.append(entry.toJson());
        next = index + 1;
    }
    return a;
}

// Accepts the array this program writes and a record keyed by index, which
// is how a list with gaps can also arrive.
TicketColourConfigs::Category categoryFromJson(const QJsonValue &v)
{
    TicketColourConfigs::Category rows;
    if (v.isArray()) {
        const QJsonArray a = v.toArray();
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (auto e = TicketColourEntry::fromJson(a.at(i)))
                rows[int(i) + 1] = *e;
        }
    } else if (v.isObject()) {
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            bool ok = false;
            const int index = it.key().toInt(&ok);
            if (!ok || index < 1)
                continue;
            if (auto e = TicketColourEntry::fromJson(it.value()))
                rows[index] = *e;
        }
    }
    return rows;
}

} // namespace

QJsonObject TicketColourEntry::toJson() const
{
    QJsonObject o{{"name", name}, {"colour", colour}, {"id", id}};
    if (tID)
        o.insert(QStringLiteral("tID"), *tID);
    return o;
}

std::optional<TicketColourEntry> TicketColourEntry::fromJson(const QJsonValue &v)
{
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject o = v.toObject();
    TicketColourEntry e;
    e.name = o.value(QStringLiteral("name")).toString();
    e.colour = o.value(QStringLiteral("colour")).toString(QStringLiteral("ffffff"));
    e.id = o.value(QStringLiteral("id")).toInt();
    const QJsonValue tid = o.value(QStringLiteral("tID"));
    if (tid.isDouble())
        e.tID = tid.toInt();
    return e;
}

TicketColourConfigs TicketColourConfigs::builtIn()
{
    TicketColourConfigs c;
    c.DEPTS = plainRows(250);
    c.GROUPS = plainRows(250);
    c.KPCATS = plainRows(200);
    c.LOCATIONS = plainRows(20);
    const std::vector<std::pair<QString, QString>> misc{
        {QStringLiteral("LOCATION"), QStringLiteral("00ff00")},
        {QStringLiteral("EAT IN TEXT"), QStringLiteral("ff0000")},
        {QStringLiteral("SET MENU HEADER"), QStringLiteral("ffffff")},
        {QStringLiteral("WEB SALE"), QStringLiteral("ffffff")},
        {QStringLiteral("TEXT MESSAGES"), QStringLiteral("ffffff")},
        {QStringLiteral("RED TEXT"), QStringLiteral("ff0000")},
        {QStringLiteral("APP CLOCK"), QStringLiteral("000000")},
    };
    int id = 1;
    for (const auto &[name, colour] : misc) {
        c.MISC[id] = TicketColourEntry{name, colour, id, std::nullopt};
        ++id;
    }
    return c;
}

QStringList TicketColourConfigs::categoryNames()
{
    return {QStringLiteral("DEPTS"), QStringLiteral("GROUPS"), QStringLiteral("KPCATS"), QStringLiteral("LOCATIONS"),
            QStringLiteral("MISC")};
}

TicketColourConfigs::Category *TicketColourConfigs::category(const QString &name)
{
    if (name == QLatin1String("DEPTS"))
        return &DEPTS;
    if (name == QLatin1String("GROUPS"))
        return &GROUPS;
    if (name == QLatin1String("KPCATS"))
        return &KPCATS;
    if (name == QLatin1String("LOCATIONS"))
        return &LOCATIONS;
    if (name == QLatin1String("MISC"))
        return &MISC;
    return nullptr;
}

const TicketColourConfigs::Category *TicketColourConfigs::category(const QString &name) const
{
    return const_cast<TicketColourConfigs *>(this)->category(name);
}

QJsonObject TicketColourConfigs::toJson() const
{
    QJsonObject o;
    QJsonObject terms;
    for (const auto &[name, entry] : terminals)
        terms.insert(name, entry.toJson());
    o.insert(QStringLiteral("terminals"), terms);
    for (const QString &name : categoryNames())
        o.insert(name, categoryToJson(*category(name)));
    if (savedAppVersion)
        o.insert(QStringLiteral("savedAppVersion"), *savedAppVersion);
    return o;
}

TicketColourConfigs TicketColourConfigs::fromJson(const QJsonObject &o)
{
    TicketColourConfigs c = builtIn();
    const QJsonObject terms = o.value(QStringLiteral("terminals")).toObject();
    for (auto it = terms.begin(); it != terms.end(); ++it) {
        if (auto e = TicketColourEntry::fromJson(it.value()))
            c.terminals[it.key()] = *e;
    }
    for (const QString &name : categoryNames()) {
        const QJsonValue v = o.value(name);
        if (v.isArray() || v.isObject())
            *c.category(name) = categoryFromJson(v);
    }
    const QJsonValue version = o.value(QStringLiteral("savedAppVersion"));
    if (version.isString())
        c.savedAppVersion = version.toString();
    return c;
}

TicketColourConfigs &ticketColourConfigs()
{
    if (!G.ticketColours)
        G.ticketColours = std::make_shared<TicketColourConfigs>(TicketColourConfigs::builtIn());
    return *G.ticketColours;
}
