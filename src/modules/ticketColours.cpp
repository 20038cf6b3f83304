/*
 * Keeps the ticket colour record: its built-in rows, its JSON form, and the names merged into it
 * from cached till data. Loading starts from the built-in record, replaces the categories the file
 * holds and then repairs unusable colours. Naming from the till changes names and numbers but
 * carries existing colours over. The record in use is shared through `G.ticketColours`, which is
 * created on first access and written whole by `saveColourConfigs`.
 */
#include "modules/ticketColours.h"

#include "app/progdatasync.h"
#include "globals.h"
#include "modules/colorPicker.h"
#include "modules/flib.h"
#include "modules/logging.h"
#include "modules/xmlsp.h"
#include "platform/files.h"

#include <QJsonArray>

#include <algorithm>
#include <vector>

namespace {

// Rows 1 to `count`, each white and unnamed with its id equal to its index. `listedIndexes` leaves
// them out until they get a name.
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
        // Fills the gap so that array position stays index minus 1. Rows 1 and 4 give entry, null,
        // null, entry: after row 1 `next` is 2, and nulls are added for 2 and 3. This relies on
        // the map running in ascending order.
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
            // Array position 0 is row 1. A null written for a gap is not an object, so `fromJson`
            // refuses it and the gap survives a save and load.
            if (auto e = TicketColourEntry::fromJson(a.at(i)))
                rows[int(i) + 1] = *e;
        }
    } else if (v.isObject()) {
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            bool ok = false;
            const int index = it.key().toInt(&ok);
            // Keys that are not whole numbers from 1 up are skipped, since a row's index has to be
            // a position counted from 1.
            if (!ok || index < 1)
                continue;
            if (auto e = TicketColourEntry::fromJson(it.value()))
                rows[index] = *e;
        }
    }
    return rows;
}

// A colour read from a file that is not six hexadecimal digits would paint
// nothing sensible: the row takes its built-in colour instead.
void keepOnlyColours(TicketColourConfigs &c)
{
    const TicketColourConfigs builtIn = TicketColourConfigs::builtIn();
    auto check = [](TicketColourEntry &entry, const QString &where, const QString &builtInColour) {
        if (fLib::convertHexToRGB(entry.colour))
            return;
        lprint(QStringLiteral("WARNING: the colour \"%1\" of %2 in %3 is not six hexadecimal digits; using %4")
                   .arg(entry.colour, where, G.colourConfigFile, builtInColour));
        entry.colour = builtInColour;
    };
    // Terminals have no built-in rows, so white is their only fallback.
    for (auto &[name, entry] : c.terminals)
        check(entry, QStringLiteral("terminal ") + name, QStringLiteral("ffffff"));
    for (const QString &name : TicketColourConfigs::categoryNames()) {
        // The dereferences here and below rely on `category` knowing each name that
        // `categoryNames` returns. A name added to one has to be added to the other.
        const TicketColourConfigs::Category &defaults = *builtIn.category(name);
        for (auto &[index, entry] : *c.category(name)) {
            // A file can hold rows beyond the built-in ones, for example LOCATIONS 40 when the
            // built-in rows end at 20. Those fall back to white.
            const auto d = defaults.find(index);
            check(entry, name + QLatin1Char(' ') + QString::number(index),
                  d != defaults.end() ? d->second.colour : QStringLiteral("ffffff"));
        }
    }
}

} // namespace

QJsonObject TicketColourEntry::toJson() const
{
    QJsonObject o{{"name", name}, {"colour", colour}, {"id", id}};
    if (tID)
        o.insert(QStringLiteral("tID"), *tID);
    return o;
}

// Only a value that is not an object is refused. Absent fields take defaults: an empty name,
// white, id 0 and no `tID`. The colour text is taken unchecked, and `keepOnlyColours` tests it
// once the whole record is read.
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
    // Ids run from 1 in list order and are also the map keys, so "LOCATION" is 1 and "APP CLOCK"
    // is 7. Saved rows are matched by these numbers, so reordering the list would attach saved
    // colours to other entries.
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

// Returns a pointer into this record, valid only while the record lives, or null for an unknown
// name. "TERMINALS" and "OTHER" are unknown here, because terminals are kept in a map by name and
// the fixed entries are under "MISC".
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
    // The cast lets both overloads share one lookup. The other overload changes nothing, and the
    // result is const again on return.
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
    // Starting from the built-in record gives a category that is absent, or neither array nor
    // object, its default rows.
    TicketColourConfigs c = builtIn();
    const QJsonObject terms = o.value(QStringLiteral("terminals")).toObject();
    for (auto it = terms.begin(); it != terms.end(); ++it) {
        if (auto e = TicketColourEntry::fromJson(it.value()))
            c.terminals[it.key()] = *e;
    }
    for (const QString &name : categoryNames()) {
        const QJsonValue v = o.value(name);
        // The assignment replaces the category as a whole, so a built-in row that the file leaves
        // out is gone afterwards. An empty array empties the category.
        if (v.isArray() || v.isObject())
            *c.category(name) = categoryFromJson(v);
    }
    const QJsonValue version = o.value(QStringLiteral("savedAppVersion"));
    if (version.isString())
        c.savedAppVersion = version.toString();
    // Runs last, when terminals and categories are both filled, so no colour from the file skips
    // the check.
    keepOnlyColours(c);
    return c;
}

TicketColourConfigs &ticketColourConfigs()
{
    // Created on first use, so callers always get a record, even before a colour file has been
    // loaded.
    if (!G.ticketColours)
        G.ticketColours = std::make_shared<TicketColourConfigs>(TicketColourConfigs::builtIn());
    return *G.ticketColours;
}

