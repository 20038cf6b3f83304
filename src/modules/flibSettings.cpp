/*
 * Loads, repairs and saves the JSON settings files. A saved record is merged over the settings in
 * memory: values of the right kind are kept, while missing, null or wrongly typed ones are taken
 * from memory, and the result replaces G.config and is written straight back. A file that can be
 * read but holds no JSON record is moved aside, and the settings in memory stay. Colour
 * configurations take the same reading path but are replaced whole, not merged.
 */
#include "modules/flib.h"

#include "modules/ticketColours.h"
#include "platform/files.h"

#include <QFile>
#include <QJsonArray>

namespace fLib {

QString badFileName(const QString &name)
{
    return name + QStringLiteral(".bad");
}

void moveAside(const QString &name, const QByteArray &bytes, const QString &logTag)
{
    const QString path = plat::pathFor(name);
    QString error;
    // The copy has to be written before the original is removed; when the write fails, the
    // original stays where it is.
    if (!plat::writeFileAtomic(plat::pathFor(badFileName(name)), bytes, &error, true)) {
        lprint(logTag, QStringLiteral("ERROR: could not keep ") + badFileName(name) + QStringLiteral(": ") + error);
        return;
    }
    plat::removeFile(path);
}

namespace {

const QString kModule = QStringLiteral("FLIB");

// The record a settings file holds, or nothing (logged) when it cannot be
// read or is not a JSON record.
std::optional<QJsonObject> readRecordFile(const QString &name, const QString &logTag)
{
    QString error;
    const auto bytes = plat::readFile(plat::pathFor(name), &error);
    // Without the bytes there is nothing to copy, so an unreadable file is left in place.
    if (!bytes) {
        lprint(logTag, QStringLiteral("ERROR: could not read ") + name + QStringLiteral(": ") + error);
        return std::nullopt;
    }
    const auto value = plat::jsonDecode(*bytes, &error);
    if (value && value->isObject())
        return value->toObject();
    // Decoding succeeded, for instance with a list at the top level, so the log needs a reason of
    // its own.
    if (value)
        error = QStringLiteral("not a JSON record");
    lprint(logTag, QStringLiteral("ERROR: ") + name + QStringLiteral(" cannot be read (") + error
                       + QStringLiteral("); kept as ") + badFileName(name)
                       + QStringLiteral(", the settings in force stay"));
    moveAside(name, *bytes, logTag);
    return std::nullopt;
}

QJsonValue shown(const QString &key, const QJsonValue &v)
{
    return isSecretKey(key) ? QJsonValue(logging::kMasked) : v;
}

bool isTable(const QJsonValue &v)
{
    return v.isObject() || v.isArray();
}

QJsonValue mergeEntry(const QString &key, const QJsonValue &target, const QJsonValue &reference)
{
    // Two records or two lists are merged in depth, with Compare calling back here for each
    // reference entry. This has to come before the kind test further down, where a list and a
    // record both count as "table".
    if (isTable(target) && isTable(reference)) {
        if (target.type() == reference.type())
            return Compare(target, reference);
        // A record where a list belongs, or the other way round, cannot be
        // walked key by key; the reference value stands in for it.
        lprint(QStringLiteral("Data Format Changed! ") + key + QStringLiteral(" >> changed to >> "), kindName(reference),
               shown(key, reference));
        return reference;
    }
    // Compare passes an undefined value for a key or list place that the saved data lacks. A saved
    // null is treated the same way, so it does not override the reference.
    if (target.isUndefined() || target.isNull()) {
        lprint(QStringLiteral("New Key! ") + key + QStringLiteral(" >> changed to >> "), shown(key, reference));
        print_r(shown(key, reference));
        return reference;
    }
    // Only the kind is tested, not the range: a saved 500 wins over a reference 5, but a saved
    // text "500" gives way to the 5.
    if (kindName(target) != kindName(reference)) {
        lprint(QStringLiteral("Data Format Changed! ") + key + QStringLiteral(" >> changed to >> "), kindName(reference),
               shown(key, reference));
        return reference;
    }
    return target;
}

} // namespace

QString kindName(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Bool:
        return QStringLiteral("boolean");
    case QJsonValue::Double:
        return QStringLiteral("number");
    case QJsonValue::String:
        return QStringLiteral("string");
    case QJsonValue::Array:
    case QJsonValue::Object:
        return QStringLiteral("table");
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nil");
}

QJsonValue Compare(const QJsonValue &target, const QJsonValue &reference)
{
    if (target.isObject() && reference.isObject()) {
        QJsonObject merged = target.toObject();
        const QJsonObject ref = reference.toObject();
        // Walking the reference's keys leaves keys that only the target has untouched, so they
        // survive the merge.
        for (auto it = ref.begin(); it != ref.end(); ++it)
            merged.insert(it.key(), mergeEntry(it.key(), merged.value(it.key()), it.value()));
        return merged;
    }
    if (target.isArray() && reference.isArray()) {
        QJsonArray merged = target.toArray();
        const QJsonArray ref = reference.toArray();
        // The target's places win and the reference fills the tail: [7] merged with [1, 2] gives
        // [7, 2], while [7, 8, 9] stays as it is. Keys in the log count from 1.
        for (qsizetype i = 0; i < ref.size(); ++i) {
            const QString key = QString::number(i + 1);
            const QJsonValue have = i < merged.size() ? merged.at(i) : QJsonValue(QJsonValue::Undefined);
            const QJsonValue value = mergeEntry(key, have, ref.at(i));
            if (i < merged.size())
                merged.replace(i, value);
            else
                merged.append(value);
        }
        return merged;
    }
    return target;
}

bool doesFileExist(const QString &fileName, plat::Dir baseDirectory)
{
    if (fileName.isEmpty())
        return false;
    const QString path = plat::pathFor(fileName, baseDirectory);
    QFile f(path);
    // A file still with the file writer exists already.
    return f.open(QIODevice::ReadOnly) || plat::fileExists(path);
}

void loadConfig()
{
    const QString logTag = logging::tag(kModule, QStringLiteral("loadConfig"));
    if (doesFileExist(G.configFile, plat::Dir::Documents)) {
        const auto saved = readRecordFile(G.configFile, logTag);
        if (saved) {
            lprint(logTag, QStringLiteral("Loading Config from file ") + G.configFile);
            patchConfig(*saved);
        }
    } else {
        lprint(logTag, QStringLiteral("No Config file to load"));
    }
    // These steps run with or without a file, and after the merge, so that a loaded value cannot
    // undo the ones forced here.
    fillThemeColors();
    G.config.set(QStringLiteral("consolidateItems"), false);
    G.orientation = QStringLiteral("LANDSCAPE");
    applyDefaultPassCodes();
}

void patchConfig(const QJsonObject &saved)
{
    enterFunction(QStringLiteral("patchConfig"), kModule);
    // The file's record is the target and the settings in memory are the reference; the other way
    // round, memory would win over the file.
    const QJsonObject merged = Compare(saved, G.config.json()).toObject();
    lprint(logging::tag(kModule, QStringLiteral("patchConfig")) + QStringLiteral("Patched Config"));
    G.config = Config(merged);
    // Saving at once puts added and corrected keys into the file, so the same patches are not
    // needed at the next load.
    saveConfig();
    exitFunction(QStringLiteral("patchConfig"), kModule);
}

void saveConfig()
{
    const QString logTag = logging::tag(kModule, QStringLiteral("saveConfig"));
    // A failed write is only logged; the settings in memory stay as they are and the caller is not
    // told.
    if (!plat::saveTable(G.config.json(), G.configFile, plat::Dir::Documents, true))
        lprint(logTag, QStringLiteral("ERROR: could not write ") + G.configFile);
    lprint(logTag + QStringLiteral("Saving Config to file ") + G.configFile);
}

void loadColourConfigs()
{
    const QString logTag = logging::tag(kModule, QStringLiteral("loadColourConfigs"));
    if (!doesFileExist(G.colourConfigFile, plat::Dir::Documents)) {
        lprint(logTag + QStringLiteral("No Colour Config file to load"));
        return;
    }
    const auto saved = readRecordFile(G.colourConfigFile, logTag);
    if (!saved)
        return;
    lprint(logTag + QStringLiteral("Loading Colour Config from file ") + G.colourConfigFile);
    ticketColourConfigs() = TicketColourConfigs::fromJson(*saved);
}

} // namespace fLib
