#pragma once

// The ticket colour categories: the colours that item rows, footers and a
// few fixed parts of a ticket take from the department, group, kitchen
// category, location or terminal of an order, saved as "KVcolorConfig.json".

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <vector>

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

struct Rgb;

namespace ticketColours {

// The categories a colour list page can show: "DEPTS", "GROUPS", "KPCATS"
// and "LOCATIONS" from their cached program-data files, "TERMINALS" from
// "terminals.xml", "OTHER" the fixed entries. Any other id has no list.
bool hasList(const QString &id);

// Names the category's entries from its cached program-data file: each DATA
// with a record number and a NAME (else TEXT) sets the entry at that number
// to that name and number, keeping the colour it had ("ffffff" for a new
// one). Entries the file does not mention stay. False when the file cannot
// be read, which changes nothing.
bool nameFromTill(TicketColourConfigs &colours, const QString &id);
// Names the terminals from "terminals.xml": a terminal already in the map
// takes the till's name and number and keeps its colour and id; a new one
// gets colour "ffffff" and the id after the highest. False when the file
// cannot be read.
bool nameTerminalsFromTill(TicketColourConfigs &colours);
// The terminals by their id, as the page lists them.
TicketColourConfigs::Category terminalRows(const TicketColourConfigs &colours);

// The entries of a category that its page lists, in index order: those with
// a name; of the locations only ids 37 to 56.
std::vector<int> listedIndexes(const QString &id, const TicketColourConfigs::Category &rows);

// Stamps the record with the running version and writes it whole to
// "KVcolorConfig.json".
void saveColourConfigs();

// The way to the colour picker: opens it on `start`; `chosen` is called
// once with the colour it closes with. The page that opens it may be gone
// by then.
using ColourChosen = std::function<void(const Rgb &colour)>;
void openColourPicker(const Rgb &start, ColourChosen chosen);

} // namespace ticketColours