namespace ticketColours {

namespace {

const QString kTerminals = QStringLiteral("TERMINALS");
const QString kOther = QStringLiteral("OTHER");
const QString kDefaultColour = QStringLiteral("ffffff");

// The cached file of a category from the list of program-data files.
std::optional<QString> cachedFileOf(const QString &id)
{
    for (const Globals::ProgramDataFile &entry : G.comms)
        if (entry.name == id)
            return entry.fileName;
    return std::nullopt;
}

} // namespace

bool hasList(const QString &id)
{
    return id == kTerminals || id == kOther || id == QLatin1String("DEPTS") || id == QLatin1String("GROUPS") ||
           id == QLatin1String("KPCATS") || id == QLatin1String("LOCATIONS");
}

bool nameFromTill(TicketColourConfigs &colours, const QString &id)
{
    TicketColourConfigs::Category *rows = colours.category(id);
    const std::optional<QString> file = cachedFileOf(id);
    // Both are needed: an id with rows in the record and an entry in `G.comms` naming its file.
    // "TERMINALS" stops here because it has no category rows.
    if (!rows || !file)
        return false;
    const std::shared_ptr<xml::XmlNode> data = cachedProgramData(*file);
    if (!data)
        return false;
    for (const xml::XmlNode *record : data->childList(QStringLiteral("DATA"))) {
        const std::optional<int> number = recordNumber(*record);
        std::optional<QString> name = childText(*record, QStringLiteral("NAME"));
        if (!name)
            name = childText(*record, QStringLiteral("TEXT"));
        if (!number || !name)
            continue;
        // The old colour is copied before the row is overwritten, because the assignment below
        // replaces the whole entry. If a number occurs twice in the file, the later record sets
        // the name and the colour is still kept.
        const auto had = rows->find(*number);
        const QString colour = had != rows->end() ? had->second.colour : kDefaultColour;
        (*rows)[*number] = TicketColourEntry{*name, colour, *number, std::nullopt};
    }
    return true;
}

bool nameTerminalsFromTill(TicketColourConfigs &colours)
{
    const std::optional<QString> file = cachedFileOf(kTerminals);
    const std::shared_ptr<xml::XmlNode> data = file ? cachedProgramData(*file) : nullptr;
    if (!data)
        return false;
    for (const xml::XmlNode *record : data->childList(QStringLiteral("DATA"))) {
        const std::optional<int> tID = recordNumber(*record, QStringLiteral("TERMINALID"));
        const std::optional<QString> name = childText(*record, QStringLiteral("TERMINALNAME"));
        if (!tID || !name)
            continue;
        // Terminals are matched by name, not by number. One that reappears with another number
        // keeps its row and only its `tID` changes, while a new name adds a row.
        auto known = colours.terminals.find(*name);
        if (known != colours.terminals.end()) {
            known->second.name = *name;
            known->second.tID = *tID;
            continue;
        }
        // Recomputed for each new terminal so that those just added count too. With ids 1, 2 and 5
        // the next two terminals get 6 and 7; with an empty map the first gets 1. Ids in gaps are
        // not reused.
        int highest = 0;
        for (const auto &[terminal, entry] : colours.terminals)
            highest = std::max(highest, entry.id);
        colours.terminals[*name] = TicketColourEntry{*name, kDefaultColour, highest + 1, *tID};
    }
    return true;
}

TicketColourConfigs::Category terminalRows(const TicketColourConfigs &colours)
{
    TicketColourConfigs::Category rows;
    // Turns the map by name into one by id, as the other categories are kept. The rows are copies,
    // so a change to them does not reach `colours`. Entries sharing an id would collapse into one,
    // the last by name.
    for (const auto &[name, entry] : colours.terminals)
        rows[entry.id] = entry;
    return rows;
}

std::vector<int> listedIndexes(const QString &id, const TicketColourConfigs::Category &rows)
{
    std::vector<int> listed;
    for (const auto &[index, entry] : rows) {
        if (entry.name.isEmpty())
            continue;
        // The test is on the entry's `id`, while the value listed is its map index. After
        // `nameFromTill` the two are equal; a row read from a file carries its own id.
        if (id == QLatin1String("LOCATIONS") && (entry.id < 37 || entry.id > 56))
            continue;
        listed.push_back(index);
    }
    return listed;
}

void saveColourConfigs()
{
    TicketColourConfigs &colours = ticketColourConfigs();
    // Stamped before `toJson` runs, so the version goes into the file with the rows.
    colours.savedAppVersion = G.appVersion;
    const QString logTag = logging::tag(QStringLiteral("TICKETCOLOURS"), QStringLiteral("saveColourConfigs"));
    if (!plat::saveTable(colours.toJson(), G.colourConfigFile))
        lprint(logTag + QStringLiteral("ERROR: could not write ") + G.colourConfigFile);
    lprint(logTag + QStringLiteral("Saving Config to file ") + G.colourConfigFile);
}

void openColourPicker(const Rgb &start, ColourChosen chosen)
{
    // An opener set in `G` takes over completely: it receives the callback, and the picker below
    // is not shown.
    if (G.colourPickerOpener) {
        G.colourPickerOpener(start, std::move(chosen));
        return;
    }
    // The callback is moved into the handler, so the handler owns it after this function returns.
    // The picker reports an `Rgba`, which is reduced to its `Rgb` part for the caller.
    colorPicker::show([chosen = std::move(chosen)](const colorPicker::Rgba &c) { chosen(c.rgb()); }, start.r, start.g,
                      start.b);
}

} // namespace ticketColours
