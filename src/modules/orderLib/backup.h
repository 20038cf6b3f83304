#pragma once

// The order backup: G.orderData copied to "orders.json" in the documents
// directory, with the time of the save in "orderlogtime.txt". At start-up a
// backup that holds orders is offered for restore; until that question is
// answered every save keeps the backup's orders in the file as well.

#include <QString>

namespace oLib {

// Saves both files: hands a copy of the orders to the backup's writer,
// which encodes and writes them (each file through a temporary file and a
// rename) on its own thread, and sets G.savedOrderTimeStamp. Returns at
// once; the newest state handed over is the one written. While the
// start-up restore question is open the file holds the backup's orders
// beside those in memory (an order in memory wins over the backup's with
// the same key). A failed write is logged once the writer reports it, and
// the next save writes the whole state again; meanwhile the older backup
// stays as it was.
void saveOrders();

// Blocks until every save handed over has reached the files, and logs the
// writes that failed. A stop calls it before the process ends.
void waitForOrderSaves();

// Waits as above and then ends the writer's thread; a later save starts
// another.
void stopOrderSaves();

// What drawing a ticket does to the backup. Nothing while a restore is being
// drawn. Otherwise it saves now when no save has happened yet or the last one
// lies one whole second back (on the wall clock, or on the program's own
// clock when the wall clock was set back); inside that second it leaves a
// save due at the end of it, so that an order on screen is never missing
// from the file for more than a second.
void saveOrdersAfterDrawing();

// Runs the save left due by a drawing once its time has come: from its own
// timer, and from the one-second tick, so that a timer that is late or lost
// cannot keep the backup behind. A save that falls due while a restore is
// being drawn gives way to the restore.
void saveOrdersWhenDue();

// True while a save is due at the end of the second.
bool orderSavePending();

// The restore: reads the backup, asks for confirmation with the number of
// orders and the date of the backup, and on "OK" replaces every order in
// memory by the backup's and re-initialises the screens, which draw them
// again. A missing backup, or one that cannot be read or decoded, shows
// "Restore Failed" and changes nothing. `callingFrom` only reaches the
// console.
void loadOrders(const QString &callingFrom);

// The end of start-up: when "orders.json" holds orders, asks with the
// restore's confirmation whether to restore them. While the question is
// open the backup's orders stay in the file and their ticket numbers are not
// given to new orders. "OK" adds them to the orders in memory (an order
// already in memory by its key stays as it is) and re-initialises the
// screens; "CANCEL" keeps the orders in memory, and the next save writes
// them alone. A backup that cannot be read is kept as "orders.json.bad".
void offerStartupRestore();

} // namespace oLib
