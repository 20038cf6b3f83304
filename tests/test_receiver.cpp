/*
 * Tests the receiver that takes orders from tills over TCP, using real sockets on the loopback
 * address and a virtual clock. The fixture opens the server and starts the accept poll; a test
 * then connects tills, sends documents and closes them or lets them fall silent. A document ends
 * when its till closes, and also at the silence limit, at the limit on a connection's whole time
 * or when a newer connection displaces it. Sockets need passes of the event loop while the limits
 * follow the virtual clock, so tests wait with a step of 0 where no limit may come nearer.
 * Outcomes are read from G.orderData, the log and net::receiverStatus().
 */
#include "globals.h"
#include "modules/logging.h"
#include "modules/network.h"
#include "modules/orderLib/orderLib.h"
#include "support/fixture.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

using namespace plvtest;

namespace {

// The number goes in as both CHECKNUMBER and CONSEC, and the tests tell orders apart by it. The
// clerk's name is broken over two lines on purpose: joined with nothing between, it must come out
// as "AnnMarie". The item text goes in as given, with no XML escaping.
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
    // join() puts the line end only between lines, so the last line gets its own here.
    return lines.join(lineEnd) + lineEnd;
}

// Gives the text as the receiver holds it, without line ends. Its size is therefore what bytesHeld
// must reach, and its content what the intake must be given.
QByteArray oneLine(QByteArray text)
{
    text.removeIf([](char c) { return c == '\n' || c == '\r'; });
    return text;
}

class ReceiverTest : public PlatformTest {
protected:
    // The callback is handed to the base class before `console` is constructed, so no line may
    // arrive until this constructor has finished.
    ReceiverTest() : PlatformTest(Needs().console([this](const QString &line) { console << line; })) {}
    void SetUp() override
    {
        PlatformTest::SetUp();
        // Port 0 lets the system pick a free port; the number it chose is read back for the tills
        // to connect to.
        ASSERT_TRUE(net::openServerSocket(0));
        m_port = net::serverPort();
        ASSERT_NE(m_port, 0);
        // Starts the accept poll, which the next line confirms before a test connects its first
        // till.
        net::getConnection();
        ASSERT_TRUE(net::acceptPollRunning());
    }
    void TearDown() override
    {
        // The sockets are deleted first, while what the base class set up still stands.
        m_tills.clear();
        PlatformTest::TearDown();
    }

    // Runs the event loop, moving the virtual clock on by `stepMs` each pass,
    // until `done`; false when the watchdog ran out first.
    bool pumpUntil(const std::function<bool()> &done, int stepMs = 1)
    {
        // The clock moves before `done` is asked, so even a condition that already holds costs one
        // step. With a step of 0 only the sockets make progress.
        return spinUntil([&] {
            advance(stepMs);
            return done();
        });
    }
    // Lets the event loop run for a while without moving the clock.
    void settle()
    {
        int passes = 0;
        // True on the 51st pass. Used before checking that something has not happened, to give it
        // the chance to happen.
        spinUntil([&] { return ++passes > 50; });
    }

