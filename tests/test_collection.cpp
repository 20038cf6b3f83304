/*
 * Checks what the program sends to a collection display, by running its real HTTP client against a
 * small server inside the test. The fixture points the configuration at that server, a test sends
 * an order or clears the display, and then it waits until the requests have arrived and their
 * replies are dealt with. After that it compares the recorded requests, and the console and log
 * lines, with what it expects. Client and server share one thread and its event loop, so nothing
 * arrives until a test waits.
 */
#include "globals.h"
#include "modules/language.h"
#include "modules/logging.h"
#include "modules/orderLib/collection.h"
#include "platform/files.h"
#include "platform/http.h"
#include "support/fixture.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <map>
#include <ostream>

using namespace oLib;

// GoogleTest finds these printers by the namespace of the argument's type, so they have to stand
// in Qt's own namespace, which a Qt build can be configured to have. With them a failed comparison
// prints readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QByteArray &b, std::ostream *os)
{
    *os << '"' << b.toStdString() << '"';
}
inline void PrintTo(const QJsonObject &o, std::ostream *os)
{
    *os << QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}
QT_END_NAMESPACE

namespace {

// A stand-in collection display: answers each request with a canned reply
// for its method and path and keeps what it was sent.
class FakeDisplay : public QObject {
public:
    // One complete request as it came off the wire. Path and body are kept undecoded, so tests can
    // check the percent-encoding and the layout of the JSON.
    struct Received {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    FakeDisplay()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                // The socket belongs to the server object until here. As a child of the display it
                // is freed with it if it never disconnects.
                s->setParent(this);
                connect(s, &QTcpSocket::readyRead, this, [this, s] { onData(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    // No port is given, so the system picks a free one. port() is therefore meaningful only after
    // this call has succeeded.
    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    quint16 port() const { return m_server.serverPort(); }
    // The key is the method, a space and the first path segment, such as "DELETE /order". A second
    // answer for the same key replaces the first.
    void answer(const QByteArray &methodAndPath, int status, const QByteArray &body)
    {
        m_replies[methodAndPath] = {status, body};
    }
    const QList<Received> &received() const { return m_received; }

private:
    void onData(QTcpSocket *s)
    {
        // A request may arrive in pieces, so the bytes are gathered per socket and parsing starts
        // again from the front with each new piece.
        QByteArray &in = m_buffers[s];
        in += s->readAll();
        for (;;) {
            const qsizetype end = in.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            // Splitting at the line feed leaves a carriage return at the end of each line, which
            // the trimming below removes.
            const QList<QByteArray> lines = in.left(end).split('\n');
            Received r;
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            r.method = first.value(0);
            r.path = first.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon > 0)
                    r.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
            }
            // Without a Content-Length the body counts as empty, so a plain GET is complete at its
            // blank line.
            const qsizetype length = r.headers.value("content-length", "0").toLongLong();
            // The 4 is the length of the blank-line separator. If part of the body is still to
            // come, nothing is consumed and the next readyRead tries again.
            if (in.size() < end + 4 + length)
                return;
            r.body = in.mid(end + 4, length);
            in.remove(0, end + 4 + length);
            m_received.append(r);
            // Only the first path segment counts: "/order/101" splits into "", "order" and "101",
            // and the first two join to "/order". One canned answer thus serves the deletes of all
            // orders.
            const auto reply = m_replies.find(r.method + ' ' + r.path.split('/').mid(0, 2).join('/'));
            // A request with no canned answer gets status 200 and an empty JSON object, so tests
            // set up only the replies they care about.
            const int status = reply == m_replies.end() ? 200 : reply->second.first;
            const QByteArray body = reply == m_replies.end() ? QByteArray("{}") : reply->second.second;
            s->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: application/json\r\n"
                     "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
            // Closes only after the written reply has gone out, in keeping with the "Connection:
            // close" header. Each further request needs a new connection.
            s->disconnectFromHost();
            return;
        }
    }

    QTcpServer m_server;
    std::map<QByteArray, std::pair<int, QByteArray>> m_replies;
    std::map<QTcpSocket *, QByteArray> m_buffers;
    QList<Received> m_received;
};

// Sets up a live order feed to the fake display for each test. The display must be listening
// before the configuration is filled in, because its port is known only then.
class CollectionTest : public plvtest::PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        plat::setHttpClient(std::make_unique<plat::HttpClient>());
        ASSERT_TRUE(display.listen());
        G.config.set(QStringLiteral("collectionEnabled"), true);
        G.config.set(QStringLiteral("collectionIP"), QStringLiteral("127.0.0.1"));
        G.config.set(QStringLiteral("collectionPort"), display.port());
        G.config.set(QStringLiteral("wendaryLocale"), QStringLiteral("en-GB"));
        // Capturing starts last, so the captured lines begin with the test's own work.
        m_logs.emplace();
    }
    void TearDown() override
    {
        // The capture ends and the client is removed before the base fixture takes down the
        // platform beneath them.
        m_logs.reset();
        plat::setHttpClient(nullptr);
        PlatformTest::TearDown();
    }

