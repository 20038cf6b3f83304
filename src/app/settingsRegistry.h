#pragma once

// The registry of the settings: every key of `config` once, with its kind,
// its built-in value and, where a settings page bounds it, the keys that
// hold its bounds or the fixed limits of that page. The built-in settings
// record, the typed reads of `Config` and the controls bound to a setting
// all come from it.

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace settings {

// What a setting holds. A value of another kind read at run time counts as
// the built-in value.
enum class Kind { Flag, Number, Text, Record, List };

// A bound kept as a setting of its own ("clockSizeMin"), saved and merged
// like every other key, so that a settings file may change it.
struct BoundKey {
    const char *key = nullptr;
    double builtIn = 0;
};

// Where a setting lives.
enum class Scope {
    // A key of the built-in record, and so of every settings file.
    BuiltIn,
    // Not in the built-in record: written at run time, or only ever read;
    // the merge keeps it once a file holds it.
    WrittenAtRunTime,
    // The key is the row's name followed by a status-key record number
    // ("suppressKV12"); made by the program-data sync.
    PerStatusKey,
};

// What a value typed for the setting must be for the setting to take it.
enum class Accepts {
    Anything,
    Port,        // a whole number from 1 to 65535
    HostAddress, // an IPv4 address in dotted decimal, or a host name
};

// A built-in value that depends on the shared state when the record is
// built (the themes, the option lists, the screen size, the clock).
using Compute = QJsonValue (*)();

// One setting. Made by the functions below and refined with the setters,
// so that each row of the table reads as one line.
struct Row {
    const char *key = nullptr;
    Kind kind = Kind::Flag;
    QJsonValue value; // the built-in value, unless `compute` gives it
    Compute compute = nullptr;
    BoundKey min; // the bounds kept as settings; a null key: none
    BoundKey max;
    std::optional<int> lowestOnPage; // the fixed limits of the page that edits it
    std::optional<int> highestOnPage;
    Accepts accepts = Accepts::Anything;
    Scope scope = Scope::BuiltIn;
    // The number chooses an entry of a list (a title type): one outside
    // its page's limits names no entry and reads as the built-in value.
    bool indexesList = false;

    Row &bounds(BoundKey lowest, BoundKey highest);
    Row &pageLimits(int lowest, int highest);
    // Page limits that are the entries of a list, from 1 to `entries`.
    Row &listIndex(int entries);
    Row &accepting(Accepts what);
    Row &writtenAtRunTime();
    Row &perStatusKey();

    // The built-in value, computed now for a computed row.
    QJsonValue builtIn() const { return compute ? compute() : value; }
    bool hasBoundKeys() const { return min.key && max.key; }
};

Row flag(const char *key, bool builtIn);
Row number(const char *key, double builtIn);
Row number(const char *key, Compute builtIn);
Row text(const char *key, const char *builtIn);
Row text(const char *key, Compute builtIn);
Row record(const char *key, Compute builtIn);
Row list(const char *key, Compute builtIn);

// The table, in the order of its groups.
const std::vector<Row> &rows();

// The row of a key: its own, the number row of a bound key, or the row of
// the family it belongs to ("suppressKV12"). Null for a key the registry
// does not know.
const Row *find(const QString &key);

// The row of a key that the program reads, as `find` gives it. A key that
// the registry does not know, or (given `readAs`) whose row is of another
// kind, is a fault of the program: it is reported and kept for
// takeMisreadKeys, and the result is null.
const Row *rowFor(const QString &key, std::optional<Kind> readAs = std::nullopt);
// The keys misread since the last call; emptied by the call. Tests check
// that there are none.
QStringList takeMisreadKeys();

// The built-in value of a key; nothing (reported, as by rowFor) for a key
// the registry does not know.
QJsonValue builtIn(const QString &key);

// The kind of a value, when it is one of the five.
std::optional<Kind> kindOf(const QJsonValue &v);
// "flag", "number", "text", "record" or "list".
QString kindName(Kind kind);

} // namespace settings