    // The socket belongs to m_tills and stays valid until TearDown. Connected means only that the
    // system has completed the handshake; the receiver may not have taken the connection yet, so a
    // test that depends on that waits for the log or the status too.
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
        // Nothing left to write means the bytes went to the system, not that the receiver has read
        // them. Tests that need the latter wait for bytesHeld.
        EXPECT_TRUE(pumpUntil([till] { return till->bytesToWrite() == 0; }, 0));
    }
    bool stored(int count)
    {
        // Also waits until no till is being read, so this cannot come true while a test keeps
        // another connection open.
        return pumpUntil([count] { return G.orderData.size() >= count && !net::readingTill(); });
    }
    // Follows the order of G.orderData, which the tests rely on to see which order was taken in
    // first.
    QStringList consecs() const
    {
        QStringList out;
        for (const auto &[key, record] : G.orderData)
            out << record.consec.value_or("(none)");
        return out;
    }
    // Counts log entries that contain the text; an entry with the text twice counts once.
    int count(const QString &part) const
    {
        return int(std::count_if(G.PTDEBUGLOG.begin(), G.PTDEBUGLOG.end(),
                                 [&](const QString &e) { return e.contains(part); }));
    }
    bool logged(const QString &part) const
    {
        return std::any_of(G.PTDEBUGLOG.begin(), G.PTDEBUGLOG.end(), [&](const QString &e) { return e.contains(part); });
    }
    // The text the intake was given last.
    QString intakeText() const
    {
        // The list search wants the expression to match a whole entry, hence the leading ".*" for
        // whatever stands before the words. The text itself is in the entry after this heading.
        const qsizetype at = G.PTDEBUGLOG.lines().lastIndexOf(QRegularExpression(".*Ticket Data Received:"));
        if (at < 0 || at + 1 >= G.PTDEBUGLOG.size())
            return QStringLiteral("(no intake)");
        const QString entry = G.PTDEBUGLOG.at(at + 1);
        // The text starts after the first run of six spaces. An empty document gives an empty
        // string, which differs from "(no intake)", so a test can tell the two apart.
        return entry.mid(entry.indexOf(QLatin1String("      ")) + 6);
    }

    quint16 m_port = 0;
    QStringList console;
    // Held by pointer so that the sockets connectTill() handed out stay where they are when the
    // vector grows.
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
    // Must stop the test when it fails, since the next line reads the first item.
    ASSERT_EQ(r.items.size(), 1u);
    EXPECT_EQ(r.items[0].name, "Cheeseburger");
    EXPECT_TRUE(logged("Got Connection From Till"));
    EXPECT_TRUE(net::acceptPollRunning());
    EXPECT_FALSE(net::readingTill());
    EXPECT_EQ(net::receiverStatus().bytesHeld, 0);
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
    // Line ends are not counted in bytesHeld, so the expected number is taken from the joined
    // text. Waiting for it makes sure the first part was read by itself; otherwise both writes
    // could arrive as one piece and the split character would go untested.
    const qsizetype held = oneLine(sent.left(cut)).size();
    ASSERT_TRUE(pumpUntil([held] { return net::receiverStatus().bytesHeld == held; }));
    send(till, sent.mid(cut));
    till->disconnectFromHost();
    ASSERT_TRUE(stored(1));
    EXPECT_EQ(G.orderData.begin()->second.items.at(0).name, QString::fromUtf8("Caf\xc3\xa9 Latte"));
}

TEST_F(ReceiverTest, connectAndCloseStoresNothingAndTheNextTillIsTaken)
{
    QTcpSocket *empty = connectTill();
    empty->disconnectFromHost();
    // An empty intake text shows that the closed connection did go through the intake, though it
    // made no order.
    ASSERT_TRUE(pumpUntil([this] { return intakeText().isEmpty() && net::acceptPollRunning(); }));
    EXPECT_TRUE(G.orderData.empty());

    QTcpSocket *next = connectTill();
    send(next, order("503", "Soup"));
    next->disconnectFromHost();
    ASSERT_TRUE(stored(1));
    EXPECT_EQ(consecs(), QStringList{"503"});
}

TEST_F(ReceiverTest, slowTillHoldsBackNoOtherTillAndIsEndedAfterTwoMinutes)
{
    const QByteArray slowDoc = oneLine(order("601", "Slow Roast"));
    QTcpSocket *slow = connectTill();
    // The waits around this use a step of 0, so the receiver takes the connection at this same
    // virtual time and its limit can be checked to within one poll.
    const qint64 opened = clock().msSinceStart();
    qsizetype sent = 40;
    send(slow, slowDoc.left(sent));
    ASSERT_TRUE(pumpUntil([&] { return net::receiverStatus().bytesHeld == sent; }, 0));
    // One more byte every five seconds keeps the slow till clear of its
    // silence limit.
    auto trickleUntil = [&](qint64 at) {
        // `at` counts from the opening, and a step is taken only if it does not pass it. For 10000
        // the bytes go out at 5 s and 10 s, which raises `sent` from 40 to 42.
        while (clock().msSinceStart() + 5000 <= opened + at) {
            advance(5000);
            send(slow, slowDoc.mid(sent++, 1));
            const qint64 expected = sent;
            ASSERT_TRUE(pumpUntil([&] { return net::receiverStatus().bytesHeld >= expected; }, 0));
        }
    };
    trickleUntil(10000);

    // Two tills arrive meanwhile: the one that closes first is taken in
    // first, at once, each with its own text.
    QTcpSocket *early = connectTill();
    send(early, order("602", "Early Salad"));
    QTcpSocket *quick = connectTill();
    send(quick, order("603", "Quick Toast"));
    quick->disconnectFromHost();
    // With a step of 0 the order has to arrive without any limit of the slow till running out.
    ASSERT_TRUE(pumpUntil([] { return G.orderData.size() == 1; }, 0)) << "the quick till waited for the slow one";
    early->disconnectFromHost();
    ASSERT_TRUE(pumpUntil([] { return G.orderData.size() == 2; }, 0));
    EXPECT_EQ(consecs(), QStringList({"603", "602"}));
    auto it = G.orderData.begin();
    EXPECT_EQ(it->second.items.at(0).name, "Quick Toast");
    EXPECT_EQ((++it)->second.items.at(0).name, "Early Salad");
    // The slow, the early and the quick till.
    EXPECT_EQ(count("Got Connection From Till"), 3) << "one line for each connection";

    trickleUntil(net::kConnectionMs - 5000);
    // Puts the clock one poll short of the limit, whatever the trickle left over. The last byte
    // came only about 5 s earlier, so it is the total time and not silence that ends this till.
    advance(opened + net::kConnectionMs - net::kPollMs - clock().msSinceStart());
    settle();
    EXPECT_TRUE(net::readingTill());
    EXPECT_FALSE(logged("WARNING: till connection open for"));

    advance(net::kPollMs);
    EXPECT_FALSE(net::readingTill());
    EXPECT_TRUE(logged("WARNING: till connection open for 120 s; taking its order as complete"));
    EXPECT_EQ(intakeText(), QString::fromUtf8(slowDoc.left(sent))) << "what it sent went to the intake";
    // The cut-off document reached the intake but made no third order.
    EXPECT_EQ(G.orderData.size(), 2u);
    EXPECT_TRUE(pumpUntil([slow] { return slow->state() == QAbstractSocket::UnconnectedState; }, 0));
}

