#pragma once

// The ticket colour categories: the colours that item rows, footers and a
// few fixed parts of a ticket take from the department, group, kitchen
// category, location or terminal of an order, saved as "KVcolorConfig.json".

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

// One row of a ticket colour category.
struct TicketColourEntry {
    QString name;
    QString colour = QStringLiteral("ffffff");
    int id = 0;
    std::optional<int> tID; // terminals only: the till's terminal number
    QJsonObject toJson() const;
    static std::optional<TicketColourEntry> fromJson(const QJsonValue &v);
};

// The ticket colour record. A category is indexed by position from 1 (the
// till's record number for categories filled from the till) and may have
// gaps.
struct TicketColourConfigs {
    using Category = std::map<int, TicketColourEntry>;
    std::map<QString, TicketColourEntry> terminals; // by terminal name
    Category DEPTS;
    Category GROUPS;
    Category KPCATS;
    Category LOCATIONS;
    Category MISC;
    std::optional<QString> savedAppVersion;

    static TicketColourConfigs builtIn();
    static QStringList categoryNames(); // "DEPTS", "GROUPS", "KPCATS", "LOCATIONS", "MISC"
    Category *category(const QString &name);
    const Category *category(const QString &name) const;
    // A category list is written as an array in index order, a gap as null.
    QJsonObject toJson() const;
    // Categories are taken as the record holds them, without merging rows;
    // a category the record lacks takes its built-in rows.
    static TicketColourConfigs fromJson(const QJsonObject &o);
};

// The ticket colour record of G: the built-in rows until a colour file is
// loaded. A load replaces the record as a whole, so no reference into it is
// kept across one.
TicketColourConfigs &ticketColourConfigs();
