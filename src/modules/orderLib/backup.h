#pragma once

// The order backup: G.orderData copied to "orders.json" in the documents
// directory, with the time of the save in "orderlogtime.txt". Nothing reads
// it back at start-up; the restore page asks for it.

#include <QString>

namespace oLib {

// Writes both files now (each through a temporary file and a rename) and
// sets G.savedOrderTimeStamp. A failed write is logged; the program carries
// on with the older backup.
void saveOrders();

// What drawing a ticket does to the backup. Nothing while a restore is being
// drawn. Otherwise it saves now when no save has happened yet or the last one
// lies at least one whole second back; inside that second it leaves one save
// for the end of it instead, so that an order on screen is never missing
// from the file for more than a second.
void saveOrdersAfterDrawing();

// True while a save waits for the end of the second.
bool orderSavePending();

// The restore: reads the backup, asks for confirmation with the number of
// orders and the date of the backup, and on "OK" replaces every order in
// memory by the backup's and re-initialises the screens, which draw them
// again. A missing backup, or one that cannot be read or decoded, shows
// "Restore Failed" and changes nothing. `callingFrom` only reaches the
// console.
void loadOrders(const QString &callingFrom);

} // namespace oLib
