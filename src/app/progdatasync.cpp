/*
 * Fetches program data from the till one entry after another, then the language, and loads two of
 * the fetched files into the global tables. syncProgData creates the task, stores it in
 * G.syncThread and resumes it; from then on syncSteps suspends after each request and continues
 * with that request's report. Failures do not stop the run: their lines are gathered and shown
 * together at the end. The two readers work from the files in the cache directory, not from the
 * report, so they can also be called without a sync.
 */
#include "app/progdatasync.h"

#include "app/reinit.h"
#include "globals.h"
#include "modules/comms.h"
#include "modules/dialogs.h"
#include "modules/language.h"
#include "modules/logging.h"
#include "modules/xmlsp.h"
#include "platform/files.h"
#include "platform/task.h"
#include "scenes/sceneRegistry.h"

#include <QMetaType>

#include <cmath>
#include <limits>

namespace {

const QString kModule = QStringLiteral("MAIN");
const QString kStatusKeysFile = QStringLiteral("statuskeys.xml");
const QString kListPlusFile = QStringLiteral("listplus.xml");

QString tag()
{
    return logging::tag(kModule, QStringLiteral("syncProgData"));
}

// A report whose first value is a text is a failure, and the text says why.
std::optional<QString> failureText(const QVariantList &report)
{
    // An empty report, or one that starts with a value of another type, counts as success.
    if (!report.isEmpty() && report.first().metaType().id() == QMetaType::QString)
        return report.first().toString();
    return std::nullopt;
}

} // namespace

// Reads and parses a file from the cache directory and returns its PROGRAMDATA element, which must
// be the first child of the parsed root. An unreadable file, malformed XML or a different first
// element is logged and gives null, so callers have to test the result. The shared pointer keeps
// the element alive after the root is released.
std::shared_ptr<xml::XmlNode> cachedProgramData(const QString &fileName)
{
    QString error;
    const std::optional<QByteArray> bytes = plat::readFile(plat::pathFor(fileName, plat::Dir::Caches), &error);
    if (!bytes) {
        logging::print(QStringLiteral("File error: ") + error);
        return nullptr;
    }
    std::shared_ptr<xml::XmlNode> root;
    try {
        root = xml::XmlParser().ParseXmlText(QString::fromUtf8(*bytes));
    } catch (const xml::XmlError &e) {
        lprint(tag() + QStringLiteral("ERROR: ") + fileName + QStringLiteral(" is not well-formed: ")
               + QString::fromUtf8(e.what()));
        return nullptr;
    }
    if (root->children().empty() || root->children().front()->name() != QStringLiteral("PROGRAMDATA")) {
        lprint(tag() + QStringLiteral("ERROR: ") + fileName + QStringLiteral(" holds no PROGRAMDATA"));
        return nullptr;
    }
    return root->children().front();
}

// Gives nullopt both for a missing child and for a child without a value; a caller that must tell
// them apart asks node.child() first.
std::optional<QString> childText(const xml::XmlNode &node, const QString &name)
{
    const xml::XmlNode *c = node.child(name);
    return c ? c->value() : std::nullopt;
}

