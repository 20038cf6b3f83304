#pragma once

// Kitchen print jobs: a finished order, or single rows marked done, as lines
// of text in the till's "KP" print document, handed to the till link.

#include "modules/orderLib/record.h"

#include <QString>

#include <optional>
#include <vector>

namespace oLib {

// One row of a partial print: the order key and the row's item.
struct PartialPrintEntry {
    QString index;
    std::optional<QString> qty;
    std::optional<QString> name;
};

// An order text as it may stand inside the job: "&", "<", ">" and every
// control character become character references, so that no order text can
// break the document or end the request line it travels in.
QString printText(const QString &text);

// The DATA text of a finished order's job, printed at `printTime` (epoch
// seconds). `title` is the ticket title the drawing computed. The optional
// blocks follow their settings in `config`.
QString kitchenPrintBody(const OrderRecord &record, const QString &title, qint64 printTime);
// The DATA text of a partial job: the marker line, the title block and time
// line of `order` (the order of the first row; nothing when it is gone), then
// one item line per row in the order given.
QString partialPrintBody(const std::vector<PartialPrintEntry> &rows, const OrderRecord *order, const QString &title,
                         qint64 printTime);
// The whole document around a DATA text, for the device `printerDevice`,
// ending in its one carriage return.
QString kitchenPrintJob(const QString &body);

// The kitchen print of a drawn ticket: for a finished order while
// `printToKP` is on, the job of the order under `key` is sent; otherwise
// nothing happens. createOrderTicket calls it after drawing a finished
// ticket, unless the drawing is a re-creation of the screens.
void printFinishedOrder(const QString &key, const QString &title);

// The partial print of rows marked done in EDIT mode, under the title of the
// first row's order. Sends only while `printWhenRowEdited` is on.
void printItemsToKP(const std::vector<PartialPrintEntry> &rows);

// Hands a job to the till link in a task of its own, held in
// G.printTicketThread, which ends with the till link's report. A till that
// speaks a protocol older than 2.2 gets nothing; that is logged.
void sendPrintJob(const QString &document);

} // namespace oLib