TEST_F(ReceiverTest, twoHundredSilentConnectionsLeaveRoomForARealOrder)
{
    constexpr int kSilent = 200;
    std::vector<std::unique_ptr<QTcpSocket>> silent;
    for (int i = 0; i < kSilent; ++i) {
        silent.push_back(std::make_unique<QTcpSocket>());
        // Not waited for one by one; the pump below runs until the receiver has logged all 200.
        silent.back()->connectToHost(QHostAddress::LocalHost, m_port);
    }
    ASSERT_TRUE(pumpUntil([this] { return count("Got Connection From Till") == kSilent; }, 0));
    EXPECT_EQ(net::receiverStatus().connections, net::kMaxConnections);
    // Each connection beyond the limit pushes out one before it. With a limit of 64, for example,
    // 200 - 64 = 136 are displaced.
    EXPECT_EQ(count("comms error: displaced by a new connection"), kSilent - net::kMaxConnections);

    QTcpSocket *till = connectTill();
    send(till, order("701", "Real Order"));
    till->disconnectFromHost();
    // No time passes on the program's clock: the order goes in as soon as
    // its till has closed, whatever the silent ones do.
    const qint64 before = clock().msSinceStart();
    ASSERT_TRUE(pumpUntil([] { return G.orderData.size() == 1; }, 0)) << "the order waited for silent tills";
    EXPECT_EQ(clock().msSinceStart(), before);
    EXPECT_EQ(consecs(), QStringList{"701"});
    EXPECT_LE(net::receiverStatus().connections, net::kMaxConnections);
}

