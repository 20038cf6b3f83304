#pragma once

// What a ticket's header says: its title, its covers and its number.

#include "modules/orderLib/record.h"

#include <QString>

#include <optional>

namespace oLib {

// The title of the order under `key`: the configured title type, else the
// fallback type, else "Consec No: " and the consecutive number, else the
// key itself. Never empty for a known key.
QString getTicketTitle(const QString &key);
// The title that type `type` (1 to 13) gives the record, prefix included
// unless `suppressPrefix`; none when the type falls back.
std::optional<QString> titleOfType(const OrderRecord &record, int type, bool suppressPrefix);

// The covers to show: a number as it is; anything else cut to its first
// digit; none when it holds no digit.
std::optional<QString> normalisedCovers(const QString &covers);

// The smallest whole number from 1 up that no record of G.orderData holds,
// nor, while its restore is being offered, a record of the start-up backup.
int nextTicketNumber();

} // namespace oLib
