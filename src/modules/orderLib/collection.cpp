/*
 * Feeds the state of orders to a display over HTTP and clears that display on request. For one
 * order, the config switches are checked first, then a JSON body is built from the record's status
 * and posted. Clearing takes two steps: the display is asked for its list of orders, and the
 * answer's callback sends a DELETE for each entry with a usable number. Answers arrive in
 * callbacks, so a true result means only that a request was handed over, not that the display
 * accepted it.
 */
#include "modules/orderLib/collection.h"

#include "globals.h"
#include "modules/language.h"
#include "modules/logging.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/http.h"

#include <QJsonArray>
#include <QLocale>

namespace oLib {

namespace {

const QByteArray kJson = QByteArrayLiteral("application/json");

bool feedEnabled()
{
    return G.config.boolean(QStringLiteral("collectionEnabled"));
}

int collectionPort()
{
    // The setting may be a JSON number or a text: 8080 and " 8080 " both give 8080. A missing
    // setting or a text that is no number gives 0.
    const QJsonValue v = G.config.value(QStringLiteral("collectionPort"));
    return v.isDouble() ? v.toInt() : v.toString().trimmed().toInt();
}

// Characters of an answer that a log or console line shows.
constexpr qsizetype kShownAnswerChars = 2000;

// The start of an answer and its length: a peer decides how long its answer
// is, and a console line must not grow with it.
QString shownAnswer(const QByteArray &body)
{
    // A character takes at most four bytes, so only that much is decoded.
    QString shown = QString::fromUtf8(body.left(kShownAnswerChars * 4)).left(kShownAnswerChars);
    // The cut counts UTF-16 units, so it can fall inside a surrogate pair; the stray first half is
    // dropped, leaving 1999 units.
    if (shown.size() == kShownAnswerChars && shown.back().isHighSurrogate())
        shown.chop(1);
    // The length is that of the whole body, so 5000 ASCII letters show as 2000 followed by "(5000
    // bytes)".
    return shown + QStringLiteral(" (") + QString::number(body.size()) + QStringLiteral(" bytes)");
}

// The display's answers are for the console only; a request that got no
// answer, or an answer that is an error, also goes into the log.
void report(const plat::HttpResponse &r)
{
    if (r.isError)
        lprint(QStringLiteral("Network error: ") + r.error);
    else if (r.status >= 400)
        lprint(QStringLiteral("Network error: HTTP ") + QString::number(r.status) + QLatin1Char(' ')
               + shownAnswer(r.body));
    else
        logging::print(QStringLiteral("RESPONSE: ") + shownAnswer(r.body));
}

void send(const QString &method, const QUrl &url, const QJsonObject &body)
{
    plat::HttpRequest request;
    request.method = method;
    request.url = url;
    request.headers = {{QByteArrayLiteral("Content-Type"), kJson}};
    request.body = plat::jsonEncode(body, true);
    plat::http().send(request, report);
}

// A consecutive number as the display holds it: a text, or a number.
std::optional<QString> consecText(const QJsonValue &v)
{
    if (v.isString() && !v.toString().isEmpty())
        return v.toString();
    // The shortest form that reads back as the same number, so 12 becomes "12" with no decimals.
    // An empty text, null or a missing value matches neither test and gives nothing.
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    return std::nullopt;
}

void deleteOrders(const plat::HttpResponse &r)
{
    report(r);
    if (r.isError)
        return;
    // This test is stricter than the one in report(), which logs from 400 up: a 302 passes there
    // as an ordinary answer but must not be read as a list.
    if (r.status < 200 || r.status > 299) {
        lprint(QStringLiteral("ERROR: The collection display answered the list of orders with status ")
               + QString::number(r.status) + QStringLiteral("; nothing is cleared"));
        return;
    }
    QString error;
    const std::optional<QJsonValue> reply = plat::jsonDecode(r.body, &error);
    // A body that does not decode, or is no object, ends up as a value that is not an array, so
    // one test covers every bad shape. `error` adds detail only when it was set.
    const QJsonValue orders = reply ? reply->toObject().value(QStringLiteral("orders")) : QJsonValue();
    if (!orders.isArray()) {
        lprint(QStringLiteral("ERROR: The collection display sent no list of orders")
               + (error.isEmpty() ? QString() : QStringLiteral(": ") + error) + QStringLiteral("; nothing is cleared"));
        return;
    }
    for (const QJsonValue &entry : orders.toArray()) {
        // An entry that is not an object becomes an empty one, and is then skipped for lack of a
        // number.
        const QJsonObject order = entry.toObject();
        const std::optional<QString> consec = consecText(order.value(QStringLiteral("consec")));
        if (!consec) {
            lprint(QStringLiteral("WARNING: The collection display holds an order without a consecutive number; "
                                  "it is left there"));
            continue;
        }
        // Encoding keeps the number within one path segment: "A/7" becomes "A%2F7".
        const QString path = QStringLiteral("/order/") + QString::fromLatin1(QUrl::toPercentEncoding(*consec));
        send(QStringLiteral("DELETE"), collectionUrl(path), collectionClearMessage(order));
    }
}

} // namespace

// Live and recalled orders send the record's own JSON, finished ones a short announcement; any
// other status gives nothing, which makes the caller send nothing.
std::optional<QJsonObject> collectionMessage(const OrderRecord &record, qint64 now)
{
    const OrderStatus status = record.orderStatus;
    if (isLiveOrRecalled(status)) {
        QJsonObject o = toJson(record, RecordJson::Collection);
        o.insert(QStringLiteral("timeStamp"), double(now));
        return o;
    }
    if (status != OrderStatus::Finished)
        return std::nullopt;
    QJsonObject o;
    if (record.consec)
        o.insert(QStringLiteral("consec"), *record.consec);
    o.insert(QStringLiteral("orderStatus"), orderStatusText(record));
    o.insert(QStringLiteral("finished"), true);
    if (record.orderNumber2)
        o.insert(QStringLiteral("orderNumber"), *record.orderNumber2);
    o.insert(QStringLiteral("timeStamp"), double(now));
    o.insert(QStringLiteral("locale"), G.config.text(QStringLiteral("wendaryLocale")));
    o.insert(QStringLiteral("announcePrefix"), language::text(279));
    o.insert(QStringLiteral("announceSuffix"), language::text(280));
    return o;
}

// Echoes `consec` exactly as the display sent it, text or number. The display's "orderNumber2"
// goes back under the key "orderNumber", as in the finished message.
QJsonObject collectionClearMessage(const QJsonObject &displayOrder)
{
    QJsonObject o;
    o.insert(QStringLiteral("consec"), displayOrder.value(QStringLiteral("consec")));
    o.insert(QStringLiteral("orderStatus"), QStringLiteral("COLLECTED"));
    o.insert(QStringLiteral("finished"), false);
    const QJsonValue number = displayOrder.value(QStringLiteral("orderNumber2"));
    if (!number.isUndefined() && !number.isNull())
        o.insert(QStringLiteral("orderNumber"), number);
    return o;
}

QUrl collectionUrl(const QString &encodedPath)
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(G.config.text(QStringLiteral("collectionIP")).trimmed());
    url.setPort(collectionPort());
    // Tolerant mode keeps the percent-encoding of the path as it is given.
    url.setPath(encodedPath, QUrl::TolerantMode);
    return url;
}