    bool settled() { return plat::http().pendingRequests() == 0; }
    bool waitForRequests(int n)
    {
        // The count alone would be reached before the program has read the reply, so the wait also
        // needs no request pending. More than n requests also satisfy it, so tests that need an
        // exact number check the size themselves.
        return plvtest::spinUntil([&] { return display.received().size() >= n && settled(); });
    }
    QJsonObject bodyOf(int i) const
    {
        // An index out of range or a body that is not a JSON object gives an empty object, so a
        // comparison fails rather than crashes.
        return QJsonDocument::fromJson(display.received().value(i).body).object();
    }
    QString console() const { return m_logs->console(); }
    QString log() const { return m_logs->log(); }

    FakeDisplay display;

private:
    // Optional, so that SetUp and TearDown decide when capturing starts and ends rather than the
    // fixture's constructor and destructor.
    std::optional<plvtest::LogCapture> m_logs;
};

// Fills in the items and the timer fields on purpose: their absence from the sent body then shows
// that they were dropped, not that they were never set. The two order numbers differ, so a test
// can tell which one was sent.
OrderRecord liveOrder()
{
    OrderRecord r;
    r.orderStatus = oLib::OrderStatus::Live;
    r.checkNumber = QStringLiteral("12");
    r.orderNumber = QStringLiteral("77");
    r.orderNumber2 = QStringLiteral("W77");
    r.consec = QStringLiteral("1001");
    r.clerk = QStringLiteral("Sam");
    r.eatinText = QStringLiteral("EAT IN");
    r.eatinRecord = QStringLiteral("12");
    r.receivedTime = 1798000000;
    r.ticketNumber = 3;
    r.totalRows = 2;
    r.ticketLength = 40;
    r.timerColour = std::array<double, 4>{0, 1, 0, 1};
    r.timerValue = 65;
    r.timer = OrderTimer{};
    r.modifier = TicketModifier{QStringLiteral("#PLVTIMER#"), QStringLiteral("5")};
    r.webshopInfo = OrderWebshopInfo{QStringList{QStringLiteral("No nuts")}, QStringList{}};
    OrderItem burger;
    burger.name = QStringLiteral("Burger");
    r.items.push_back(burger);
    return r;
}

TEST_F(CollectionTest, liveOrderIsPostedInFullWithoutItemsOrTimer)
{
    // Moves the clock 42 seconds on from 1798000000, so a time stamp of 1798000042 can only be the
    // time of sending and not the order's receivedTime.
    advance(42000);
    const OrderRecord r = liveOrder();
    ASSERT_TRUE(sendToCollectionDisplay(r));
    ASSERT_TRUE(waitForRequests(1));
    const FakeDisplay::Received &got = display.received()[0];
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.path, "/order");
    EXPECT_EQ(got.headers.value("content-type"), "application/json");
    EXPECT_TRUE(got.body.contains("\n    \"")) << "pretty-printed";
    const QJsonObject body = bodyOf(0);
    for (const char *absent : {"items", "timer", "timerValue", "ticketObject"})
        EXPECT_FALSE(body.contains(QLatin1String(absent))) << absent;
    // The expected body is the order's backup form without the dropped members and with a time
    // stamp. A field added to the backup form is therefore expected here too.
    QJsonObject expected = toJson(r, RecordJson::Backup);
    for (const char *dropped : {"items", "timer", "timerValue"})
        expected.remove(QLatin1String(dropped));
    expected.insert(QStringLiteral("timeStamp"), double(plat::clock().epochSeconds()));
    EXPECT_EQ(body, expected);
    EXPECT_EQ(body.value(QStringLiteral("timeStamp")).toDouble(), 1798000042.0);
    EXPECT_TRUE(console().contains(QStringLiteral("RESPONSE: {}")));
}