std::optional<int> recordNumber(const xml::XmlNode &data, const QString &child)
{
    const std::optional<QString> text = childText(data, child);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double n = text->trimmed().toDouble(&ok);
    // " 12 " and "12.0" give 12, while "12.5" gives nothing. NaN fails the floor comparison
    // because it is unequal to itself; infinity passes that one and is stopped by the range test,
    // which must come before the cast to int.
    if (!ok || n != std::floor(n) || std::fabs(n) > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(n);
}

namespace {

// One wait per request: the till link resumes the task exactly once with
// its report, on every path.
plat::Task syncSteps(bool languageFromFile, bool showSuccess)
{
    QString errors;
    // Iterates over a copy, since the task is suspended inside the loop and G.comms could change
    // before it continues.
    const QList<ProgramDataFile> entries = G.comms;
    for (const ProgramDataFile &entry : entries) {
        comms::GetProgramDataFromTill(entry.fromFileInstead, entry, G.syncThread);
        const QVariantList report = co_await plat::yield();
        const QString what = QStringLiteral("[PROGDATA]: ") + entry.name + QStringLiteral(", ") + entry.fileNum;
        if (const std::optional<QString> error = failureText(report)) {
            const QString line = language::text(275) + QLatin1Char(' ') + what + QStringLiteral(": ") + *error;
            lprint(tag() + line);
            errors += line + QLatin1Char('\n');
        } else {
            lprint(kModule + QStringLiteral(" >>>>>> ") + QStringLiteral("syncProgData"), QStringLiteral("...GOT ") + what);
        }
        // After a failed fetch the copy of an earlier sync is read.
        if (entry.name == QStringLiteral("LISTPLUS"))
            readListPlus();
        else if (entry.name == QStringLiteral("STATUSKEYS"))
            readStatusKeys();
    }

    // The language comes after all entries and is requested even when some of them failed. Its
    // report is handled like theirs, adding to the same error text.
    comms::importLanguage(languageFromFile, G.syncThread);
    const QVariantList report = co_await plat::yield();
    if (const std::optional<QString> error = failureText(report)) {
        const QString line = language::text(275) + QStringLiteral(" [Language]: ") + *error;
        lprint(tag() + line);
        errors += line + QLatin1Char('\n');
    } else {
        // Runs only after a successful import; on failure the texts already loaded stay in use,
        // also for the alert below.
        language::reload();
        reInit({QStringLiteral("main:loadLanguageFile"), scenes::kOrders, false});
    }

    // One failed request is enough to rule out the success message. With suppressSyncAlert set,
    // the collected errors go to the log instead of a dialog.
    if (!errors.isEmpty()) {
        if (G.dev.suppressSyncAlert) {
            logging::print(QStringLiteral("WARNING: the sync alert is switched off; the sync failed:\n") + errors);
        } else {
            dlgs::AlertParams alert;
            alert.title = language::text(275);
            alert.msg = errors + QStringLiteral("\n\n") + language::text(276) + QStringLiteral("\n\n(")
                        + language::text(277) + QStringLiteral(" : ")
                        + G.config.text(QStringLiteral("szTillIPAddress")) + QStringLiteral(")\n");
            alert.buttons = {language::text(124)};
            dlgs::showAlert(alert);
        }
    } else if (showSuccess && !G.isStartup) {
        dlgs::AlertParams alert;
        alert.title = QStringLiteral("SYNC SUCCESSFUL");
        alert.msg = QString();
        alert.buttons = {QStringLiteral("OK")};
        dlgs::showAlert(alert);
    }
}

} // namespace

void readStatusKeys()
{
    logging::print(QStringLiteral("++++ PROCESSING STATUS KEYS ++++"));
    const std::shared_ptr<xml::XmlNode> keys = cachedProgramData(kStatusKeysFile);
    if (!keys)
        return;
    for (const xml::XmlNode *data : keys->childList(QStringLiteral("DATA"))) {
        // Records are taken one by one: a bad one is skipped and the rest still load. Nothing is
        // cleared beforehand, so keys from an earlier read that are absent from this file remain.
        const std::optional<int> record = recordNumber(*data);
        if (!record) {
            // The record number names the key's settings ("suppressKV12").
            lprint(QStringLiteral("WARNING: status key skipped, its record number is no whole number: ")
                   + childText(*data, QStringLiteral("RECORD")).value_or(QStringLiteral("(none)")));
            continue;
        }
        const std::optional<QString> keyType = childText(*data, QStringLiteral("KEYTYPE"));
        // KEYTYPE needs a value, but NAME only has to exist: a NAME without text is stored as an
        // empty name.
        if (!keyType || !data->child(QStringLiteral("NAME")))
            continue;
        bool ok = false;
        const double type = keyType->trimmed().toDouble(&ok);
        // The type is compared as a number, so "163.0" is accepted too, yet the entry keeps the
        // text as it was read.
        if (!ok || (type != 163 && type != 164))
            continue;
        G.statuskeys[*record] = StatusKey{childText(*data, QStringLiteral("NAME")).value_or(QString()), *keyType};
        // Each accepted key has two settings named after its record: record 12 gives
        // "suppressWD12" and "suppressKV12".
        G.config.fillIn(QStringLiteral("suppressWD") + QString::number(*record));
        G.config.fillIn(QStringLiteral("suppressKV") + QString::number(*record));
    }
}

void readListPlus()
{
    const std::shared_ptr<xml::XmlNode> plus = cachedProgramData(kListPlusFile);
    if (!plus)
        return;
    for (const xml::XmlNode *data : plus->childList(QStringLiteral("DATA"))) {
        // NAME takes precedence over TEXT by its mere presence. A NAME without a value does not
        // fall back to TEXT, and the record is then left out.
        const std::optional<QString> text = data->child(QStringLiteral("NAME"))
                                                ? childText(*data, QStringLiteral("NAME"))
                                                : childText(*data, QStringLiteral("TEXT"));
        const std::optional<int> record = recordNumber(*data);
        if (text && record)
            G.listplus[*record] = *text;
    }
}

bool syncProgData(std::optional<bool> languageFlag, bool showSuccess)
{
    // Only one sync runs at a time, as G.syncThread holds a single task. The result is true here
    // as well, so it does not tell a caller whether a new sync was started.
    if (G.syncThread.isValid() && !G.syncThread.isDead()) {
        lprint(tag() + QStringLiteral("WARNING: A sync with the till is still running; this one is not started"));
        return true;
    }
    logging::print(QStringLiteral("SyncProgData setting BLOCK_INPUT to true..."));
    G.BLOCK_INPUT = true;
    lprint(tag() + QStringLiteral("Doing Program Data Sync for ") + QString::number(G.comms.size())
           + QStringLiteral(" Data Items"));
    // The task has to be stored before its first resume, because syncSteps passes G.syncThread
    // along with its very first request. A missing language flag counts as false.
    G.syncThread = syncSteps(languageFlag.value_or(false), showSuccess);
    G.syncThread.resume();
    // The gate is held only while the sync starts; the sync itself never
    // holds input back.
    G.BLOCK_INPUT = false;
    return true;
}
