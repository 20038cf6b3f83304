/*
 * Drives the till link end to end over real loopback sockets, with a fake till on the other side.
 * A test queues a request together with a coroutine that records what it is resumed with, then
 * moves a virtual clock while the sockets run until the report arrives. It then checks the report,
 * what the till received, the cached files, the alert boxes and the log. Link, settings and clock
 * are shared global state, so the fixture sets them up before each test and takes them down in a
 * fixed order. Handshake endings run from a table, while timeouts, queueing, files and password
 * masking have tests of their own.
 */
#include "app/startup.h"
#include "globals.h"
#include "modules/comms.h"
#include "modules/logging.h"
#include "platform/alertbox.h"
#include "platform/files.h"
#include "platform/task.h"
#include "support/fakeTill.h"
#include "support/fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

#include <ostream>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using plvtest::FakeTill;
using plvtest::LogCapture;

// Readable failures for the Qt values these tests compare.
QT_BEGIN_NAMESPACE
inline std::ostream &operator<<(std::ostream &os, const QString &s)
{
    // The quotes make an empty string, or one ending in a space, visible in a failure message.
    return os << '"' << s.toStdString() << '"';
}
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// QVariant. The type name tells the bool true from the string "true", which otherwise print alike.
inline void PrintTo(const QVariant &v, std::ostream *os)
{
    *os << v.typeName() << ' ' << v.toString().toStdString();
}
inline void PrintTo(const QVariantList &l, std::ostream *os)
{
    *os << '[';
    for (const QVariant &v : l) {
        PrintTo(v, os);
        *os << "; ";
    }
    *os << ']';
}
QT_END_NAMESPACE

namespace {

// The fake till starts with this password, and the log tests search for the same digits.
const QString kPassword = QStringLiteral("2468");

// Everything a waiting task was resumed with, so a second report shows.
struct Reports {
    // Stays 0 until the first report, so a value of 2 reveals a request that answered twice.
    int count = 0;
    QVariantList last;
};

// Loops for ever so that a second report is counted instead of resuming a finished coroutine. The
// pointer is kept across suspensions, so the Reports object must outlive the task.
plat::Task collect(Reports *r)
{
    for (;;) {
        // The awaited value is the argument list of the resume. It is stored before the count goes
        // up, and each report replaces the one before.
        r->last = co_await plat::yield();
        ++r->count;
    }
}

plat::Task waitingTask(Reports &r)
{
    plat::Task t = collect(&r);
    // Runs the body up to its first yield. Without this the first report would only start the
    // coroutine, and its values would not be recorded.
    t.resume();
    return t;
}

// One file under three names: the cache holds it as depts.xml, the till is asked for number 55 and
// keeps it as 55.xml, and the log calls it DEPTS.
ProgramDataFile depts()
{
    return {QStringLiteral("depts.xml"), QStringLiteral("55"), QStringLiteral("DEPTS")};
}

QByteArray readAll(const QString &path)
{
    // A file that can't be read gives an empty array, so a comparison with expected content fails
    // plainly. Where absence itself matters, a test has to ask fileExists.
    return plat::readFile(path).value_or(QByteArray());
}

// A port whose listener never takes another connection: its queue is full,
// so a new connection attempt hangs instead of being refused.
class BlackHole {
public:
    // Binds to port 0 so that the system picks a free one, then fills the backlog of 0 with one
    // connection of its own. That connect succeeds although nothing calls accept, because the
    // kernel completes it.
    BlackHole()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        // Leaving early keeps m_port at 0, which the test checks before it goes on. The same value
        // marks a failed filler connection below.
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&a), len) != 0 || ::listen(m_listener, 0) != 0)
            return;
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&a), &len);
        // getsockname has replaced the 0 in the address with the chosen port, in network byte
        // order. The filler connects to this same address.
        m_port = ntohs(a.sin_port);
        m_filler = ::socket(AF_INET, SOCK_STREAM, 0);
        if (::connect(m_filler, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0)
            m_port = 0;
    }
    ~BlackHole()
    {
        ::close(m_filler);
        ::close(m_listener);
    }
    quint16 port() const { return m_port; }

private:
    int m_listener = -1;
    // Has to stay open as long as the object lives, since it occupies the listener's queue.
    int m_filler = -1;
    quint16 m_port = 0;
};