TEST_F(CollectionTest, finishedOrderSendsOnlyTheShortForm)
{
    OrderRecord r = liveOrder();
    r.orderStatus = oLib::OrderStatus::Finished;
    G.language.set(279, QStringLiteral("Number"));
    ASSERT_TRUE(sendToCollectionDisplay(r));
    // Without the second number the member is left out altogether. The order still has "77" as its
    // orderNumber, so falling back to that would fail the test.
    r.orderNumber2.reset();
    ASSERT_TRUE(sendToCollectionDisplay(r));
    ASSERT_TRUE(waitForRequests(2));
    const qint64 now = plat::clock().epochSeconds();
    // The number sent is "W77", from orderNumber2. The prefix is text 279 as set above, and the
    // suffix is whatever text 280 holds.
    const QJsonObject withNumber{{"consec", "1001"},
                                 {"orderStatus", "FINISHED"},
                                 {"finished", true},
                                 {"orderNumber", "W77"},
                                 {"timeStamp", double(now)},
                                 {"locale", "en-GB"},
                                 {"announcePrefix", "Number"},
                                 {"announceSuffix", language::text(280)}};
    QJsonObject withoutNumber = withNumber;
    withoutNumber.remove(QStringLiteral("orderNumber"));
    // Two connections may be served in either order.
    const QList<QJsonObject> bodies{bodyOf(0), bodyOf(1)};
    EXPECT_TRUE(bodies.contains(withNumber)) << display.received()[0].body.toStdString();
    EXPECT_TRUE(bodies.contains(withoutNumber));
}

TEST_F(CollectionTest, ordersHeldBackAreNotSent)
{
    // Each row spoils one condition of an order that would otherwise be sent. The console text is
    // null where only the general warning is checked.
    struct Row {
        const char *name;
        std::function<void(OrderRecord &)> change;
        const char *console;
    };
    const std::vector<Row> rows{
        {"feedOff", [](OrderRecord &) { G.config.set(QStringLiteral("collectionEnabled"), false); }, nullptr},
        {"takeAwayUnderTheEatInFilter",
         [](OrderRecord &r) {
             G.config.set(QStringLiteral("wendaryEatInTakeOutFilter"), true);
             r.eatinText.reset();
         },
         nullptr},
        {"statusKeySuppressed",
         [](OrderRecord &) { G.config.set(QStringLiteral("suppressWD12"), true); },
         "WARNING: Suppressed by Status Key Type"},
        {"peggedOrder", [](OrderRecord &r) { r.orderStatus = oLib::OrderStatus::Pegged; }, nullptr},
    };
    const Config settings = G.config;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A row may change the global configuration, so each starts from the saved copy and is
        // held back by its own reason alone.
        G.config = settings;
        OrderRecord r = liveOrder();
        row.change(r);
        // The console gathers lines across all rows, so the warning is counted as one more than
        // before.
        const qsizetype before = console().count(QStringLiteral("WARNING: NOT SENDING TO WENDARY"));
        EXPECT_FALSE(sendToCollectionDisplay(r));
        EXPECT_EQ(console().count(QStringLiteral("WARNING: NOT SENDING TO WENDARY")), before + 1);
        if (row.console) {
            EXPECT_TRUE(console().contains(QLatin1String(row.console)));
        }
    }
    // The filter lets an eat-in order through, and a status key switched off
    // holds nothing back.
    G.config = settings;
    G.config.set(QStringLiteral("wendaryEatInTakeOutFilter"), true);
    G.config.set(QStringLiteral("suppressWD12"), false);
    EXPECT_TRUE(sendToCollectionDisplay(liveOrder()));
    ASSERT_TRUE(waitForRequests(1));
    // One request in total also shows that none of the held-back orders reached the display.
    EXPECT_EQ(display.received().size(), 1);
}

