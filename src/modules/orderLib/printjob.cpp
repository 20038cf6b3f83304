/*
 * Turns a finished order, or rows marked done, into a kitchen print document and hands it to the
 * till link. The two entry functions check their settings, build the body, wrap it and pass it to
 * sendPrintJob, which starts a task held in G.printTicketThread. Order texts are escaped by
 * printText exactly once, before the fixed line feeds and captions are joined to them; a second
 * pass would escape the references the first one made. The printer flag goes up before the task
 * starts and comes down in the task's last step.
 */
#include "modules/orderLib/printjob.h"

#include "app/dates.h"
#include "app/startup.h"
#include "globals.h"
#include "modules/comms.h"
#include "modules/logging.h"
#include "modules/orderLib/titles.h"
#include "platform/clock.h"
#include "platform/task.h"

#include <QLocale>

namespace oLib {

namespace {

// Joined to texts after printText has run, since printText would escape its ampersand and the
// reference would print as plain characters.
const QString kLf = QStringLiteral("&#x000A;");
const QString kSeparator = QStringLiteral("-------------------------&#x000A;");
const QString kTitleOn = QStringLiteral("\u00A7D");
const QString kTitleOff = QStringLiteral("\u00A7d");
constexpr double kLeastPrintProtocol = 2.2;

// A missing text becomes a dash, while a text that is present but empty stays empty.
QString orDash(const std::optional<QString> &text)
{
    return text ? printText(*text) : QStringLiteral("-");
}

// Quantity "2" and name "Tea" give "2 x Tea"; a missing or empty quantity leaves the name alone.
// The line feed is added even when there is no name.
QString itemLine(const std::optional<QString> &qty, const std::optional<QString> &name)
{
    QString line;
    if (qty && !qty->isEmpty())
        line += printText(*qty) + QStringLiteral(" x ");
    return line + printText(name.value_or(QString())) + kLf;
}

// The title between the till's print codes, then the time of printing with
// the clerk and the machine.
QString heading(const OrderRecord *order, const QString &title, qint64 printTime)
{
    // Takes the place of clerk and machine when the order is gone, so both print as dashes and the
    // heading keeps its shape.
    const OptionalText none;
    return kTitleOn + printText(title) + kTitleOff + kLf + formatDate(QStringLiteral("%l:%M"), printTime)
           + QStringLiteral("  --  ") + orDash(order ? order->clerk : none) + QStringLiteral("  --  ")
           + orDash(order ? order->machine : none) + kLf + kLf;
}

// `lines` must be escaped already and end in its own line feed. The callers skip the block when
// there are no lines, so no caption prints over nothing.
QString block(const QString &caption, const QString &lines)
{
    return kLf + kSeparator + caption + kLf + kLf + lines + kLf;
}

QString customerLines(const OrderCustomerInfo &c)
{
    QString k;
    // A missing field adds nothing, not even an empty line.
    auto line = [&k](const std::optional<QString> &field) {
        if (field)
            k += printText(*field) + kLf;
    };
    if (G.config.boolean(QStringLiteral("printCustomerInfoSettingsName"))) {
        // Ends in a space instead of a line feed, so that the last name follows on the same line.
        if (c.firstName)
            k += printText(*c.firstName) + QLatin1Char(' ');
        line(c.lastName);
    }
    if (G.config.boolean(QStringLiteral("printCustomerInfoSettingsAddress"))) {
        for (const auto *field : {&c.address1, &c.address2, &c.address3, &c.address4, &c.postCode})
            line(*field);
    }
    if (G.config.boolean(QStringLiteral("printCustomerInfoSettingsPhone"))) {
        for (const auto *field : {&c.phone1, &c.phone2, &c.phone3})
            line(*field);
    }
    if (G.config.boolean(QStringLiteral("printCustomerInfoSettingsNotes"))) {
        for (const auto *field : {&c.note1, &c.note2, &c.note3, &c.note4})
            line(*field);
    }
    return k;
}

QString deviceText()
{
    const QJsonValue v = G.config.value(QStringLiteral("printerDevice"));
    // The setting may be a number or a text. The shortest form writes 3 as "3", without added
    // decimals; a value that is neither gives an empty device.
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    return printText(v.toString());
}

// The document is taken by value, so the coroutine frame owns its text for as long as the task
// lives.
plat::Task printJobSteps(QString document)
{
    // The request keeps its own copy of this task, so the report comes back
    // here even when a later job has taken the slot.
    comms::printTicket(document, G.printTicketThread);
    // The task sleeps here until the report resumes it, so the printer flag stays raised for the
    // whole exchange.
    co_await plat::yield();
    CommState state;
    state.inPrinterComms = false;
    SetCommState(state);
}

} // namespace

// The markup characters are replaced first and the control characters last; the other way round,
// the ampersands of the control references would be escaped too. Quotes stay as they are, which
// suits element text but not an attribute value.
QString printText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QStringLiteral("&amp;");
            break;
        case '<':
            out += QStringLiteral("&lt;");
            break;
        case '>':
            out += QStringLiteral("&gt;");
            break;
        default:
            out += c;
        }
    }
    // The references made above hold no control character, so they pass
    // through unchanged.
    return comms::escapeControls(out);
}

