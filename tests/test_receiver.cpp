#include "globals.h"
#include "modules/logging.h"
#include "modules/network.h"
#include "modules/orderLib.h"
#include "support/fixture.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

using namespace plvtest;

namespace {

QByteArray order(const QByteArray &consec, const QByteArray &item, const QByteArray &lineEnd = "\n")
{
    const QList<QByteArray> lines{
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
        "<KPPRINT>",
        "<HEADER>",
        "<CHECKNUMBER>" + consec + "</CHECKNUMBER>",
        "<TABLE>4</TABLE>",
        "</HEADER>",
        "<ITEM Colour=\"000000\">" + item,
        "<QTY>1</QTY>",
        "<RECORD>101</RECORD>",
        "</ITEM>",
        "<TRAILER>",
        "<CLERK>Ann",
        "Marie</CLERK>",
        "<CONSEC>" + consec + "</CONSEC>",
        "</TRAILER>",
        "</KPPRINT>",
    };
    return lines.join(lineEnd) + lineEnd;
}

QByteArray oneLine(QByteArray text)
{
    text.removeIf([](char c) { return c == '\n' || c == '\r'; });
    return text;
}

class ReceiverTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        resetGlobals();
        logging::setConsoleSink([this](const QString &line) { console << line; });
        ASSERT_TRUE(net::openServerSocket(0));
        m_port = net::serverPort();
        ASSERT_NE(m_port, 0);
        net::getConnection();
        ASSERT_TRUE(net::acceptPollRunning());
    }
    void TearDown() override
    {
        m_tills.clear();
        logging::setConsoleSink(nullptr);
        resetGlobals();
        PlatformTest::TearDown();
    }

    // Runs the event loop, moving the virtual clock on by `stepMs` each pass,
    // until `done`; false when the watchdog ran out first.
    bool pumpUntil(const std::function<bool()> &done, int stepMs = 1)
    {
        return spinUntil([&] {
            advance(stepMs);
            return done();
        });
    }
    // Lets the event loop run for a while without moving the clock.
    void settle()
    {
        int passes = 0;
        spinUntil([&] { return ++passes > 50; });
    }

    QTcpSocket *connectTill()
    {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, m_port);
        QTcpSocket *s = socket.get();
        m_tills.push_back(std::move(socket));
        EXPECT_TRUE(pumpUntil([s] { return s->state() == QAbstractSocket::ConnectedState; }, 0));
        return s;
    }
    void send(QTcpSocket *till, const QByteArray &bytes)
    {
        till->write(bytes);
        EXPECT_TRUE(pumpUntil([till] { return till->bytesToWrite() == 0; }, 0));
    }
    bool stored(int count)
    {
        return pumpUntil([count] { return G.orderData.size() >= count && !net::readingTill(); });
    }
    QStringList consecs() const
    {
        QStringList out;
        for (const auto &[key, record] : G.orderData)
            out << record.consec.value_or("(none)");
        return out;
    }
    bool logged(const QString &part) const
    {
        return std::any_of(G.PTDEBUGLOG.begin(), G.PTDEBUGLOG.end(), [&](const QString &e) { return e.contains(part); });
    }
    // The text the intake was given last.
    QString intakeText() const
    {
        const qsizetype at = G.PTDEBUGLOG.lastIndexOf(QRegularExpression(".*Ticket Data Received:"));
        if (at < 0 || at + 1 >= G.PTDEBUGLOG.size())
            return QStringLiteral("(no intake)");
        const QString entry = G.PTDEBUGLOG.at(at + 1);
        return entry.mid(entry.indexOf(QLatin1String("      ")) + 6);
    }

    quint16 m_port = 0;
    QStringList console;
    std::vector<std::unique_ptr<QTcpSocket>> m_tills;
};

} // namespace