TEST_F(CollectionTest, clearDeletesEachOrderOnceTheListHasArrived)
{
    display.answer("GET /orders", 200,
                   R"({"orders":[{"consec":"101","orderNumber2":"W1","orderStatus":"LIVE"},)"
                   R"({"consec":"A/B 7%"},{"consec":103,"orderNumber2":"W3"}]})");
    ASSERT_TRUE(clearCollectionDisplay());
    // No time passes on the program's clock: the deletes follow the reply.
    ASSERT_TRUE(waitForRequests(4));
    const QList<FakeDisplay::Received> &got = display.received();
    EXPECT_EQ(got[0].method, "GET");
    EXPECT_EQ(got[0].path, "/orders");
    EXPECT_TRUE(got[0].body.isEmpty());
    // The deletes may arrive in any order, so they are looked up by path. Three distinct paths
    // also rule out a repeated delete.
    std::map<QByteArray, QJsonObject> deletes;
    for (int i = 1; i < got.size(); ++i) {
        EXPECT_EQ(got[i].method, "DELETE");
        EXPECT_EQ(got[i].headers.value("content-type"), "application/json");
        deletes[got[i].path] = bodyOf(i);
    }
    ASSERT_EQ(deletes.size(), 3u);
    // The body always says COLLECTED, although the list gave this order as LIVE, and orderNumber
    // is taken from the list's orderNumber2.
    EXPECT_EQ(deletes["/order/101"], (QJsonObject{{"consec", "101"},
                                                  {"orderStatus", "COLLECTED"},
                                                  {"finished", false},
                                                  {"orderNumber", "W1"}}));
    // In the path the slash, the space and the percent sign become %2F, %20 and %25, so the slash
    // does not start a new segment. The body keeps the plain value, and with no orderNumber2 in
    // the list there is no orderNumber.
    EXPECT_EQ(deletes["/order/A%2FB%207%25"],
              (QJsonObject{{"consec", "A/B 7%"}, {"orderStatus", "COLLECTED"}, {"finished", false}}));
    // A numeric consec stays a number in the body and is written as digits in the path.
    EXPECT_EQ(deletes["/order/103"],
              (QJsonObject{{"consec", 103}, {"orderStatus", "COLLECTED"}, {"finished", false}, {"orderNumber", "W3"}}));
}

TEST_F(CollectionTest, clearSendsNothingWithoutAUsableList)
{
    struct Row {
        const char *name;
        int status;
        QByteArray body;
    };
    // The last row carries a list that could be used, so only its error status keeps the delete
    // from being sent.
    for (const Row &row : {Row{"notJson", 200, "orders: none"}, Row{"noOrdersMember", 200, R"({"list":[]})"},
                           Row{"emptyList", 200, R"({"orders":[]})"},
                           Row{"errorStatus", 500, R"({"orders":[{"consec":"1"}]})"}}) {
        SCOPED_TRACE(row.name);
        display.answer("GET /orders", row.status, row.body);
        const qsizetype before = display.received().size();
        // Clearing reports true once the list has been asked for, whatever the reply turns out to
        // be. It is false below, where the feed is off.
        ASSERT_TRUE(clearCollectionDisplay());
        ASSERT_TRUE(waitForRequests(int(before) + 1));
        EXPECT_EQ(display.received().size(), before + 1);
    }
    G.config.set(QStringLiteral("collectionEnabled"), false);
    EXPECT_FALSE(clearCollectionDisplay());
    EXPECT_TRUE(log().contains(QStringLiteral("Can't clear Wendary data... Wendary not enabled!")));
}

TEST_F(CollectionTest, refusedDisplayIsLoggedAndTheProgramCarriesOn)
{
    // Listening and closing again yields a port number on which nothing answers, so connections to
    // it are refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 deadPort = closed.serverPort();
    closed.close();
    G.config.set(QStringLiteral("collectionPort"), deadPort);
    // Both calls return true because the refusal comes later, from the event loop.
    EXPECT_TRUE(sendToCollectionDisplay(liveOrder()));
    EXPECT_TRUE(clearCollectionDisplay());
    ASSERT_TRUE(plvtest::spinUntil([&] { return settled(); }));
    // One error belongs to the order and one to the request for the list, which failed and so led
    // to no deletes.
    EXPECT_EQ(log().count(QStringLiteral("Network error: Connection refused")), 2) << log().toStdString();

    G.config.set(QStringLiteral("collectionPort"), display.port());
    // The same client delivers again once the port is right, so a refusal leaves nothing blocked.
    EXPECT_TRUE(sendToCollectionDisplay(liveOrder()));
    ASSERT_TRUE(waitForRequests(1));
}

