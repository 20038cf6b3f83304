#include "modules/orderLib/backup.h"

#include "modules/orderLib/backupWriter.h"
#include "modules/orderLib/document.h"

#include "app/dates.h"
#include "app/reinit.h"
#include "globals.h"
#include "modules/dialogs.h"
#include "modules/flib.h"
#include "modules/logging.h"
#include "platform/clock.h"
#include "platform/files.h"

#include <QFileInfo>
#include <QJsonObject>

#include <algorithm>
#include <functional>
#include <memory>

namespace oLib {

namespace {

const QString kModule = QStringLiteral("ORDERLIB");
const QString kTimeFile = QStringLiteral("orderlogtime.txt");

QString tag(const char *function)
{
    return logging::tag(kModule, QString::fromLatin1(function));
}

// The last save was made inside the current second: the same second on the
// wall clock, and less than a second ago on the program's own clock, so that
// a wall clock set back cannot hold the saves back.
bool withinSavedSecond()
{
    if (!G.savedOrderTimeStamp)
        return false;
    const plat::Clock &clock = plat::clock();
    return clock.epochSeconds() - *G.savedOrderTimeStamp < 1 &&
           clock.msSinceStart() - G.savedOrderMs.value_or(0) < 1000;
}

// Why a backup cannot be restored, or nothing when it can.
std::optional<QString> decodeBackup(OrderStore &out)
{
    QString error;
    const std::optional<QJsonValue> table = plat::loadTable(G.orderFile, plat::Dir::Documents, &error);
    if (!table)
        return error.isEmpty() ? QStringLiteral("unreadable") : error;
    if (!table->isObject())
        return QStringLiteral("not a record of orders");
    const QJsonObject records = table->toObject();
    for (auto it = records.begin(); it != records.end(); ++it) {
        if (!it.value().isObject())
            return QStringLiteral("the entry \"%1\" is not an order").arg(it.key());
    }
    out = orderStoreFromJson(records);
    for (auto &entry : out)
        shareRepeatedTexts(entry.second);
    return std::nullopt;
}

// The time of the backup in the local form, for the confirmation; logged
// under the tag of `function`.
QString backupDate(const char *function)
{
    QString dated = QStringLiteral("(unknown)");
    if (fLib::doesFileExist(kTimeFile, plat::Dir::Documents)) {
        const std::optional<QJsonValue> stamp = plat::loadTable(kTimeFile);
        if (stamp && stamp->isDouble()) {
            dated = cachedDate(QStringLiteral("%c"), qint64(stamp->toDouble()));
            lprint(QStringLiteral("Restore File Date: ") + dated);
        } else {
            lprint(tag(function) + QStringLiteral("WARNING: ") + kTimeFile + QStringLiteral(" holds no time"));
        }
    }
    return dated;
}

// The restore's confirmation: "OK" calls `confirmed`, "CANCEL" `cancelled`.
void confirmRestore(const char *function, int count, std::function<void()> confirmed,
                    std::function<void()> cancelled)
{
    const QString message = QStringLiteral("Order Backup is dated:  ") + backupDate(function) +
                            QStringLiteral("\n\nOrder Tickets to Restore: ") + QString::number(count) +
                            QStringLiteral("\n\nDo you wish to proceed?");
    fLib::showAlert({.title = QStringLiteral("Restore From Backup"),
                     .msg = message,
                     .buttons = {QStringLiteral("OK"), QStringLiteral("CANCEL")},
                     .handler = [confirmed = std::move(confirmed),
                                 cancelled = std::move(cancelled)](const dlgs::AlertEvent &e) {
                         if (e.action != QLatin1String("clicked"))
                             return;
                         if (e.index == 1) {
                             lprint(QStringLiteral("User confirmed OK to proceed with restore from file"));
                             confirmed();
                         } else if (e.index == 2) {
                             lprint(QStringLiteral("User CANCELLED restore from file"));
                             cancelled();
                         }
                     }});
}

// The orders of the start-up backup that memory lacks, in front of the
// orders in memory: the backup's are the older ones.
OrderStore withStartupBackup(OrderStore inMemory, const OrderStore &backup)
{
    OrderStore merged;
    for (const auto &[key, record] : backup) {
        if (!inMemory.contains(key))
            merged.insert(key, record);
    }
    for (auto &[key, record] : inMemory)
        merged.insert(key, std::move(record));
    return merged;
}

// Logs the writes that failed since the last look. The next save writes
// the whole state again.
void reportBackupFailures()
{
    if (!G.orderBackupWriter)
        return;
    for (const BackupFailure &failure : G.orderBackupWriter->takeFailures())
        lprint(tag("saveOrders") + QStringLiteral("ERROR: could not write ") + QFileInfo(failure.path).fileName() +
               QStringLiteral(": ") + failure.error);
}

BackupWriter &backupWriter()
{
    if (!G.orderBackupWriter)
        G.orderBackupWriter = std::make_shared<BackupWriter>(reportBackupFailures);
    return *G.orderBackupWriter;
}

void restoreFailed(const QString &message)
{
    fLib::showAlert({.title = QStringLiteral("Restore Failed"),
                     .msg = message,
                     .buttons = {QStringLiteral("OK")},
                     .handler = {}});
}

} // namespace

void saveOrders()
{
    fLib::enterFunction(QStringLiteral("saveOrders"), kModule);
    // Whatever was waiting for the end of the second is in this save.
    G.orderSaveDueMs.reset();
    reportBackupFailures();
    const qint64 now = plat::clock().epochSeconds();
    BackupWriter &writer = backupWriter();
    BackupState state;
    state.records = writer.shareRecords(G.orderData);
    state.olderOrders = G.startupBackup;
    state.ordersPath = plat::pathFor(G.orderFile);
    state.timePath = plat::pathFor(kTimeFile);
    state.savedAt = now;
    writer.submit(std::move(state));
    lprint(QStringLiteral("Saving backup of orders to file."));
    G.savedOrderTimeStamp = now;
    G.savedOrderMs = plat::clock().msSinceStart();
    fLib::exitFunction(QStringLiteral("saveOrders"), kModule);
}

void waitForOrderSaves()
{
    if (!G.orderBackupWriter)
        return;
    G.orderBackupWriter->waitUntilWritten();
    reportBackupFailures();
}

void stopOrderSaves()
{
    waitForOrderSaves();
    G.orderBackupWriter.reset();
}

void saveOrdersAfterDrawing()
{
    if (G.restoringBackup)
        return;
    if (!withinSavedSecond()) {
        saveOrders();
        return;
    }
    // Every drawing inside the second arms its own timer for the one due
    // time. No timer is singled out, so none can be lost, cancelled or taken
    // for another's; the first that fires saves, the others find nothing due.
    if (!G.orderSaveDueMs)
        G.orderSaveDueMs = G.savedOrderMs.value_or(0) + 1000;
    const qint64 wait = *G.orderSaveDueMs - plat::clock().msSinceStart();
    plat::clock().once(int(std::clamp<qint64>(wait, 1, 1000)), [](plat::TimerId) { saveOrdersWhenDue(); });
}

void saveOrdersWhenDue()
{
    if (!G.orderSaveDueMs || plat::clock().msSinceStart() < *G.orderSaveDueMs)
        return;
    if (G.restoringBackup) {
        G.orderSaveDueMs.reset();
        return;
    }
    saveOrders();
}

bool orderSavePending()
{
    return G.orderSaveDueMs.has_value();
}

void loadOrders(const QString &callingFrom)
{
    fLib::enterFunction(QStringLiteral("loadOrders"), kModule);
    logging::print(tag("loadOrders") + QStringLiteral("called from ") + callingFrom);
    // The file read below is the last state saved, not one a write is
    // still replacing.
    waitForOrderSaves();

    if (!fLib::doesFileExist(G.orderFile, plat::Dir::Documents)) {
        restoreFailed(QStringLiteral("No Order Backup Exists"));
        fLib::exitFunction(QStringLiteral("loadOrders"), kModule);
        return;
    }

    auto candidate = std::make_shared<OrderStore>();
    if (const std::optional<QString> why = decodeBackup(*candidate)) {
        lprint(tag("loadOrders") + QStringLiteral("ERROR: the order backup cannot be restored: ") + *why);
        restoreFailed(QStringLiteral("The Order Backup could not be read."));
        fLib::exitFunction(QStringLiteral("loadOrders"), kModule);
        return;
    }
    const int count = candidate->size();
    lprint(QStringLiteral("WARNING: Attempting to restore Orders from file"));

    if (count == 0) {
        backupDate("loadOrders");
        fLib::showAlert({.title = QStringLiteral("Cannot Restore From Backup"),
                         .msg = QStringLiteral("While a backup exists, there are no order tickets to restore."),
                         .buttons = {QStringLiteral("OK")},
                         .handler = {}});
        fLib::exitFunction(QStringLiteral("loadOrders"), kModule);
        return;
    }

    confirmRestore(
        "loadOrders", count,
        [candidate] {
            G.orderData = std::move(*candidate);
            G.restoringBackup = true;
            reInit({.callingFrom = QStringLiteral("orderLib.loadOrders"), .scene = {}, .deleteOrders = false});
        },
        [] {});
    fLib::exitFunction(QStringLiteral("loadOrders"), kModule);
}

void offerStartupRestore()
{
    logging::Trace trace("offerStartupRestore", kModule);

    if (!fLib::doesFileExist(G.orderFile, plat::Dir::Documents))
        return;
    auto backup = std::make_shared<OrderStore>();
    if (const std::optional<QString> why = decodeBackup(*backup)) {
        lprint(tag("offerStartupRestore") + QStringLiteral("ERROR: the order backup cannot be read (") + *why +
               QStringLiteral("); kept as ") + fLib::badFileName(G.orderFile));
        if (const std::optional<QByteArray> bytes = plat::readFile(plat::pathFor(G.orderFile)))
            fLib::moveAside(G.orderFile, *bytes, tag("offerStartupRestore"));
        return;
    }
    const int count = backup->size();
    if (count == 0)
        return;
    lprint(QStringLiteral("WARNING: the order backup holds ") + QString::number(count) +
           QStringLiteral(" orders from before the start; asking whether to restore them"));
    G.startupBackup = backup;

    confirmRestore(
        "offerStartupRestore", count,
        [backup] {
            if (G.startupBackup != backup)
                return;
            G.startupBackup.reset();
            G.orderData = withStartupBackup(std::move(G.orderData), *backup);
            // The file already holds all of them; saving now keeps it so
            // while the rebuild's drawings do not save.
            saveOrders();
            G.restoringBackup = true;
            reInit({.callingFrom = QStringLiteral("orderLib.offerStartupRestore"), .scene = {},
                    .deleteOrders = false});
        },
        [backup] {
            if (G.startupBackup == backup)
                G.startupBackup.reset();
        });
}

} // namespace oLib
