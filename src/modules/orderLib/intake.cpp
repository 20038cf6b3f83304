/*
 * Turns the XML text of an order into a stored record and, unless it is suppressed, a ticket. Both
 * processXML overloads end in takeIn, which parses the text, reads the record, scans its
 * modifiers, arranges its items and then stores it: previews in G.fakeOrderData, other orders in
 * G.orderData under a fresh key. The ticket is created after storing, because it is built from an
 * index and not from the record itself. Failures are logged and give nullptr.
 */
#include "globals.h"
#include "modules/logging.h"
#include "modules/network.h"
#include "modules/orderLib/arrange.h"
#include "modules/orderLib/document.h"
#include "modules/orderLib/orderLib.h"
#include "modules/xmlsp.h"
#include "platform/clock.h"
#include "platform/files.h"

#include <QRandomGenerator>

namespace oLib {

namespace {

// The demo counter starts somewhere in 500..900, so that demo orders of two
// runs are unlikely to share numbers.
int &demoCounter()
{
    // The upper bound of bounded() is exclusive, so 901 makes 900 the highest start.
    if (!G.demoCounter)
        G.demoCounter = int(QRandomGenerator::global()->bounded(500, 901));
    return *G.demoCounter;
}

// The key is only required to be unique; the running number keeps two
// orders with one consecutive number apart within the same millisecond.
QString makeOrderKey(const QString &consec)
{
    // With number "12", 3400 ms and a sequence now at 7, the hashed text is "123400#7". The
    // sequence goes up on each call, so two calls never share the part after the "#".
    const QString text = consec + QString::number(plat::clock().msSinceStart()) + QLatin1Char('#')
                         + QString::number(++G.orderKeySequence);
    return plat::md5Hex(text.toUtf8());
}

// A till's order gives the receiver back to the next till when its intake
// ends, on every path out of it.
class ListenAgain {
public:
    explicit ListenAgain(OrderSource source) : m_on(source == OrderSource::Till) {}
    ~ListenAgain()
    {
        if (!m_on)
            return;
        net::startAcceptPoll();
        logging::print(QStringLiteral("Start Listening to Till!"));
    }
    // A copy would start the poll a second time when it is destroyed.
    ListenAgain(const ListenAgain &) = delete;
    ListenAgain &operator=(const ListenAgain &) = delete;

private:
    bool m_on;
};

void warnOrphan(const OrderItem &item)
{
    lprint(QStringLiteral("WARNING: child item \"") + item.name.value_or(QString()) + QStringLiteral("\" (parent record ")
           + item.parentRecord.value_or(QString())
           + QStringLiteral(") does not follow its parent item and is left off the ticket"));
}

void warnModifier(const TicketModifier &m)
{
    lprint(QStringLiteral("WARNING: modifier ") + m.modType + QStringLiteral(" ignored, parameter ") + m.param);
}

bool suppressedByStatusKey(const OrderRecord &record)
{
    // An eatinRecord of "2" looks up "suppressKV2". An order without that field, or a setting that
    // is not in the config, is not suppressed.
    if (!record.eatinRecord)
        return false;
    const QString setting = QStringLiteral("suppressKV") + *record.eatinRecord;
    if (!G.config.contains(setting))
        return false;
    logging::print(setting, G.config.value(setting));
    if (!G.config.boolean(setting))
        return false;
    logging::print(QStringLiteral("WARNING: Suppressed by Status Key Type"));
    return true;
}

// `utf8` is the document's bytes when they are at hand, otherwise null.
OrderTicket *takeIn(const QString &text, const QByteArray *utf8, OrderSource source)
{
    // Declared first so that it is destroyed last: the receiver starts again only after the ticket
    // work below is over, and also after an early return.
    const ListenAgain listenAgain(source);

    lprint(QStringLiteral("Ticket Data Received:"));
    if (utf8)
        logging::lprintDecoded(text, *utf8);
    else
        lprint(text);

    std::shared_ptr<xml::XmlNode> root;
    try {
        root = xml::newParser()->ParseXmlText(text);
    } catch (const xml::XmlError &e) {
        lprint(QStringLiteral("ERROR: broken XML"), QString::fromUtf8(e.what()));
        return nullptr;
    }
    if (!root || root->children().empty())
        return nullptr;

    OrderRecord record;
    const xml::XmlNode &first = *root->children().front();
    // With any other first element the record is left unfilled and runs on to the check of the
    // consecutive number below.
    if (first.name() == QLatin1String("KPPRINT"))
        readOrderDocument(first, record);
    record.orderStatus = OrderStatus::Live;
    record.modifier = scanModifiers(record.items, warnModifier);

    // Taken by reference, so the increment below changes G. A demo order uses the value before the
    // increment, and orders from other sources move the counter on as well.
    int &counter = demoCounter();
    if (source == OrderSource::Demo) {
        const QString demo = QStringLiteral("Demo!") + QString::number(counter);
        record.checkNumber = demo;
        record.orderNumber = demo;
    }
    ++counter;

    const QString dashes(42, QLatin1Char('-'));
    logging::print(dashes);
    record.receivedTime = plat::clock().epochSeconds();
    logging::print(dashes);

    ArrangeSettings arrange;
    arrange.sortKey = sortKeyFromConfig();
    arrange.setMenuItemPrefix = G.config.boolean(QStringLiteral("setMenuItemPrefix"));
    record.items = arrangeItems(record.items.release(), arrange, warnOrphan);

    // Without this number there is nothing to build the key from, so the order is dropped before
    // it reaches either store.
    if (!record.consec) {
        lprint(QStringLiteral("ERROR: order document has no consecutive number (")
               + (first.name() == QLatin1String("KPPRINT") ? QStringLiteral("no TRAILER CONSEC")
                                                             : QStringLiteral("first element is ") + first.name())
               + QStringLiteral("); it cannot be keyed and is not stored"));
        return nullptr;
    }
    const QString key = makeOrderKey(*record.consec);

    // A preview is appended and not keyed, so its ticket refers to it by the fixed index "1" and
    // takes a fixed length of 2.
    if (source == OrderSource::Preview) {
        G.fakeOrderData.push_back(std::move(record));
        if (suppressedByStatusKey(G.fakeOrderData.back()))
            return nullptr;
        TicketOptions options;
        options.index = QStringLiteral("1");
        options.length = 2;
        options.isFake = true;
        return createOrderTicket(options);
    }

    const OrderRecord &stored = G.orderData.insert(key, std::move(record));
    // The order is already stored at this point; suppression only keeps it from getting a ticket.
    if (suppressedByStatusKey(stored))
        return nullptr;
    // Noted before the ticket is created, so that nothing after that step has to read through the
    // reference into the store.
    const bool hasModifier = stored.modifier.has_value();
    TicketOptions options;
    options.index = key;
    options.length = calculateTicketLength(key);
    lprint(QStringLiteral("Processing Order Ticket...."));
    if (OrderTicket *ticket = createOrderTicket(options)) {
        // The modifier is actioned only once the ticket exists, since pegging works on the ticket.
        // An order whose ticket could not be created also plays no sound.
        if (hasModifier) {
            lprint(QStringLiteral("Order Contains Modifier Syntax"));
            actionTicketModifiers(ticket);
        }
        playSoundFile(G.config.integer(QStringLiteral("selectedSound")));
    }
    // Only a preview hands its ticket to the caller. A live or demo order gives nullptr even when
    // its ticket was made, so nullptr is no sign of failure here.
    return nullptr;
}

} // namespace

OrderTicket *processXML(const QString &text, OrderSource source)
{
    return takeIn(text, nullptr, source);
}

OrderTicket *processXML(const QString &text, const QByteArray &utf8, OrderSource source)
{
    return takeIn(text, &utf8, source);
}

} // namespace oLib