// The console and log lines that carry an answer of the display.
QStringList answerLines(const QString &text)
{
    QStringList out;
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (line.contains(QStringLiteral("RESPONSE: ")) || line.contains(QStringLiteral("Network error: ")))
            out << line;
    return out;
}

TEST_F(CollectionTest, answersAreShownByTheirFirstTwoThousandCharactersAndTheirLength)
{
    // The two-thousandth character takes two bytes: the cut counts characters.
    const QByteArray big = "{\"text\":\"" + QByteArray(1990, 'a') + "\xc3\xa9" + QByteArray(3000000, 'b') + "\"}";
    // The opening takes 9 characters and the letters 1990, so the accented one is number 2000 and
    // fills bytes 2000 and 2001. Hence 2001 bytes are 2000 characters, while the length shown is
    // that of the whole answer in bytes, 3002003.
    const QString bigShown = QString::fromUtf8(big.left(2001)) + QStringLiteral(" (") + QString::number(big.size())
                             + QStringLiteral(" bytes)");
    ASSERT_EQ(QString::fromUtf8(big.left(2001)).size(), 2000);
    struct Row {
        const char *name;
        int status;
        QByteArray body;
        QString line;
        bool logged; // besides the console, in the debug log
    };
    const std::vector<Row> rows{
        {"smallAnswer", 200, "{}", QStringLiteral("RESPONSE: {} (2 bytes)"), false},
        {"bigAnswer", 200, big, QStringLiteral("RESPONSE: ") + bigShown, false},
        {"refusal", 404, "no such page", QStringLiteral("Network error: HTTP 404 no such page (12 bytes)"), true},
        {"bigRefusal", 422, big, QStringLiteral("Network error: HTTP 422 ") + bigShown, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh capture for each row, so that exactly one answer line is expected in it.
        plvtest::LogCapture capture;
        display.answer("POST /order", row.status, row.body);
        const qsizetype before = display.received().size();
        ASSERT_TRUE(sendToCollectionDisplay(liveOrder()));
        ASSERT_TRUE(waitForRequests(int(before) + 1));
        const QStringList lines = answerLines(capture.console());
        ASSERT_EQ(lines.size(), 1) << capture.console().left(300).toStdString();
        // Only the end is compared, because the logger may put a prefix before the text.
        EXPECT_TRUE(lines[0].endsWith(row.line)) << lines[0].left(300).toStdString();
        // The longest expected text has 2040 characters, which leaves a little room for the prefix
        // but none for a longer piece of the answer.
        EXPECT_LT(lines[0].size(), 2100);
        // A normal answer appears on the console only, while a refusal is in the debug log as
        // well.
        EXPECT_EQ(answerLines(capture.log()).size(), row.logged ? 1 : 0);
    }
}

TEST_F(CollectionTest, clearShowsItsAnswersCutAsWell)
{
    QByteArray list = R"({"orders":[)";
    // Builds 300 orders numbered 1000 to 1299, far more than fit into the 2000 characters that are
    // shown.
    for (int i = 0; i < 300; ++i)
        list += (i ? "," : "") + QByteArray(R"({"consec":")") + QByteArray::number(1000 + i) + R"(","orderNumber2":"W1"})";
    list += "]}";
    ASSERT_GT(list.size(), 2000);
    display.answer("GET /orders", 200, list);
    display.answer("DELETE /order", 400, "bad order");
    plvtest::LogCapture capture;
    ASSERT_TRUE(clearCollectionDisplay());
    // One GET and 300 deletes: the cut applies to the display of the answer only, and the list
    // itself is still read to its end.
    ASSERT_TRUE(waitForRequests(301));
    const QStringList lines = answerLines(capture.console());
    ASSERT_EQ(lines.size(), 301);
    // The list's answer comes first because the deletes are sent only after it. The text is plain
    // ASCII, so here bytes and characters agree.
    EXPECT_EQ(lines[0], QStringLiteral("RESPONSE: ") + QString::fromLatin1(list.left(2000)) + QStringLiteral(" (")
                            + QString::number(list.size()) + QStringLiteral(" bytes)"));
    EXPECT_EQ(lines.count(QStringLiteral("[L] \tNetwork error: HTTP 400 bad order (9 bytes)")), 300);
}

} // namespace