TEST_F(ReceiverTest, documentInOnePieceIsTakenWholeAndTheNextTillIsAwaited)
{
    QTcpSocket *till = connectTill();
    send(till, oneLine(order("88231", "Cheeseburger")));
    till->disconnectFromHost();
    ASSERT_TRUE(stored(1));
    EXPECT_EQ(consecs(), QStringList{"88231"});
    const oLib::OrderRecord &r = G.orderData.begin()->second;
    ASSERT_EQ(r.items.size(), 1u);
    EXPECT_EQ(r.items[0].name, "Cheeseburger");
    EXPECT_TRUE(logged("Got Connection From Till"));
    EXPECT_TRUE(net::acceptPollRunning());
    EXPECT_FALSE(net::readingTill());
    EXPECT_TRUE(G.soFar.isEmpty());
}

TEST_F(ReceiverTest, crlfLinesAreJoinedWithNothingBetweenThem)
{
    const QByteArray sent = order("501", "Fish & Chips", "\r\n");
    QTcpSocket *till = connectTill();
    send(till, sent);
    till->disconnectFromHost();
    ASSERT_TRUE(stored(1));
    EXPECT_EQ(intakeText(), QString::fromUtf8(oneLine(sent)));
    const oLib::OrderRecord &r = G.orderData.begin()->second;
    EXPECT_EQ(r.clerk, "AnnMarie");
    EXPECT_EQ(r.items.at(0).name, "Fish & Chips");
}

TEST_F(ReceiverTest, lineAndCharacterSplitAcrossWritesJoinSeamlessly)
{
    const QByteArray sent = order("502", "Caf\xc3\xa9 Latte");
    const qsizetype cut = sent.indexOf("\xa9"); // inside the two bytes of the accented letter
    QTcpSocket *till = connectTill();
    send(till, sent.left(cut));
    ASSERT_TRUE(pumpUntil([] { return G.soFar.endsWith(QLatin1String("Caf")); }));
    send(till, sent.mid(cut));
    till->disconnectFromHost();
    ASSERT_TRUE(stored(1));
    EXPECT_EQ(G.orderData.begin()->second.items.at(0).name, QString::fromUtf8("Caf\xc3\xa9 Latte"));
}

TEST_F(ReceiverTest, connectAndCloseStoresNothingAndTheNextTillIsTaken)
{
    QTcpSocket *empty = connectTill();
    empty->disconnectFromHost();
    ASSERT_TRUE(pumpUntil([this] { return intakeText().isEmpty() && net::acceptPollRunning(); }));
    EXPECT_TRUE(G.orderData.empty());

    QTcpSocket *next = connectTill();
    send(next, order("503", "Soup"));
    next->disconnectFromHost();
    ASSERT_TRUE(stored(1));
    EXPECT_EQ(consecs(), QStringList{"503"});
}

TEST_F(ReceiverTest, secondTillWaitsUntilTheFirstIsTakenInAndTheirTextsNeverMix)
{
    const QByteArray first = order("601", "First Burger");
    const qsizetype half = first.size() / 2;
    QTcpSocket *a = connectTill();
    send(a, first.left(half));
    ASSERT_TRUE(pumpUntil([] { return !G.soFar.isEmpty(); }));

    QTcpSocket *b = connectTill();
    send(b, order("602", "Second Salad"));
    b->disconnectFromHost();
    settle();
    advance(1000);
    settle();
    EXPECT_TRUE(G.orderData.empty());
    EXPECT_TRUE(net::readingTill());
    EXPECT_FALSE(net::acceptPollRunning());

    send(a, first.mid(half));
    a->disconnectFromHost();
    ASSERT_TRUE(stored(2));
    EXPECT_EQ(consecs(), QStringList({"601", "602"}));
    auto it = G.orderData.begin();
    EXPECT_EQ(it->second.items.at(0).name, "First Burger");
    EXPECT_EQ((++it)->second.items.at(0).name, "Second Salad");
}