bool sendToCollectionDisplay(const OrderRecord &record)
{
    const QString notSending = QStringLiteral("WARNING: NOT SENDING TO WENDARY");
    if (!feedEnabled()) {
        logging::print(notSending);
        return false;
    }
    if (G.config.boolean(QStringLiteral("wendaryEatInTakeOutFilter")) && !record.eatinText) {
        logging::print(notSending);
        return false;
    }
    // The setting's name is built from the record's value: "X" looks up "suppressWDX".
    if (record.eatinRecord && G.config.boolean(QStringLiteral("suppressWD") + *record.eatinRecord)) {
        logging::print(QStringLiteral("WARNING: Suppressed by Status Key Type"));
        logging::print(notSending);
        return false;
    }
    const std::optional<QJsonObject> message = collectionMessage(record, plat::clock().epochSeconds());
    if (!message) {
        logging::print(notSending);
        return false;
    }
    send(QStringLiteral("POST"), collectionUrl(QStringLiteral("/order")), *message);
    return true;
}

bool clearCollectionDisplay()
{
    if (!feedEnabled()) {
        lprint(QStringLiteral("Can't clear Wendary data... Wendary not enabled!"));
        return false;
    }
    plat::HttpRequest request;
    request.url = collectionUrl(QStringLiteral("/orders"));
    // deleteOrders takes the answer here instead of report(), which it calls itself.
    plat::http().send(request, deleteOrders);
    return true;
}

} // namespace oLib