TEST_F(ReceiverTest, sixtyFifthConnectionDisplacesTheOneSilentLongest)
{
    // The first till is the oldest but spoke last; the second sent a whole
    // order and then kept silent; the others have been silent since they came.
    QTcpSocket *oldest = connectTill();
    advance(1000);
    QTcpSocket *quiet = connectTill();
    const QByteArray quietOrder = oneLine(order("801", "Quiet Pie"));
    send(quiet, quietOrder);
    ASSERT_TRUE(pumpUntil([&] { return net::receiverStatus().bytesHeld == quietOrder.size(); }, 0));
    advance(1000);
    // Starts at 2 because two tills are already connected, which fills the receiver exactly to its
    // limit.
    for (int i = 2; i < net::kMaxConnections; ++i)
        connectTill();
    ASSERT_TRUE(pumpUntil([] { return net::receiverStatus().connections == net::kMaxConnections; }, 0));
    advance(1000);
    send(oldest, "<");
    // bytesHeld is the sum over the open connections: the quiet till's whole order and this one
    // byte.
    ASSERT_TRUE(pumpUntil([&] { return net::receiverStatus().bytesHeld == quietOrder.size() + 1; }, 0));
    advance(1000);
    // A full receiver has displaced nobody yet; it takes one more connection to do that.
    EXPECT_EQ(count("comms error: "), 0);

    // At this moment the quiet till has been silent for 3 s, the later ones for 2 s and the oldest
    // for 1 s. Going by age of connection would displace the oldest, going by silence displaces
    // the quiet one.
    QTcpSocket *newcomer = connectTill();
    ASSERT_TRUE(pumpUntil([] { return G.orderData.size() == 1; }, 0));
    EXPECT_EQ(consecs(), QStringList{"801"}) << "what the displaced till sent went to the intake";
    EXPECT_EQ(count("comms error: displaced by a new connection"), 1);
    // The same count as for the displacement alone, so no connection ended with another error.
    EXPECT_EQ(count("comms error: "), 1);
    EXPECT_TRUE(pumpUntil([quiet] { return quiet->state() == QAbstractSocket::UnconnectedState; }, 0));
    EXPECT_EQ(net::receiverStatus().connections, net::kMaxConnections);
    EXPECT_EQ(oldest->state(), QAbstractSocket::ConnectedState);

    send(newcomer, order("802", "Newcomer Soup"));
    newcomer->disconnectFromHost();
    ASSERT_TRUE(pumpUntil([] { return G.orderData.size() == 2; }, 0));
    EXPECT_EQ(consecs(), QStringList({"801", "802"}));
}

TEST_F(ReceiverTest, silentTillIsTakenAsClosedAfterThirtySecondsAndItsOrderKept)
{
    const QByteArray sent = oneLine(order("701", "Slow Stew"));
    QTcpSocket *till = connectTill();
    send(till, sent);
    ASSERT_TRUE(pumpUntil([&] { return net::receiverStatus().bytesHeld == sent.size(); }, 0));

    // One poll short of the silence limit, counted from the last byte; the till must still be open
    // here and gone after the next poll.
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
        // The checks search the whole log and count all orders, so each row has to start with both
        // empty.
        G.orderData.clear();
        G.PTDEBUGLOG.clear();
        // The filler takes up what head and tail leave, so the document has exactly the wanted
        // size. It has no line ends, which would not count towards what is held.
        QByteArray doc = head + QByteArray(row.size - head.size() - tail.size(), 'x') + tail;
        ASSERT_EQ(doc.size(), row.size);
        QTcpSocket *till = connectTill();
        // Written without send(), since a document over the cap may be cut off before all of it is
        // out. disconnectFromHost() sends what is waiting before it closes.
        till->write(doc);
        till->disconnectFromHost();
        // Ends on either outcome, so a wrong one fails at the checks below with its row named and
        // not as a timeout.
        ASSERT_TRUE(pumpUntil([this] { return G.orderData.size() == 1 || logged("comms error: "); }, 0)) << row.edge;
        settle();
        EXPECT_FALSE(net::readingTill()) << row.edge;
        EXPECT_TRUE(net::acceptPollRunning()) << row.edge;
        EXPECT_EQ(G.orderData.size(), row.taken ? 1 : 0) << row.edge;
        EXPECT_EQ(logged("comms error: "), !row.taken) << row.edge;
        EXPECT_EQ(net::receiverStatus().connections, 0) << row.edge;
    }

    // The next till starts from an empty buffer.
    QTcpSocket *next = connectTill();
    send(next, order("802", "Toast"));
    next->disconnectFromHost();
    // The event loop has not run since the close, so the new order is not in yet and cannot be
    // lost here.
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
    // The fixture's server was open until now; after a failed open the receiver has none, and its
    // port reads 0.
    EXPECT_FALSE(net::openServerSocket(blocker.serverPort()));
    EXPECT_FALSE(net::serverOpen());
    EXPECT_EQ(net::serverPort(), 0);
    EXPECT_TRUE(std::any_of(console.begin(), console.end(),
                            [](const QString &l) { return l.contains("could not open the order port"); }));
    // Neither way of starting the poll may have an effect without an open server, and the second
    // that follows would bring out a poll that runs or logs errors.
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
    // A machine without a network has no address to give, so an empty result passes as well.
    if (ip) {
        QHostAddress address;
        EXPECT_TRUE(address.setAddress(*ip)) << ip->toStdString();
        EXPECT_EQ(address.protocol(), QAbstractSocket::IPv4Protocol);
        EXPECT_NE(*ip, "0.0.0.0");
    }
}