TEST_F(ReceiverTest, silentTillIsTakenAsClosedAfterThirtySecondsAndItsOrderKept)
{
    const QByteArray sent = oneLine(order("701", "Slow Stew"));
    QTcpSocket *till = connectTill();
    send(till, sent);
    ASSERT_TRUE(pumpUntil([&] { return G.soFar.size() == sent.size(); }, 0));

    advance(net::kSilenceMs - net::kPollMs);
    settle();
    EXPECT_TRUE(net::readingTill());
    EXPECT_TRUE(G.orderData.empty());

    advance(net::kPollMs);
    EXPECT_FALSE(net::readingTill());
    EXPECT_EQ(consecs(), QStringList{"701"});
    EXPECT_TRUE(logged("WARNING: till sent nothing for 30 s"));
    EXPECT_TRUE(pumpUntil([till] { return till->state() == QAbstractSocket::UnconnectedState; }, 0));

    QTcpSocket *next = connectTill();
    send(next, order("702", "Quick Toast"));
    next->disconnectFromHost();
    ASSERT_TRUE(stored(2));
}

TEST_F(ReceiverTest, documentUpToTheCapIsTakenOneByteMoreIsDropped)
{
    struct Row {
        const char *edge;
        qint64 size;
        bool taken;
    };
    const QByteArray head = "<KPPRINT><HEADER><REFTEXT>";
    const QByteArray tail = "</REFTEXT></HEADER><TRAILER><CONSEC>801</CONSEC></TRAILER></KPPRINT>";
    for (const Row &row : {Row{"exactlyTheCap", net::kMaxDocumentBytes, true},
                           Row{"oneByteOver", net::kMaxDocumentBytes + 1, false}}) {
        G.orderData.clear();
        G.PTDEBUGLOG.clear();
        QByteArray doc = head + QByteArray(row.size - head.size() - tail.size(), 'x') + tail;
        ASSERT_EQ(doc.size(), row.size);
        QTcpSocket *till = connectTill();
        till->write(doc);
        till->disconnectFromHost();
        ASSERT_TRUE(pumpUntil([this] { return G.orderData.size() == 1 || logged("comms error: "); }, 0)) << row.edge;
        settle();
        EXPECT_FALSE(net::readingTill()) << row.edge;
        EXPECT_TRUE(net::acceptPollRunning()) << row.edge;
        EXPECT_EQ(G.orderData.size(), row.taken ? 1 : 0) << row.edge;
        EXPECT_EQ(logged("comms error: "), !row.taken) << row.edge;
        EXPECT_TRUE(G.soFar.isEmpty()) << row.edge;
    }

    // The next till starts from an empty buffer.
    QTcpSocket *next = connectTill();
    send(next, order("802", "Toast"));
    next->disconnectFromHost();
    G.orderData.clear();
    ASSERT_TRUE(stored(1));
    EXPECT_EQ(consecs(), QStringList{"802"});
    EXPECT_EQ(intakeText(), QString::fromUtf8(oneLine(order("802", "Toast"))));
}

TEST_F(ReceiverTest, portAlreadyTakenLeavesTheReceiverOffAndQuiet)
{
    QTcpServer blocker;
    ASSERT_TRUE(blocker.listen(QHostAddress::AnyIPv4, 0));
    G.PTDEBUGLOG.clear();
    EXPECT_FALSE(net::openServerSocket(blocker.serverPort()));
    EXPECT_FALSE(net::serverOpen());
    EXPECT_EQ(net::serverPort(), 0);
    EXPECT_TRUE(std::any_of(console.begin(), console.end(),
                            [](const QString &l) { return l.contains("could not open the order port"); }));
    net::getConnection();
    net::startAcceptPoll();
    advance(1000);
    EXPECT_FALSE(net::acceptPollRunning());
    EXPECT_FALSE(net::readingTill());
    EXPECT_FALSE(logged("ERROR: "));
}

TEST_F(ReceiverTest, deviceAddressIsDottedIPv4OrNothing)
{
    const std::optional<QString> ip = net::findDeviceIP();
    if (ip) {
        QHostAddress address;
        EXPECT_TRUE(address.setAddress(*ip)) << ip->toStdString();
        EXPECT_EQ(address.protocol(), QAbstractSocket::IPv4Protocol);
        EXPECT_NE(*ip, "0.0.0.0");
    }
}
