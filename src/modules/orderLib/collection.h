#pragma once

// The feed of the customer-facing collection display: each drawn ticket's
// order is posted to it as JSON, and its list can be cleared. Nothing the
// display answers changes an order; answers and failures are only printed.

#include "modules/orderLib/record.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

namespace oLib {

// The message for an order at `now` (epoch seconds): every member of the
// record but its items and timer, with `timeStamp`, for a live or recalled
// order; the short announcement for a finished one; nothing for any other
// status.
std::optional<QJsonObject> collectionMessage(const OrderRecord &record, qint64 now);
// The body that tells the display an order it holds has been collected.
QJsonObject collectionClearMessage(const QJsonObject &displayOrder);
// The display's address for `path` ("/order", "/orders", "/order/<consec>"
// with the number already percent-encoded).
QUrl collectionUrl(const QString &encodedPath);

// Posts the order of a drawn ticket, unless the feed is off
// (`collectionEnabled`), the eat-in filter or the order's status key holds
// it back, or its status has no message. Returns whether a request went out.
// createOrderTicket calls it for every ticket it draws but the preview.
bool sendToCollectionDisplay(const OrderRecord &record);

// Empties the display: asks for its orders and, once they have arrived,
// deletes each one. With the feed off it only logs and returns false. The
// "Clear ALL Wendary Tickets" button calls it.
bool clearCollectionDisplay();

} // namespace oLib