// Gives each test a running till that serves files from its own temporary folder, short known
// limits in the settings, and helpers that move either the clock or only the sockets.
class CommsTest : public plvtest::PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        ASSERT_TRUE(m_tillDir.isValid());
        till = plvtest::startTill(m_tillDir.path(), kPassword);
        ASSERT_TRUE(till);
        // In seconds: the handshake and connect tests expect failure at 4500 virtual milliseconds.
        G.config.set(QStringLiteral("nShortTimeout"), 4.5);
        G.config.set(QStringLiteral("nGetDataTimeout"), 8);
        // In milliseconds. polls() steps by the same 20, so the two must change together.
        G.config.set(QStringLiteral("receiveTimerInterval"), 20);
        G.config.set(QStringLiteral("receiveTimerMultiplier"), 50);
        // The handshake table expects the till to see this as the text "2.2".
        G.config.set(QStringLiteral("nProtocolInUse"), 2.2);
    }

    void TearDown() override
    {
        // Boxes opened by a failed request must not be left for the next test.
        plvtest::dismissAlertBoxes();
        // The link goes while its clock still runs.
        resetGlobals();
        // The till goes only after resetGlobals has dropped the link, so the link doesn't see its
        // peer vanish and start reporting. The events still pending are then delivered before the
        // base class tears down.
        till.reset();
        QCoreApplication::processEvents();
        PlatformTest::TearDown();
    }

    QString tillFile(const QString &name) const { return QDir(m_tillDir.path()).filePath(name); }
    // The file is flushed and closed when f leaves scope, before the caller sends its request. A
    // failed ASSERT returns from this helper only, not from the calling test.
    void putOnTill(const QString &name, const QByteArray &data)
    {
        QFile f(tillFile(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

    // Time passes with the sockets running; for checking that nothing more comes.
    void runFor(qint64 virtualMs)
    {
        // The condition is never true, so the whole span passes. The result is ignored because
        // running out of time is the purpose.
        runUntil([] { return false; }, virtualMs);
    }
    // Starts the queued request and lets the sockets run, without moving the
    // clock, until `done`.
    bool settle(const std::function<bool()> &done)
    {
        // Moving by 0 fires what is already due. After that only the sockets work, so a test can
        // count exact milliseconds or polls from the moment settle returns.
        advance(0);
        return plvtest::spinUntil(done, 10000);
    }
    bool polling()
    {
        return comms::linkStatus().stage == comms::Stage::Polling;
    }
    // Moves the clock by whole poll intervals.
    void polls(int n)
    {
        // Single steps of one interval make each advance count as one poll, which
        // pollLimitBoundary checks with 750 of them.
        for (int i = 0; i < n; ++i)
            advance(20);
    }

    // Held by pointer so that TearDown can destroy it at a chosen moment, before the platform
    // fixture goes and before the folder it serves is removed.
    std::unique_ptr<FakeTill> till;

private:
    QTemporaryDir m_tillDir;
};

// Every way the handshake can end, each reported once to the waiting task
// in the form of the language request: its error text, or true.
struct HandshakeRow {
    // Becomes part of the test's name, so it must be unique and consist of letters, digits and
    // underscores.
    const char *name;
    // Runs inside the test, after SetUp, because neither the till nor the settings exist when the
    // table is built.
    std::function<void(FakeTill &)> setUp;
    // A bool true when the request counts as answered, otherwise the error text as a string.
    QVariant expected;
    bool tillSeesPassword;
};

// Without this GoogleTest would print the row as raw bytes.
void PrintTo(const HandshakeRow &row, std::ostream *os)
{
    *os << row.name;
}

class HandshakeRows : public CommsTest, public ::testing::WithParamInterface<HandshakeRow> {};

TEST_P(HandshakeRows, reportOnceWithTheRowsText)
{
    const HandshakeRow &row = GetParam();
    row.setUp(*till);
    Reports r;
    comms::importLanguage(false, waitingTask(r));
    EXPECT_EQ(r.count, 0) << "no report inside the call";
    ASSERT_TRUE(runUntil([&] { return r.count > 0; }));
    // Far longer than the 4.5 second limit, so a timer left running after the first report would
    // show up as a second one.
    runFor(20000);
    EXPECT_EQ(r.count, 1);
    ASSERT_EQ(r.last.size(), 1);
    EXPECT_EQ(r.last[0], row.expected);
    // The connectionRefused row never reaches the till and has no session to look at.
    if (till->connections() > 0) {
        EXPECT_EQ(till->sessions()[0].protocolVersion, QStringLiteral("2.2"));
        EXPECT_EQ(till->sessions()[0].passwordSeen, row.tillSeesPassword);
        // The till learns of the close through the event loop, so this has to wait rather than
        // look once.
        EXPECT_TRUE(plvtest::spinUntil([&] { return till->sessions()[0].ended; })) << "no socket left open";
    }
}

std::vector<HandshakeRow> handshakeRows()
{
    // The first row leaves the till as it is, without a language file. The request is therefore
    // refused after a good handshake, and that still reports true.
    return {
        HandshakeRow{"responseWithAnyContent", [](FakeTill &) {}, QVariant(true), true},
        HandshakeRow{"wrongPassword", [](FakeTill &fake) { fake.setPassword(QStringLiteral("1357")); },
                     QVariant(QStringLiteral("Invalid Password")), true},
        HandshakeRow{"failedErrorWithText",
                     [](FakeTill &fake) {
                         fake.setHandshake(FakeTill::Handshake::Refuse);
                         // The till's own words are passed on unchanged, whereas a refusal without
                         // text becomes "Unknown Error".
                         fake.setRefusalText(QStringLiteral("Till is in training mode"));
                     },
                     QVariant(QStringLiteral("Till is in training mode")), true},
        HandshakeRow{"failedErrorWithoutText",
                     [](FakeTill &fake) { fake.setHandshake(FakeTill::Handshake::RefuseWithoutText); },
                     QVariant(QStringLiteral("Unknown Error")), true},
        HandshakeRow{"neitherElement",
                     [](FakeTill &fake) {
                         fake.setHandshake(FakeTill::Handshake::Raw);
                         // Well-formed XML, but with an element that is neither an acceptance nor
                         // a refusal.
                         fake.setHandshakeLine("<HELLO>there</HELLO>\r\n");
                     },
                     QVariant(QStringLiteral("Unknown Error")), true},
        HandshakeRow{"notWellFormed",
                     [](FakeTill &fake) {
                         fake.setHandshake(FakeTill::Handshake::Raw);
                         // OK is never closed, so parsing fails. The line ends in a bare line
                         // feed, where the row above uses carriage return and line feed.
                         fake.setHandshakeLine("<RESPONSE><OK></RESPONSE>\n");
                     },
                     QVariant(QStringLiteral("Unknown Error")), true},
        HandshakeRow{"closedByTill", [](FakeTill &fake) { fake.setHandshake(FakeTill::Handshake::Close); },
                     QVariant(QStringLiteral("closed")), true},
        HandshakeRow{"emptyPasswordSendsOnlyTheDeviceLine",
                     [](FakeTill &) { G.config.set(QStringLiteral("szPassword"), QString()); },
                     QVariant(QStringLiteral("No Password Set")), false},
        HandshakeRow{"connectionRefused", [](FakeTill &fake) { fake.close(); },
                     QVariant(QStringLiteral("Connection refused")), false},
    };
}

std::string rowName(const ::testing::TestParamInfo<HandshakeRow> &row)
{
    return row.param.name;
}

// The rows are built when the tests are registered, before any SetUp has run.
INSTANTIATE_TEST_SUITE_P(Comms, HandshakeRows, ::testing::ValuesIn(handshakeRows()), rowName);

TEST_F(CommsTest, silentTillFailsTheHandshakeAfterItsLimitAndReportsAMillisecondLater)
{
    till->setHandshake(FakeTill::Handshake::Silent);
    Reports r;
    comms::printTicket(QStringLiteral("<PRINTING></PRINTING>\r"), waitingTask(r));
    // The connection and password exchange take no virtual time, so the whole 4500 milliseconds
    // are still ahead here.
    ASSERT_TRUE(settle([&] { return till->connections() == 1 && till->sessions()[0].passwordSeen; }));
    // 4.5 seconds are 4500 milliseconds: at 4499 nothing has happened, at 4500 the limit is
    // reached, and at 4501 the task is resumed.
    advance(4499);
    QCoreApplication::processEvents();
    EXPECT_EQ(r.count, 0);
    advance(1);
    EXPECT_EQ(r.count, 0) << "the report waits one millisecond";
    advance(1);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.last, QVariantList{QStringLiteral("Timeout setting password")});
    // The print job must not be sent before the till has accepted the password.
    EXPECT_TRUE(till->requests().isEmpty());
    EXPECT_TRUE(plvtest::spinUntil([&] { return till->sessions()[0].ended; }));
}

TEST_F(CommsTest, unansweredConnectFailsAfterItsLimitWithoutHoldingTheThread)
{
    BlackHole hole;
    ASSERT_NE(hole.port(), 0);
    // The port is read when the connection is made, so replacing it before the request is enough
    // to lead the link away from the fake till.
    G.config.set(QStringLiteral("port"), hole.port());
    Reports r;
    comms::GetProgramDataFromTill(false, depts(), waitingTask(r));
    int framesWhileConnecting = 0;
    // Frames are only counted while the thread is free to run the clock, so a connect that blocks
    // would leave the count too low.
    plat::clock().onFrame([&] { ++framesWhileConnecting; });
    ASSERT_FALSE(runUntil([&] { return r.count > 0; }, 4500));
    // One frame fewer is allowed, since the span need not start on a frame boundary.
    EXPECT_GE(framesWhileConnecting, 4500 / plat::Clock::kFrameMs - 1);
    // The 10 extra milliseconds leave room for the report, which comes just after the limit.
    ASSERT_TRUE(runUntil([&] { return r.count > 0; }, 10));
    ASSERT_EQ(r.last.size(), 2);
    EXPECT_EQ(r.last[0].toString(), QStringLiteral("Timeout Connecting to Till"));
    // A failed fetch also hands back the file description, so the waiting task can tell which file
    // it was.
    EXPECT_EQ(r.last[1].toMap().value(QStringLiteral("fileNum")).toString(), QStringLiteral("55"));
}

TEST_F(CommsTest, replyInPiecesIsHandledWholeOnceItsLineEnds)
{
    till->setReply(FakeTill::Reply::Hold);
    // The carriage return after the first DATA tag must not count as the end of the line, and it
    // must not reach the cached file.
    till->setRawReply("<PROGRAMDATA><DATA>\r<RECORD>1</RECORD><NAME>Grill</NAME></DATA></PROGRAMDATA>\r\n");
    Reports r;
    comms::GetProgramDataFromTill(false, depts(), waitingTask(r));
    ASSERT_TRUE(settle([&] { return polling() && till->held() == 1; }));
    // 12 bytes stop one short of the end of the 13-byte PROGRAMDATA tag, and the next 30 stop
    // inside the NAME tag. Neither piece could be parsed alone.
    till->sendHeld(12);
    ASSERT_TRUE(plvtest::spinUntil([] { return comms::linkStatus().received == 12; }));
    polls(3);
    till->sendHeld(30);
    // The count runs over the whole reply: 12 + 30 = 42.
    ASSERT_TRUE(plvtest::spinUntil([] { return comms::linkStatus().received == 42; }));
    // Polls between the pieces give the link the chance to act too early, on data without a line
    // end.
    polls(3);
    EXPECT_EQ(r.count, 0);
    EXPECT_FALSE(plat::fileExists(plat::pathFor(QStringLiteral("depts.xml"), plat::Dir::Caches)));
    till->sendHeld();
    ASSERT_TRUE(runUntil([&] { return r.count > 0; }));
    runFor(1000);
    EXPECT_EQ(r.count, 1);
    EXPECT_TRUE(r.last.isEmpty());
    EXPECT_EQ(readAll(plat::pathFor(QStringLiteral("depts.xml"), plat::Dir::Caches)),
              QByteArray("<PROGRAMDATA><DATA><RECORD>1</RECORD><NAME>Grill</NAME></DATA></PROGRAMDATA>"));
}

TEST_F(CommsTest, tillClosingInsideTheReplyIsReportedAndShownAndThePartIsDropped)
{
    putOnTill(QStringLiteral("55.xml"), "<PROGRAMDATA><DATA><RECORD>1</RECORD></DATA></PROGRAMDATA>");
    const QString cached = plat::pathFor(QStringLiteral("depts.xml"), plat::Dir::Caches);
    // An earlier copy must survive, which shows that the broken reply is not written over it.
    ASSERT_TRUE(plat::writeFileAtomic(cached, "previous"));
    till->setReply(FakeTill::Reply::CloseEarly);
    Reports r;
    comms::GetProgramDataFromTill(false, depts(), waitingTask(r));
    ASSERT_TRUE(runUntil([&] { return r.count > 0; }));
    runFor(2000);
    EXPECT_EQ(r.count, 1);
    ASSERT_EQ(r.last.size(), 2);
    EXPECT_EQ(r.last[0].toString(), QStringLiteral("Connection closed unexpectedly"));
    // The failure is told twice, once to the waiting task and once to the user, but with a single
    // box.
    ASSERT_EQ(plat::openAlertBoxes().size(), 1);
    EXPECT_EQ(plat::openAlertBoxes()[0]->title(), QStringLiteral("Error"));
    EXPECT_EQ(plat::openAlertBoxes()[0]->message(), QStringLiteral("Connection closed unexpectedly"));
    EXPECT_EQ(plat::openAlertBoxes()[0]->buttonLabels(), QStringList{QStringLiteral("OK")});
    EXPECT_EQ(readAll(cached), QByteArray("previous"));
}

TEST_F(CommsTest, pollLimitBoundary)
{
    // Runs the same job up to the limit for both edges. Each pass uses its own Reports, so the
    // link is reset before the lambda returns and r goes away.
    auto check = [&](const char *edge, bool lineOnLastPoll) {
        SCOPED_TRACE(edge);
        till->setReply(lineOnLastPoll ? FakeTill::Reply::Hold : FakeTill::Reply::Silent);
        Reports r;
        comms::printTicket(QStringLiteral("<PRINTING><DATA>x</DATA></PRINTING>\r"), waitingTask(r));
        ASSERT_TRUE(settle([&] { return polling() && !till->requests().isEmpty(); }));
        // 750 polls of 20 milliseconds make 15 virtual seconds, and the request must still be
        // waiting at the end of them.
        polls(750);
        EXPECT_EQ(comms::linkStatus().polls, 750);
        EXPECT_EQ(r.count, 0) << "750 polls without a line are still waiting";
        if (lineOnLastPoll) {
            till->sendHeld();
            // The clock stands still here, so the line arrives after poll 750 and before poll 751.
            ASSERT_TRUE(plvtest::spinUntil([] { return comms::linkStatus().received > 0; }));
        }
        // The deciding poll has to look for a complete line before it applies the limit, or an
        // answer that is already in would be reported as a timeout.
        polls(1);
        EXPECT_EQ(r.count, 1);
        if (lineOnLastPoll) {
            EXPECT_EQ(r.last, (QVariantList{true, QString()}));
            EXPECT_TRUE(plat::openAlertBoxes().isEmpty());
        } else {
            EXPECT_EQ(r.last, QVariantList{QStringLiteral("Timeout communicating with till")});
            ASSERT_EQ(plat::openAlertBoxes().size(), 1);
            EXPECT_EQ(plat::openAlertBoxes()[0]->message(), QStringLiteral("Timeout communicating with till"));
        }
        runFor(2000);
        EXPECT_EQ(r.count, 1);
        // The second pass expects no open box, so the one from the timeout has to go.
        for (plat::AlertBox *box : plat::openAlertBoxes())
            box->dismiss();
        resetGlobals();
        // After the reset the next pass needs the address, port and password again to reach the
        // same till.
        G.config.set(QStringLiteral("szTillIPAddress"), QStringLiteral("127.0.0.1"));
        G.config.set(QStringLiteral("port"), till->port());
        G.config.set(QStringLiteral("szPassword"), kPassword);
    };
    check("noLineBy751stPollTimesOut", false);
    check("lineCompletingOn751stPollIsAnAnswer", true);
}

TEST_F(CommsTest, programDataIsCachedByteForByteUnlessRefusedOrUnwritable)
{
    const QString cached = plat::pathFor(QStringLiteral("depts.xml"), plat::Dir::Caches);
    // Returns a copy of the report because r ends with the call. It uses EXPECT, since ASSERT
    // can't stand in a function that returns a value.
    auto fetch = [&] {
        Reports r;
        comms::GetProgramDataFromTill(false, depts(), waitingTask(r));
        EXPECT_TRUE(runUntil([&] { return r.count > 0; }));
        runFor(100);
        EXPECT_EQ(r.count, 1);
        return r.last;
    };
    {
        SCOPED_TRACE("notXml");
        // The reply is neither XML nor plain ASCII. Only the closing carriage return and line feed
        // may be missing from the cached copy, so a parse or a text conversion on the way would
        // show.
        till->setRawReply("not <xml> & \xc3\xa9t\xc3\xa9\r\n");
        EXPECT_TRUE(fetch().isEmpty());
        EXPECT_EQ(readAll(cached), QByteArray("not <xml> & \xc3\xa9t\xc3\xa9"));
    }
    {
        SCOPED_TRACE("refusedKeepsThePreviousCopy");
        // An empty raw reply makes the till answer from its folder again.
        till->setRawReply(QByteArray());
        const QVariantList report = fetch(); // the till has no 55.xml
        ASSERT_EQ(report.size(), 2);
        EXPECT_EQ(report[0].toString(), QStringLiteral("File 55 not found"));
        EXPECT_EQ(report[1].toMap().value(QStringLiteral("name")).toString(), QStringLiteral("DEPTS"));
        EXPECT_EQ(readAll(cached), QByteArray("not <xml> & \xc3\xa9t\xc3\xa9"));
    }
    {
        SCOPED_TRACE("unwritableCacheIsLogged");
        putOnTill(QStringLiteral("55.xml"), "<PROGRAMDATA>\n<DATA><RECORD>7</RECORD></DATA>\n</PROGRAMDATA>\n");
        // A plain file where a folder is needed makes the cache path impossible to create,
        // whatever rights the test runs with.
        ASSERT_TRUE(plat::writeFileAtomic(docsDir() + QStringLiteral("/plain"), "a file, not a folder"));
        plat::setDirPath(plat::Dir::Caches, docsDir() + QStringLiteral("/plain/caches"));
        plat::setFileWriteFailureListener(logFileWriteFailure);
        LogCapture capture;
        // The reply is handed to the file writer; its failure is logged.
        EXPECT_TRUE(fetch().isEmpty());
        // The fetch reports success before the outcome of the write is known, so the log may only
        // be read once the writer has finished.
        plat::waitForFileWrites();
        EXPECT_TRUE(capture.console().contains(QStringLiteral("ERROR: could not write ") + docsDir()
                                               + QStringLiteral("/plain/caches/depts.xml")))
            << capture.console().toStdString();
        // With the folder put back, the same fetch must write again: one failure must not stop
        // later ones.
        plat::setDirPath(plat::Dir::Caches, cachesDir());
        EXPECT_TRUE(fetch().isEmpty());
        EXPECT_EQ(readAll(cached), QByteArray("<PROGRAMDATA><DATA><RECORD>7</RECORD></DATA></PROGRAMDATA>"));
    }
    // One request for each fetch above: not XML, refused, unwritable and written.
    ASSERT_EQ(till->requests().size(), 4);
    EXPECT_EQ(till->requests()[0], QByteArray("<GETPROGRAMDATA file=\"55\" />"));
}

TEST_F(CommsTest, languageFileIsWrittenAsSentAndARefusalStillCountsAsAnAnswer)
{
    // Holds a backslash followed by the letter n, a second equals sign and both kinds of line end.
    // Unlike program data, the file must keep its line ends.
    const QByteArray language = "12=Two\\nLines\r\n300=Ready=Go\n";
    putOnTill(QStringLiteral("PLVLanguage.def"), language);
    Reports r;
    comms::importLanguage(false, waitingTask(r));
    ASSERT_TRUE(runUntil([&] { return r.count > 0; }));
    EXPECT_EQ(r.last, QVariantList{true});
    const QString local = plat::pathFor(QStringLiteral("PLVLanguage.def"), plat::Dir::Documents);
    EXPECT_EQ(readAll(local), language);
    EXPECT_EQ(till->requests().value(0), QByteArray("<LOADCONFIG><FILENAME>PLVLanguage.def</FILENAME></LOADCONFIG>"));

    // With its file gone the till refuses. The report is still true, and the local copy from the
    // first request must remain.
    QFile::remove(tillFile(QStringLiteral("PLVLanguage.def")));
    Reports refused;
    comms::importLanguage(false, waitingTask(refused));
    ASSERT_TRUE(runUntil([&] { return refused.count > 0; }));
    EXPECT_EQ(refused.last, QVariantList{true});
    EXPECT_EQ(readAll(local), language);
}

TEST_F(CommsTest, fromFileFlagsReportWithoutAskingTheTill)
{
    // Both fetches share one record, so its count must reach 2. They cover the two ways to ask for
    // the cached file: the argument and the field in the file description.
    Reports data, language;
    ProgramDataFile cachedOnly = depts();
    cachedOnly.fromFileInstead = true;
    comms::GetProgramDataFromTill(true, depts(), waitingTask(data));
    comms::GetProgramDataFromTill(false, cachedOnly, waitingTask(data));
    comms::importLanguage(true, waitingTask(language));
    // Even without a till the report comes later, never inside the call, so callers can rely on
    // one order of events.
    EXPECT_EQ(data.count + language.count, 0);
    runFor(1000);
    EXPECT_EQ(data.count, 2);
    EXPECT_TRUE(data.last.isEmpty());
    EXPECT_EQ(language.count, 1);
    EXPECT_EQ(language.last, QVariantList{true});
    EXPECT_EQ(till->connections(), 0);
}

TEST_F(CommsTest, printJobAnsweredOrRefused)
{
    const QString job = QStringLiteral("<PRINTING><PRINT><TARGET><TYPE>KP</TYPE><DEVICE>1</DEVICE></TARGET>"
                                       "<DATA>2 x Burger&#x000A;</DATA></PRINT></PRINTING>\r");
    Reports ok;
    comms::printTicket(job, waitingTask(ok));
    ASSERT_TRUE(runUntil([&] { return ok.count > 0; }));
    EXPECT_EQ(ok.last, (QVariantList{true, QString()}));
    ASSERT_EQ(till->printJobs().size(), 1);
    // The carriage return only ends the line, so the till's record of the job lacks it.
    EXPECT_EQ(till->printJobs()[0] + "\r", job.toUtf8());

    till->setReply(FakeTill::Reply::Refuse);
    till->setRefusalText(QStringLiteral("Printer offline"));
    LogCapture console;
    Reports refused;
    comms::printTicket(job, waitingTask(refused));
    ASSERT_TRUE(runUntil([&] { return refused.count > 0; }));
    runFor(500);
    EXPECT_EQ(refused.count, 1);
    // A refused print gives just the text, whereas a printed one gives true and an empty string.
    EXPECT_EQ(refused.last, QVariantList{QStringLiteral("Printer offline")});
    EXPECT_TRUE(console.log().contains(QStringLiteral("ERROR: the till refused a print job: Printer offline")));
}

TEST_F(CommsTest, lineFeedInAPrintTextCannotAddARequest)
{
    // Sent as it is, the line feed would end the print request, and the till would read the rest
    // as a request for file 55.
    const QString job = QStringLiteral("<PRINTING><PRINT><DATA>Burger\r\n<GETPROGRAMDATA file=\"55\" />\r\n"
                                       "\x0b</DATA></PRINT></PRINTING>\r");
    Reports r;
    comms::printTicket(job, waitingTask(r));
    ASSERT_TRUE(runUntil([&] { return r.count > 0; }));
    EXPECT_EQ(r.last, (QVariantList{true, QString()}));
    ASSERT_EQ(till->requests().size(), 1);
    // Control characters inside the job become character references: carriage return &#x000D;,
    // line feed &#x000A;, vertical tab &#x000B;. The markup between them is left as it was.
    EXPECT_EQ(till->requests()[0],
              QByteArray("<PRINTING><PRINT><DATA>Burger&#x000D;&#x000A;<GETPROGRAMDATA file=\"55\" />&#x000D;&#x000A;"
                         "&#x000B;</DATA></PRINT></PRINTING>"));
    EXPECT_TRUE(comms::printRequest(job).endsWith("</PRINTING>\r"));
    // The one carriage return left is the last byte, which ends the request.
    EXPECT_EQ(comms::printRequest(job).count('\r'), 1);
    EXPECT_EQ(comms::printRequest(job).count('\n'), 0);
}

TEST_F(CommsTest, settingsFilesGoToTheTillAndComeBack)
{
    const QByteArray settings = "{\"savedAppVersion\":\"2.156\",\"columns\":4}";
    Reports saved;
    // The content travels as Base64, which keeps quotes and line breaks out of the XML. The till's
    // file must hold the decoded bytes.
    comms::exportSettings(QStringLiteral("KVconfig.json"), settings.toBase64(), waitingTask(saved));
    ASSERT_TRUE(runUntil([&] { return saved.count > 0; }));
    EXPECT_EQ(saved.last, (QVariantList{true, QString()}));
    EXPECT_EQ(readAll(tillFile(QStringLiteral("KVconfig.json"))), settings);

    Reports fetched;
    comms::importSettings(QStringLiteral("KVconfig.json"), waitingTask(fetched));
    ASSERT_TRUE(runUntil([&] { return fetched.count > 0; }));
    ASSERT_EQ(fetched.last.size(), 3);
    EXPECT_EQ(fetched.last[0], QVariant(true));
    // The reply is handed over whole and still encoded, so decoding is left to the caller.
    EXPECT_EQ(fetched.last[2].toByteArray(),
              "<CONFIG><FILENAME>KVconfig.json</FILENAME><DATA>" + settings.toBase64() + "</DATA></CONFIG>");

    till->setReply(FakeTill::Reply::Refuse);
    till->setRefusalText(QStringLiteral("Disk full"));
    Reports refused;
    comms::exportSettings(QStringLiteral("KVcolorConfig.json"), QByteArray("e30="), waitingTask(refused));
    ASSERT_TRUE(runUntil([&] { return refused.count > 0; }));
    // Settings requests put false before the error text, unlike print jobs, which report the text
    // alone.
    EXPECT_EQ(refused.last, (QVariantList{false, QStringLiteral("Disk full")}));

    // Only RESPONSE means stored.
    till->setReply(FakeTill::Reply::Answer);
    till->setRawReply("<SAVED>yes</SAVED>\r\n");
    Reports odd;
    comms::exportSettings(QStringLiteral("KVcolorConfig.json"), QByteArray("e30="), waitingTask(odd));
    ASSERT_TRUE(runUntil([&] { return odd.count > 0; }));
    EXPECT_EQ(odd.last, (QVariantList{false, QStringLiteral("unexpected reply")}));

    // With the listener gone the next connection is refused at once, so this must come last.
    till->close();
    Reports unreachable;
    comms::importSettings(QStringLiteral("KVinputConfig.json"), waitingTask(unreachable));
    ASSERT_TRUE(runUntil([&] { return unreachable.count > 0; }));
    EXPECT_EQ(unreachable.last, (QVariantList{false, QStringLiteral("Connection refused")}));
}

TEST_F(CommsTest, printJobDuringAFetchWaitsItsTurnAndEachGetsItsOwnReply)
{
    putOnTill(QStringLiteral("55.xml"), "<PROGRAMDATA><DATA><RECORD>3</RECORD></DATA></PROGRAMDATA>");
    till->setReply(FakeTill::Reply::Hold);
    Reports fetch, print, secondPrint;
    comms::GetProgramDataFromTill(false, depts(), waitingTask(fetch));
    comms::printTicket(QStringLiteral("<PRINTING><DATA>one</DATA></PRINTING>\r"), waitingTask(print));
    comms::printTicket(QStringLiteral("<PRINTING><DATA>two</DATA></PRINTING>\r"), waitingTask(secondPrint));
    // Only the fetch has reached the till; its reply is held back to keep the link busy.
    ASSERT_TRUE(settle([&] { return polling() && till->held() == 1; }));
    polls(10);
    EXPECT_EQ(till->connections(), 1) << "the print jobs wait in line";
    // The request being served is not counted, just the two behind it.
    EXPECT_EQ(comms::linkStatus().waiting, 2);
    // Set before the held reply is released, so the print jobs that follow are answered straight
    // away.
    till->setReply(FakeTill::Reply::Answer);
    till->sendHeld();
    // The last in line is awaited, because requests are served in order and the others must be
    // done by then.
    ASSERT_TRUE(runUntil([&] { return secondPrint.count > 0; }));
    runFor(1000);
    EXPECT_EQ(fetch.count, 1);
    EXPECT_TRUE(fetch.last.isEmpty());
    EXPECT_EQ(print.count, 1);
    EXPECT_EQ(print.last, (QVariantList{true, QString()}));
    EXPECT_EQ(secondPrint.count, 1);
    EXPECT_EQ(readAll(plat::pathFor(QStringLiteral("depts.xml"), plat::Dir::Caches)),
              QByteArray("<PROGRAMDATA><DATA><RECORD>3</RECORD></DATA></PROGRAMDATA>"));
    // Each request opens its own connection and gives the password anew.
    ASSERT_EQ(till->connections(), 3);
    for (const FakeTill::Session &s : till->sessions()) {
        EXPECT_EQ(s.password, kPassword);
        EXPECT_EQ(s.requests.size(), 1);
    }
    ASSERT_EQ(till->printJobs().size(), 2);
    EXPECT_EQ(till->printJobs()[0], QByteArray("<PRINTING><DATA>one</DATA></PRINTING>"));
    EXPECT_EQ(till->printJobs()[1], QByteArray("<PRINTING><DATA>two</DATA></PRINTING>"));
}

TEST_F(CommsTest, passwordNeverReachesTheConsole)
{
    LogCapture console;
    // The till expects another password, and its refusal quotes the one it was sent. That text
    // would carry the password into both the log and the report.
    till->setPassword(QStringLiteral("1111"));
    till->setHandshake(FakeTill::Handshake::Refuse);
    till->setRefusalText(QStringLiteral("Password ") + kPassword + QStringLiteral(" is not valid"));
    Reports refused;
    comms::importLanguage(false, waitingTask(refused));
    ASSERT_TRUE(runUntil([&] { return refused.count > 0; }));
    till->setHandshake(FakeTill::Handshake::Accept);
    till->setPassword(kPassword);
    // The second request passes the handshake and then times out, so the log also covers an
    // accepted password and a failed reply.
    till->setReply(FakeTill::Reply::Silent);
    Reports timedOut;
    comms::printTicket(QStringLiteral("<PRINTING></PRINTING>\r"), waitingTask(timedOut));
    ASSERT_TRUE(runUntil([&] { return timedOut.count > 0; }));
    for (const QString &text : {console.console(), console.log()}) {
        // These two lines prove that the capture holds the link's output; on an empty text the
        // check for the password would pass without meaning.
        EXPECT_TRUE(text.contains(QStringLiteral("Connecting to till:  127.0.0.1 on port ")));
        EXPECT_TRUE(text.contains(QStringLiteral("getData")));
        EXPECT_FALSE(text.contains(kPassword));
    }
    EXPECT_FALSE(refused.last.value(0).toString().contains(kPassword)) << refused.last.value(0).toString();
    EXPECT_EQ(till->sessions().value(1).password, kPassword) << "the till itself still gets it";
}

// A port on this machine, with the password's digits in it, where nothing listens.
quint16 refusingPortWith(const QString &digits)
{
    // Multiplying by 100 puts the digits in front: "55" gives ports 5500 to 5599. The number may
    // be at most 654, or the range would pass 65535.
    for (int p = digits.toInt() * 100; p < digits.toInt() * 100 + 100; ++p) {
        QTcpServer probe;
        // Being able to listen proves that the port is free. The probe closes when it leaves
        // scope, so a later connection is refused. If no port is free the result is 0.
        if (probe.listen(QHostAddress::LocalHost, quint16(p)))
            return quint16(p);
    }
    return 0;
}

TEST_F(CommsTest, passwordIsMaskedWhereItIsPlacedAndOtherDigitsStayAsTheyAre)
{
    // Chosen to equal the file number and the start of the port, so masking by plain text
    // replacement would spoil harmless log lines.
    const QString password = QStringLiteral("55");
    G.config.set(QStringLiteral("szPassword"), password);
    till->setPassword(password);
    {
        SCOPED_TRACE("noTill");
        const quint16 port = refusingPortWith(password);
        ASSERT_NE(port, 0);
        G.config.set(QStringLiteral("port"), port);
        LogCapture capture;
        Reports r;
        comms::GetProgramDataFromTill(false, depts(), waitingTask(r));
        ASSERT_TRUE(runUntil([&] { return r.count > 0; }));
        EXPECT_EQ(r.last.value(0).toString(), QStringLiteral("Connection refused"));
        for (const QString &text : {capture.console(), capture.log()}) {
            EXPECT_TRUE(text.contains(QStringLiteral("Getting: File 55 - DEPTS"))) << text;
            EXPECT_TRUE(text.contains(QStringLiteral("Connecting to till:  127.0.0.1 on port %1").arg(port))) << text;
            // The connection fails before a password is sent, so nothing in this log may be
            // masked.
            EXPECT_FALSE(text.contains(logging::kMasked)) << text;
        }
    }
    G.config.set(QStringLiteral("port"), till->port());
    {
        SCOPED_TRACE("tillQuotesThePassword");
        till->setHandshake(FakeTill::Handshake::Refuse);
        // Just the 55 that stands alone is the password. 155 and 550 contain its digits and 5.5
        // resembles it, and all three must stay readable.
        till->setRefusalText(QStringLiteral("Password 55 refused; 155, 550 and 5.5 are not it either"));
        const QString shown = QStringLiteral("Password **** refused; 155, 550 and 5.5 are not it either");
        LogCapture capture;
        Reports r;
        comms::importLanguage(false, waitingTask(r));
        ASSERT_TRUE(runUntil([&] { return r.count > 0; }));
        // The waiting task gets the masked text too, since it may end up on the screen.
        EXPECT_EQ(r.last.value(0).toString(), shown);
        EXPECT_EQ(till->sessions().back().password, password) << "the till itself gets it";
        for (const QString &text : {capture.console(), capture.log()}) {
            EXPECT_TRUE(text.contains(QStringLiteral("<SETPASSWORD>****</SETPASSWORD>"))) << text;
            EXPECT_TRUE(text.contains(shown)) << text;
            EXPECT_FALSE(text.contains(QStringLiteral("<SETPASSWORD>55"))) << text;
            EXPECT_FALSE(text.contains(QStringLiteral("Password 55"))) << text;
        }
    }
    {
        SCOPED_TRACE("tillAccepts");
        till->setHandshake(FakeTill::Handshake::Accept);
        putOnTill(QStringLiteral("55.xml"), "<PROGRAMDATA><DATA><RECORD>55</RECORD></DATA></PROGRAMDATA>\n");
        LogCapture capture;
        Reports r;
        comms::GetProgramDataFromTill(false, depts(), waitingTask(r));
        ASSERT_TRUE(runUntil([&] { return r.count > 0; }));
        EXPECT_TRUE(r.last.isEmpty()) << r.last.value(0).toString();
        // The record value 55 is data and must reach the cache unmasked; masking belongs to what
        // is logged and reported.
        EXPECT_EQ(readAll(plat::pathFor(QStringLiteral("depts.xml"), plat::Dir::Caches)),
                  QByteArray("<PROGRAMDATA><DATA><RECORD>55</RECORD></DATA></PROGRAMDATA>"));
        EXPECT_TRUE(capture.log().contains(QStringLiteral("Getting: File 55 - DEPTS")));
        EXPECT_TRUE(capture.log().contains(QStringLiteral("<SETPASSWORD>****</SETPASSWORD>")));
    }
}

} // namespace