QString kitchenPrintBody(const OrderRecord &record, const QString &title, qint64 printTime)
{
    QString body = heading(&record, title, printTime);
    for (const OrderItem &item : record.items)
        body += itemLine(item.qty, item.name);

    const OrderWebshopInfo web = record.webshopInfo.value_or(OrderWebshopInfo{});
    if (G.config.boolean(QStringLiteral("printNotesToKP"))) {
        QString notes;
        for (const QString &note : web.orderNotes.value_or(QStringList{}))
            notes += printText(note) + kLf;
        if (!notes.isEmpty())
            body += block(QStringLiteral("Online Order Notes:"), notes);
    }
    if (G.config.boolean(QStringLiteral("printInfoNotesToKP"))) {
        // The first information line is a source of the title, not a note.
        const QStringList info = web.orderInfo.value_or(QStringList{});
        QString lines;
        for (qsizetype i = 1; i < info.size(); ++i)
            lines += printText(info[i]) + kLf;
        if (!lines.isEmpty())
            body += block(QStringLiteral("Order Info Notes:"), lines);
    }
    if (G.config.boolean(QStringLiteral("prinCustInfoToKP")) && record.customerInfo) {
        const QString lines = customerLines(*record.customerInfo);
        if (!lines.isEmpty())
            body += block(QStringLiteral("Customer Information:"), lines);
    }
    return body;
}

QString partialPrintBody(const std::vector<PartialPrintEntry> &rows, const OrderRecord *order, const QString &title,
                         qint64 printTime)
{
    QString body = QStringLiteral("*** Partial *** ") + kLf + heading(order, title, printTime);
    for (const PartialPrintEntry &row : rows)
        body += itemLine(row.qty, row.name);
    return body;
}

// The body goes in unchanged, so whoever builds it must have escaped its texts; only the device is
// escaped here.
QString kitchenPrintJob(const QString &body)
{
    return QStringLiteral("<PRINTING><PRINT><TARGET><TYPE>KP</TYPE><DEVICE>") + deviceText()
           + QStringLiteral("</DEVICE></TARGET><DATA>") + body + QStringLiteral("</DATA></PRINT></PRINTING>\r");
}

void printFinishedOrder(const QString &key, const QString &title)
{
    const OrderRecord *record = G.orderData.find(key);
    if (!record || record->orderStatus != OrderStatus::Finished || !G.config.boolean(QStringLiteral("printToKP")))
        return;
    // These lines only log. Whether a block is printed is decided in kitchenPrintBody, which reads
    // the same settings again.
    if (G.config.boolean(QStringLiteral("printNotesToKP")))
        lprint(QStringLiteral("Should print Online Order Notes To KP"));
    if (G.config.boolean(QStringLiteral("printInfoNotesToKP")))
        lprint(QStringLiteral("Should print Order Info Notes To KP"));
    if (G.config.boolean(QStringLiteral("prinCustInfoToKP")))
        lprint(QStringLiteral("Should print Customer Info To KP"));
    sendPrintJob(kitchenPrintJob(kitchenPrintBody(*record, title, plat::clock().epochSeconds())));
}

void printItemsToKP(const std::vector<PartialPrintEntry> &rows)
{
    lprint(QStringLiteral("Printing PARTIAL Ticket to KP"));
    // The check for no rows must come before front(), which is undefined on an empty vector.
    if (!G.config.boolean(QStringLiteral("printWhenRowEdited")) || rows.empty())
        return;
    // The first row decides title, clerk and machine for the whole job, whatever orders the other
    // rows name.
    const QString key = rows.front().index;
    const QString document = kitchenPrintJob(
        partialPrintBody(rows, G.orderData.find(key), getTicketTitle(key), plat::clock().epochSeconds()));
    const QString rule = QStringLiteral("_____________________");
    lprint(rule);
    lprint(document);
    lprint(rule);
    sendPrintJob(document);
}

void sendPrintJob(const QString &document)
{
    const double protocol = G.config.number(QStringLiteral("nProtocolInUse"));
    // The small tolerance lets a 2.2 that arithmetic left a hair too low still pass, while 2.1 is
    // refused. The warning text spells out 2.2 itself and has to change along with the constant.
    if (protocol < kLeastPrintProtocol - 1e-9) {
        lprint(QStringLiteral("WARNING: Kitchen print not sent: the till link speaks protocol ")
               + QString::number(protocol, 'g', QLocale::FloatingPointShortest)
               + QStringLiteral(", printing needs 2.2 or later"));
        return;
    }
    CommState state;
    state.inPrinterComms = true;
    SetCommState(state);
    // The task is stored before it is resumed, because its first step passes G.printTicketThread
    // to the till link.
    G.printTicketThread = printJobSteps(document);
    G.printTicketThread.resume();
}

} // namespace oLib
