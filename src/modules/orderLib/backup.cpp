#include "modules/orderLib/backup.h"

#include "dates.h"
#include "globals.h"
#include "modules/dialogs.h"
#include "modules/flib.h"
#include "modules/logging.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "reinit.h"

#include <QJsonObject>

#include <algorithm>
#include <memory>

namespace oLib {

namespace {

const QString kModule = QStringLiteral("ORDERLIB");
const QString kTimeFile = QStringLiteral("orderlogtime.txt");

QString tag(const char *function)
{
    return logging::tag(kModule, QString::fromLatin1(function));
}

bool withinSavedSecond()
{
    return G.savedOrderTimeStamp && plat::clock().epochSeconds() - *G.savedOrderTimeStamp < 1;
}

void cancelDeferredSave()
{
    if (G.deferredOrderSave)
        plat::clock().cancel(G.deferredOrderSave);
    G.deferredOrderSave = 0;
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
    return std::nullopt;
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
    cancelDeferredSave();
    QString error;
    const QByteArray orders = plat::jsonEncode(toJson(G.orderData));
    if (plat::writeFileAtomic(plat::pathFor(G.orderFile), orders, &error))
        lprint(QStringLiteral("Saving backup of orders to file."));
    else
        lprint(tag("saveOrders") + QStringLiteral("ERROR: could not write ") + G.orderFile + QStringLiteral(": ") +
               error);
    const qint64 now = plat::clock().epochSeconds();
    if (!plat::writeFileAtomic(plat::pathFor(kTimeFile), QByteArray::number(now), &error))
        lprint(tag("saveOrders") + QStringLiteral("ERROR: could not write ") + kTimeFile + QStringLiteral(": ") +
               error);
    G.savedOrderTimeStamp = now;
    G.savedOrderMs = plat::clock().msSinceStart();
    fLib::exitFunction(QStringLiteral("saveOrders"), kModule);
}

void saveOrdersAfterDrawing()
{
    if (G.restoringBackup)
        return;
    if (!withinSavedSecond()) {
        saveOrders();
        return;
    }
    if (orderSavePending())
        return;
    // The second of the last save is over at most a second after it.
    const qint64 sinceSave = plat::clock().msSinceStart() - G.savedOrderMs.value_or(0);
    const int wait = int(std::clamp<qint64>(1000 - sinceSave, 1, 1000));
    G.deferredOrderSave = plat::clock().once(wait, [](plat::TimerId id) {
        // A reset of the state in between leaves this timer a stranger.
        if (id != G.deferredOrderSave)
            return;
        G.deferredOrderSave = 0;
        if (!G.restoringBackup)
            saveOrders();
    });
}

bool orderSavePending()
{
    return G.deferredOrderSave && plat::clock().isActive(G.deferredOrderSave);
}

void loadOrders(const QString &callingFrom)
{
    fLib::enterFunction(QStringLiteral("loadOrders"), kModule);
    logging::print(tag("loadOrders") + QStringLiteral("called from ") + callingFrom);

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

    QString dated = QStringLiteral("(unknown)");
    if (fLib::doesFileExist(kTimeFile, plat::Dir::Documents)) {
        const std::optional<QJsonValue> stamp = plat::loadTable(kTimeFile);
        if (stamp && stamp->isDouble()) {
            dated = cachedDate(QStringLiteral("%c"), qint64(stamp->toDouble()));
            lprint(QStringLiteral("Restore File Date: ") + dated);
        } else {
            lprint(tag("loadOrders") + QStringLiteral("WARNING: ") + kTimeFile + QStringLiteral(" holds no time"));
        }
    }

    if (count == 0) {
        fLib::showAlert({.title = QStringLiteral("Cannot Restore From Backup"),
                         .msg = QStringLiteral("While a backup exists, there are no order tickets to restore."),
                         .buttons = {QStringLiteral("OK")},
                         .handler = {}});
        fLib::exitFunction(QStringLiteral("loadOrders"), kModule);
        return;
    }

    const QString message = QStringLiteral("Order Backup is dated:  ") + dated +
                            QStringLiteral("\n\nOrder Tickets to Restore: ") + QString::number(count) +
                            QStringLiteral("\n\nDo you wish to proceed?");
    fLib::showAlert({.title = QStringLiteral("Restore From Backup"),
                     .msg = message,
                     .buttons = {QStringLiteral("OK"), QStringLiteral("CANCEL")},
                     .handler = [candidate](const dlgs::AlertEvent &e) {
                         if (e.action != QLatin1String("clicked"))
                             return;
                         if (e.index == 1) {
                             lprint(QStringLiteral("User confirmed OK to proceed with restore from file"));
                             G.orderData = std::move(*candidate);
                             G.restoringBackup = true;
                             reInit({.callingFrom = QStringLiteral("orderLib.loadOrders"), .scene = {},
                                     .deleteOrders = false});
                         } else if (e.index == 2) {
                             lprint(QStringLiteral("User CANCELLED restore from file"));
                         }
                     }});
    fLib::exitFunction(QStringLiteral("loadOrders"), kModule);
}

} // namespace oLib
