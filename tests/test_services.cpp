/*
 * Exercises the platform layer's HTTP client, sounds, mail, alert boxes, busy indicator and device
 * information through their public calls. The HTTP tests talk to a real socket server in the same
 * process, so the server answers only while spinUntil runs the event loop, and time-outs are
 * reached with advance instead of real waiting. Sound tests read `sounds` to see what reached the
 * output, and one mail test puts a script on PATH that writes down its arguments. The warning
 * sink, the mail sender and PATH are process-wide, so WarningLog and MailTest reset them when a
 * test ends.
 */
#include "platform/alertbox.h"
#include "platform/app.h"
#include "platform/device.h"
#include "platform/errors.h"
#include "platform/http.h"
#include "platform/mail.h"
#include "platform/sound.h"
#include "platform/stage.h"
#include "support/fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsView>
#include <QAudioDevice>
#include <QLabel>
#include <QMediaDevices>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

using namespace plvtest;

namespace {

// Collects what the platform layer warns about, for the life of a test.
class WarningLog {
public:
    WarningLog()
    {
        // The sink holds a bare `this`, so it must not outlive the object. The destructor clears
        // it for that reason, and two logs alive at once would compete for the one sink.
        plat::setWarningSink([this](const QString &t) { lines << t; });
    }
    ~WarningLog() { plat::setWarningSink(nullptr); }
    QStringList lines;
};

// A small HTTP/1.1 server on 127.0.0.1 that records each request and answers
// with a canned reply, or not at all.
class LocalHttpServer {
public:
    // One request as it came over the wire. Names and values are trimmed, and headers keep their
    // order and any duplicates.
    struct Request {
        QByteArray method;
        QByteArray path;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        QByteArray header(const QByteArray &name) const
        {
            // Header names are case-insensitive in HTTP, so "content-type" finds "Content-Type".
            // The first match wins, and an absent header gives an empty array, the same as a
            // header with no value.
            for (const auto &h : headers)
                if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                    return h.second;
            return {};
        }
    };
    // Silent still reads and records the request but neither writes nor closes, which leaves the
    // client waiting until its own time-out or its destruction.
    enum class Mode { Answer, Silent };

    LocalHttpServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { accept(); });
        // Port 0 lets the system choose a free port, so parallel test runs do not collide. url()
        // reads the chosen number back, and listening() tells whether the bind worked.
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    bool listening() const { return m_server.isListening(); }
    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }

    Mode mode = Mode::Answer;
    // Sent as it is, after the request has been read whole.
    QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
    // Grows by one for each complete request, in Silent mode too, so a test can wait on it to know
    // that the request has really arrived.
    std::vector<Request> requests;

private:
    void accept()
    {
        // One newConnection signal may stand for several waiting sockets, hence the loop until
        // none is left.
        while (QTcpSocket *s = m_server.nextPendingConnection()) {
            // Each connection has its own buffer. It is shared with the lambda because the lambda
            // lives on after accept() has returned.
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                buffer->append(s->readAll());
                // TCP may deliver a request in pieces, so the whole buffer is parsed again after
                // each read until parse() finds it complete. Clearing it afterwards keeps the same
                // request from being recorded twice.
                if (auto r = parse(*buffer)) {
                    requests.push_back(*r);
                    buffer->clear();
                    if (mode == Mode::Answer) {
                        s->write(reply);
                        // Qt closes the socket only after the pending bytes are written, so the
                        // reply is not cut off. The close also ends a reply whose Content-Length
                        // promises more than was sent.
                        s->disconnectFromHost();
                    }
                }
            });
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    }

    // A whole request, or nothing while part of it is still on its way.
    static std::optional<Request> parse(const QByteArray &data)
    {
        // The blank line ends the headers. Until it has arrived the length of the body is unknown,
        // so nothing can be decided yet.
        const int end = data.indexOf("\r\n\r\n");
        if (end < 0)
            return std::nullopt;
        // Splitting at '\n' leaves a '\r' at the end of each line, which the trimmed() calls below
        // remove.
        const QList<QByteArray> lines = data.left(end).split('\n');
        Request r;
        // The request line "POST /order HTTP/1.1" splits into method, path and version. value()
        // gives an empty array instead of failing when a part is absent.
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        r.method = first.value(0);
        r.path = first.value(1);
        // Stays 0 without a Content-Length header, so a GET with no body is complete at the blank
        // line.
        int length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = lines[i].left(colon).trimmed();
            const QByteArray value = lines[i].mid(colon + 1).trimmed();
            r.headers.append({name, value});
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                length = value.toInt();
        }
        // The 4 is the size of the blank-line marker. With the marker at 60 and a Content-Length
        // of 11, the request is whole from 75 bytes on; with 74 the caller waits for more.
        if (data.size() < end + 4 + length)
            return std::nullopt;
        r.body = data.mid(end + 4, length);
        return r;
    }

    // As the last member it is destroyed first, and the sockets it handed out go with it as its
    // children, while `requests` and `reply`, which their handlers use, still exist.
    QTcpServer m_server;
};

// A port on 127.0.0.1 that nothing listens on.
quint16 closedPort()
{
    // Binding to port 0 finds a number that is free at this moment. It has to be read before
    // close(), since a server that is not listening reports port 0.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

class HttpTest : public PlatformTest {
protected:
    // Sends one request and runs the event loop until its answer has come.
    std::vector<plat::HttpResponse> sendAndWait(const plat::HttpRequest &r)
    {
        // A list rather than a single response, so that a callback that fires twice shows up in
        // the size the tests check.
        std::vector<plat::HttpResponse> answers;
        client.send(r, [&](const plat::HttpResponse &resp) { answers.push_back(resp); });
        // EXPECT and not ASSERT, because ASSERT needs a function returning void. After a failed
        // wait the list comes back empty, so callers check its size before they index it.
        EXPECT_TRUE(spinUntil([&] { return !answers.empty(); }));
        return answers;
    }
    plat::HttpClient client;
    LocalHttpServer server;
};

TEST_F(HttpTest, jsonPostArrivesWholeAndResponseCarriesStatusBodyAndHeaders)
{
    ASSERT_TRUE(server.listening());
    // The Content-Length of 11 is the exact size of {"ok":true}. It must change along with the
    // body, or the client sees a reply cut short.
    server.reply = "HTTP/1.1 201 Created\r\nContent-Type: application/json\r\nX-Display: collection\r\n"
                   "Content-Length: 11\r\nConnection: close\r\n\r\n{\"ok\":true}";
    plat::HttpRequest r;
    r.method = "POST";
    r.url = server.url("/order");
    r.headers = {{"Content-Type", "application/json"}};
    // The "ë" takes two bytes in UTF-8, so a client that counted characters instead of bytes would
    // send a body one byte short.
    r.body = R"({"consec":"0042","orderStatus":"FINISHED","name":"Zoë"})";

    const auto answers = sendAndWait(r);
    ASSERT_EQ(answers.size(), 1u);
    const plat::HttpResponse &resp = answers[0];
    EXPECT_FALSE(resp.isError) << resp.error.toStdString();
    EXPECT_EQ(resp.status, 201);
    EXPECT_EQ(resp.body, "{\"ok\":true}");
    // Asked for in lower case although the server sent "X-Display", so this also checks that the
    // lookup ignores case.
    EXPECT_EQ(resp.header("x-display"), "collection");

    ASSERT_EQ(server.requests.size(), 1u);
    const auto &got = server.requests[0];
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.path, "/order");
    EXPECT_EQ(got.header("Content-Type"), "application/json");
    EXPECT_EQ(got.body, r.body);

    // The answer ended the time-out: nothing is left armed, nothing comes twice.
    EXPECT_EQ(clock().activeTimers(), 0);
    EXPECT_EQ(client.pendingRequests(), 0);
}

TEST_F(HttpTest, eachMethodReachesTheServerWithItsBody)
{
    struct Case {
        // Names the case in the failure output through SCOPED_TRACE, as the checks in the loop are
        // the same for all cases.
        const char *edge;
        QString method;
        QString path;
        QByteArray body;
    };
    const std::vector<Case> cases = {
        {"getWithoutBody", "GET", "/orders", {}},
        {"deleteWithJsonBody", "DELETE", "/order/17", R"({"consec":"17","orderStatus":"COLLECTED"})"},
        {"deleteWithoutBody", "DELETE", "/order/18", {}},
        {"putWithBody", "PUT", "/order/19", "x=1"},
        {"lowerCaseMethodName", "post", "/order", "{}"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.edge);
        // The server is shared by all the cases, so the list is emptied to let the size check
        // below count this case alone.
        server.requests.clear();
        plat::HttpRequest r;
        r.method = c.method;
        r.url = server.url(c.path);
        r.headers = {{"Content-Type", "application/json"}};
        r.body = c.body;
        const auto answers = sendAndWait(r);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_FALSE(answers[0].isError) << answers[0].error.toStdString();
        EXPECT_EQ(answers[0].status, 200);
        ASSERT_EQ(server.requests.size(), 1u);
        // The client is expected to send the method in upper case: "post" must arrive as "POST".
        EXPECT_EQ(server.requests[0].method, c.method.toUpper().toLatin1());
        EXPECT_EQ(server.requests[0].path, c.path.toLatin1());
        EXPECT_EQ(server.requests[0].body, c.body);
    }
}

TEST_F(HttpTest, errorStatusIsAResponseNotAnError)
{
    // A 404 is a complete HTTP exchange, so isError stays false and the caller has to look at
    // status. isError is for exchanges that broke down, as in the next two tests.
    server.reply = "HTTP/1.1 404 Not Found\r\nContent-Length: 7\r\nConnection: close\r\n\r\nmissing";
    plat::HttpRequest r;
    r.url = server.url("/orders");
    const auto answers = sendAndWait(r);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].isError);
    EXPECT_EQ(answers[0].status, 404);
    EXPECT_EQ(answers[0].body, "missing");
}

TEST_F(HttpTest, bodyCutShortByTheServerIsAnError)
{
    // Promises 100 bytes, sends 11 and closes. The client must report an error and hand over no
    // part of the body, so that a caller never parses half a JSON text.
    server.reply = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n{\"orders\":[";
    plat::HttpRequest r;
    r.url = server.url("/orders");
    const auto answers = sendAndWait(r);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].isError);
    EXPECT_FALSE(answers[0].error.isEmpty());
    EXPECT_TRUE(answers[0].body.isEmpty());
}

TEST_F(HttpTest, refusedConnectionReportsAnErrorText)
{
    plat::HttpRequest r;
    r.url = QUrl(QStringLiteral("http://127.0.0.1:%1/orders").arg(closedPort()));
    const auto answers = sendAndWait(r);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].isError);
    EXPECT_TRUE(answers[0].error.contains("refused", Qt::CaseInsensitive)) << answers[0].error.toStdString();
    // No HTTP reply came, so there is no status to report and it stays 0.
    EXPECT_EQ(answers[0].status, 0);
    EXPECT_EQ(clock().activeTimers(), 0);
}

TEST_F(HttpTest, silentServerTimesOutOnTheProgramClockExactlyOnce)
{
    server.mode = LocalHttpServer::Mode::Silent;
    plat::HttpRequest r;
    r.method = "POST";
    r.url = server.url("/order");
    r.body = "{}";
    r.timeoutMs = 15000;
    std::vector<plat::HttpResponse> answers;
    client.send(r, [&](const plat::HttpResponse &resp) { answers.push_back(resp); });
    // Waiting until the server has the request makes sure the time-out hits an exchange under way,
    // not one that is still connecting.
    ASSERT_TRUE(spinUntil([&] { return !server.requests.empty(); }));

    // One step short of the limit: 14999 of 15000. The following advance(1) reaches it exactly,
    // which pins the limit from both sides.
    advance(14999);
    // The condition is never true, so this just runs the event loop for a while and gives an
    // answer that came too early the chance to show itself.
    spinUntil([] { return false; }, 50);
    EXPECT_TRUE(answers.empty());
    advance(1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].isError);
    EXPECT_EQ(answers[0].error, "Request timed out");

    // The aborted reply finishing later must not answer a second time.
    spinUntil([] { return false; }, 100);
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_EQ(client.pendingRequests(), 0);
}

TEST_F(HttpTest, refusedRequestsAreAnsweredLaterNeverInsideSend)
{
    struct Case {
        const char *edge;
        QString method;
        QUrl url;
    };
    // The first case has a good address and fails on its method alone; the other two fail on the
    // URL, by its scheme and by its empty host.
    const std::vector<Case> cases = {
        {"unknownMethod", "PATCH", server.url("/order")},
        {"notHttp", "GET", QUrl("ftp://127.0.0.1/orders")},
        {"noHost", "GET", QUrl("http:///orders")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.edge);
        plat::HttpRequest r;
        r.method = c.method;
        r.url = c.url;
        int calls = 0;
        QString error;
        client.send(r, [&](const plat::HttpResponse &resp) {
            ++calls;
            error = resp.error;
        });
        // Checked before the event loop runs again: a callback from inside send() would already
        // have counted here. Callers can therefore finish their own set-up after send() even when
        // the request is refused.
        EXPECT_EQ(calls, 0);
        ASSERT_TRUE(spinUntil([&] { return calls > 0; }));
        spinUntil([] { return false; }, 20);
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(error.isEmpty());
    }
    // Covers the PATCH case above all, whose URL does point at this server: it must be refused
    // before anything is sent.
    EXPECT_TRUE(server.requests.empty());
}

TEST_F(HttpTest, droppedClientCallsNothingBack)
{
    server.mode = LocalHttpServer::Mode::Silent;
    int calls = 0;
    {
        // The inner block destroys the client while its request is still unanswered. Advancing
        // 5000 then goes well past the 1000 time-out, so a timer left behind would fire and be
        // counted.
        plat::HttpClient shortLived;
        plat::HttpRequest r;
        r.url = server.url("/orders");
        r.timeoutMs = 1000;
        shortLived.send(r, [&](const plat::HttpResponse &) { ++calls; });
        ASSERT_TRUE(spinUntil([&] { return !server.requests.empty(); }));
    }
    advance(5000);
    spinUntil([] { return false; }, 50);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(clock().activeTimers(), 0);
}

class SoundTest : public PlatformTest {
protected:
    // Asks the fixture for sound support. The tests steer the output through `sounds`: finish and
    // finishAll end playing sounds, refuse makes it turn sounds down, and starts lists what it was
    // given.
    SoundTest() : PlatformTest(Needs().sound()) {}
    // The default of 400 equal bytes is no real recording, yet load() is expected to accept it.
    // Passing {} writes an empty file, which load() must reject.
    QString writeSound(const QString &name, const QByteArray &bytes = QByteArray(400, '\x55'))
    {
        const QString path = QDir(docsDir()).filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
};

TEST_F(SoundTest, overlappingSoundsShowInThePlayingCountUntilEveryChannelIsBusy)
{
    auto clip = plat::sound().load(writeSound("bell.mp3"));
    ASSERT_TRUE(clip);
    // The same clip may overlap itself, each play taking a channel of its own. Three plays give a
    // count of 3, finish(1) brings it to 2, and the next play goes to channel 1.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(plat::sound().play(*clip));
    EXPECT_EQ(plat::sound().playingCount(), 3);
    sounds->finish(1);
    EXPECT_EQ(plat::sound().playingCount(), 2);
    // The freed channel is the one taken next.
    EXPECT_TRUE(plat::sound().play(*clip));
    EXPECT_EQ(sounds->starts.back().channel, 1);

    // The ASSERT inside the loop matters: if play() failed early the count would stop rising and
    // the loop would never end.
    while (plat::sound().playingCount() < plat::Sound::kChannels)
        ASSERT_TRUE(plat::sound().play(*clip));
    // Remembered so that the refused play can be shown not to have reached the output at all,
    // rather than just to have returned false.
    const size_t started = sounds->starts.size();
    EXPECT_FALSE(plat::sound().play(*clip));
    EXPECT_EQ(sounds->starts.size(), started);

    sounds->finishAll();
    EXPECT_EQ(plat::sound().playingCount(), 0);
}

TEST_F(SoundTest, missingOrEmptyFileIsLoggedAndPlaysNothing)
{
    // Has to exist before the loads, as their warnings are what is checked. The lines keep the
    // order of the calls: the missing file first, the empty one second.
    WarningLog log;
    const QString missing = QDir(docsDir()).filePath("lion.mp3");
    EXPECT_FALSE(plat::sound().load(missing));
    EXPECT_FALSE(plat::sound().load(writeSound("ding.mp3", {})));
    ASSERT_EQ(log.lines.size(), 2);
    EXPECT_TRUE(log.lines[0].startsWith("WARNING: ") && log.lines[0].contains(missing));
    EXPECT_TRUE(log.lines[1].contains("ding.mp3"));
    EXPECT_TRUE(sounds->starts.empty());
    EXPECT_EQ(plat::sound().playingCount(), 0);
}

TEST_F(SoundTest, masterVolumeIsClampedAndReachesEverySound)
{
    auto clip = plat::sound().load(writeSound("bing.mp3"));
    ASSERT_TRUE(clip);
    // One value near the bottom, the upper limit, and one beyond each end: 1.7 must reach the
    // output as 1.0 and -0.2 as 0.0. A volume of 0 still counts as a started sound.
    for (double asked : {0.01, 1.0, 1.7, -0.2}) {
        plat::sound().setVolume(asked);
        ASSERT_TRUE(plat::sound().play(*clip));
        EXPECT_DOUBLE_EQ(sounds->starts.back().volume, std::clamp(asked, 0.0, 1.0)) << asked;
        sounds->finishAll();
    }
}

TEST_F(SoundTest, outputThatRefusesLeavesNoChannelBusy)
{
    // Loading does not depend on the output, so the clip is still valid. Only play() fails, and it
    // must give its channel back, or repeated failures would use up all the channels.
    sounds->refuse = true;
    auto clip = plat::sound().load(writeSound("warning.mp3"));
    ASSERT_TRUE(clip);
    EXPECT_FALSE(plat::sound().play(*clip));
    EXPECT_EQ(plat::sound().playingCount(), 0);
}

TEST_F(SoundTest, everyShippedSoundLoadsAndIsShort)
{
    for (const char *name : {"bell", "bing", "ding", "lion", "orderorder", "alert1", "warning"}) {
        SCOPED_TRACE(name);
        const QString path = QStringLiteral(PLV_SOURCE_DIR "/sounds/%1.mp3").arg(QLatin1String(name));
        EXPECT_TRUE(plat::sound().load(path));
        // The limit is 30720 bytes. A missing file has size 0 and would pass this check, so it is
        // the load above that proves the file is there.
        EXPECT_LT(QFileInfo(path).size(), 30 * 1024);
    }
}

TEST_F(SoundTest, machineWithoutAudioOutputSaysSoOnce)
{
    if (!QMediaDevices::audioOutputs().isEmpty())
        GTEST_SKIP() << "this machine has an audio output";
    WarningLog log;
    // Puts the real sound class in place, which is why the test is skipped where an output exists.
    // Five failed plays may add only one line to the log.
    plat::setSound(std::make_unique<plat::Sound>());
    auto clip = plat::sound().load(QStringLiteral(PLV_SOURCE_DIR "/sounds/bell.mp3"));
    ASSERT_TRUE(clip);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(plat::sound().play(*clip));
    EXPECT_EQ(log.lines.size(), 1);
    EXPECT_EQ(plat::sound().playingCount(), 0);
}

class MailTest : public PlatformTest {
protected:
    void TearDown() override
    {
        // Drops the sender a test installed. This and the PATH come before the base class's own
        // teardown, and PATH is written back only if setSearchPath changed it.
        plat::setMailSender(nullptr);
        if (m_pathSaved)
            qputenv("PATH", m_path);
        PlatformTest::TearDown();
    }
    // Points the search for programs at `dir` (followed by the system's own
    // folders when `withSystem`).
    void setSearchPath(const QString &dir, bool withSystem)
    {
        // Only the first call saves, so a second call in the same test cannot overwrite the
        // original PATH with a changed one.
        if (!m_pathSaved)
            m_path = qgetenv("PATH");
        m_pathSaved = true;
        // With the system folders the result is "dir:/usr/bin:/bin", so a program in `dir` is
        // found before an installed one. Without them nothing outside `dir` can be found by name.
        qputenv("PATH", (withSystem ? dir + ":/usr/bin:/bin" : dir).toLocal8Bit());
    }
    QString writeLog()
    {
        const QString path = QDir(docsDir()).filePath("plovaradebuglog.txt");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("27/12/2025 9:15:02      [L] Start\n");
        return path;
    }
    plat::MailRequest logMail(const QString &file)
    {
        plat::MailRequest m;
        m.to = {"support@plovara.example"};
        m.subject = "Plovara Debug Log File";
        // Holds line breaks, both kinds of quotes, "$(...)", backticks, ";" and "&", which a shell
        // would act on. The text survives unchanged only if it is passed as a plain argument.
        m.body = "\nVersion: 2.156\nDevice Model: it's \"$(touch pwned)\"; `id` & more\n";
        m.attachments = {{file, "text/html"}};
        return m;
    }

private:
    QByteArray m_path;
    bool m_pathSaved = false;
};

TEST_F(MailTest, recordingSenderKeepsWhatWasAsked)
{
    auto rec = std::make_unique<plat::RecordingMailSender>();
    // Kept because the sender itself is moved away on installing. The pointer stays good until
    // TearDown replaces the sender.
    auto *r = rec.get();
    r->reply = {plat::MailOutcome::Status::Unavailable, "no mail program"};
    plat::setMailSender(std::move(rec));
    const QString file = writeLog();
    const plat::MailOutcome out = plat::mailSender().compose(logMail(file));
    EXPECT_FALSE(out.opened());
    ASSERT_EQ(r->requests.size(), 1u);
    EXPECT_EQ(r->requests[0].to, QStringList{"support@plovara.example"});
    EXPECT_EQ(r->requests[0].subject, "Plovara Debug Log File");
    ASSERT_EQ(r->requests[0].attachments.size(), 1u);
    EXPECT_EQ(r->requests[0].attachments[0].path, file);
    EXPECT_EQ(r->requests[0].attachments[0].contentType, "text/html");
}

TEST_F(MailTest, mailProgramGetsEveryTextAsOneUntouchedArgument)
{
#if !defined(Q_OS_UNIX) || defined(Q_OS_MACOS)
    GTEST_SKIP() << "the mail program is reached by a mail link here";
#endif
    QTemporaryDir bin;
    const QString out = QDir(bin.path()).filePath("args");
    QFile script(QDir(bin.path()).filePath("xdg-email"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Each argument is written with a NUL after it, a byte that no argument can contain, so line
    // breaks in the body cannot blur the borders. Renaming the finished file makes "args" appear
    // complete, which the wait below relies on.
    script.write(QStringLiteral("#!/bin/sh\ncd \"$(dirname \"$0\")\"\nprintf '%s\\0' \"$@\" > args.tmp\n"
                                "/bin/mv args.tmp args\n")
                     .toUtf8());
    // Closing flushes the text and must come before the script is run, as a system may refuse to
    // execute a file still open for writing.
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The system folders are needed too, because the script calls dirname.
    setSearchPath(bin.path(), true);

    const QString file = writeLog();
    const plat::MailRequest mail = logMail(file);
    plat::SystemMailSender sender;
    const plat::MailOutcome outcome = sender.compose(mail);
    EXPECT_EQ(outcome.status, plat::MailOutcome::Status::Opened) << outcome.error.toStdString();
    // compose() may return before the script is done, so the file is waited for instead of being
    // read at once.
    ASSERT_TRUE(spinUntil([&] { return QFile::exists(out); }));
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QList<QByteArray> args = f.readAll().split('\0');
    // Every argument ends in a NUL, so the split leaves one empty piece at the end: "a\0b\0" gives
    // "a", "b" and "".
    args.removeLast();
    const QList<QByteArray> expected = {"--utf8",   "--subject", mail.subject.toUtf8(), "--body", mail.body.toUtf8(),
                                        "--attach", file.toUtf8(), "support@plovara.example"};
    EXPECT_EQ(args, expected);
    EXPECT_FALSE(QFile::exists(QDir(bin.path()).filePath("pwned")));
}

TEST_F(MailTest, requestsThatCannotBePassedSafelyAreRefused)
{
    const QString file = writeLog();
    struct Case {
        const char *edge;
        plat::MailRequest mail;
    };
    plat::MailRequest noRecipient = logMail(file);
    noRecipient.to.clear();
    plat::MailRequest optionLike = logMail(file);
    // An address starting with "--" would be read by the mail program as an option, not as a
    // recipient.
    optionLike.to = {"--attach=/etc/shadow@x"};
    plat::MailRequest blank = logMail(file);
    blank.to = {"support@plovara.example other"};
    plat::MailRequest missingFile = logMail(QDir(docsDir()).filePath("gone.txt"));
    for (const Case &c : {Case{"noRecipient", noRecipient}, Case{"addressLikeAnOption", optionLike},
                          Case{"addressWithBlank", blank}, Case{"attachmentMissing", missingFile}}) {
        SCOPED_TRACE(c.edge);
        QString error;
        // Only builds the argument list and starts no program. An empty list means refusal, and
        // the reason is then in `error`.
        EXPECT_TRUE(plat::SystemMailSender::xdgEmailArguments(c.mail, &error).isEmpty());
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST_F(MailTest, noMailProgramIsReportedAsUnavailable)
{
#if !defined(Q_OS_UNIX) || defined(Q_OS_MACOS)
    GTEST_SKIP() << "the mail program is reached by a mail link here";
#endif
    QTemporaryDir empty;
    // The search path is one empty folder, so the result is the same on machines that do have a
    // mail program.
    setSearchPath(empty.path(), false);
    plat::SystemMailSender sender;
    const plat::MailOutcome outcome = sender.compose(logMail(writeLog()));
    EXPECT_EQ(outcome.status, plat::MailOutcome::Status::Unavailable);
    EXPECT_FALSE(outcome.error.isEmpty());
}

class AlertTest : public PlatformTest {};

TEST_F(AlertTest, pressedButtonIsReportedOnceByItsPositionAndTheBoxGoes)
{
    std::vector<int> pressed;
    // A QPointer turns null once the box is deleted, which lets the test tell a closed box from a
    // deleted one.
    QPointer<plat::AlertBox> box =
        plat::showNativeAlert("Error", "Connection closed unexpectedly", {"OK", "Retry"}, [&](int i) {
            pressed.push_back(i);
            // A handler may open the next box at once.
            plat::showNativeAlert("Error", "again", {"OK"});
        });
    ASSERT_TRUE(box);
    EXPECT_EQ(plat::openAlertBoxes(), QList<plat::AlertBox *>{box.data()});
    ASSERT_EQ(box->buttons().size(), 2);
    box->buttons()[1]->click();
    // Positions count from 1: buttons()[1] is "Retry" and is reported as 2. This leaves 0 free for
    // a box closed without a button.
    EXPECT_EQ(pressed, std::vector<int>{2});
    ASSERT_EQ(plat::openAlertBoxes().size(), 1);
    EXPECT_EQ(plat::openAlertBoxes()[0]->message(), "again");
    box->press(1); // a late second press on the box that went
    EXPECT_EQ(pressed, std::vector<int>{2});
    // Deletion is deferred, so the box could still be used for the late press above. No event loop
    // runs here, so the pending delete has to be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull());
}

TEST_F(AlertTest, dismissedBoxReportsNoButtonAndOutOfRangePressIsIgnored)
{
    std::vector<int> pressed;
    QPointer<plat::AlertBox> box = plat::showNativeAlert("Alert!", "Mail cannot be send.", {}, [&](int i) {
        pressed.push_back(i);
    });
    ASSERT_TRUE(box);
    // An empty label list still gives one "OK" button, so 1 is the only valid position and both
    // presses below are out of range. press(0) must not pass for a dismissal either.
    EXPECT_EQ(box->buttonLabels(), QStringList{"OK"});
    box->press(2);
    box->press(0);
    EXPECT_TRUE(pressed.empty());
    box->close(); // as the window system's close button does
    EXPECT_EQ(pressed, std::vector<int>{0});
    EXPECT_TRUE(plat::openAlertBoxes().isEmpty());
    // The box has already reported 0 on closing, so dismissing it again must add nothing.
    box->dismiss();
    EXPECT_EQ(pressed.size(), 1u);
}

TEST_F(AlertTest, textsAreShownAsWrittenNotAsMarkup)
{
    QPointer<plat::AlertBox> box =
        plat::showNativeAlert("<i>Till</i>", "Reply was <b>bad</b> & late", {"&Retry", "Fish & Chips"});
    ASSERT_TRUE(box);
    // A QLabel left on its default format guesses from the text and would render the <b> tags, so
    // plain text has to be set explicitly.
    EXPECT_EQ(box->messageLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->messageLabel()->text(), "Reply was <b>bad</b> & late");
    EXPECT_EQ(box->windowTitle(), "<i>Till</i>");
    for (QLabel *l : box->findChildren<QLabel *>())
        EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->text().toStdString();
    // "&" in a label is shown, not taken as a keyboard shortcut.
    for (QPushButton *b : box->buttons())
        EXPECT_TRUE(b->shortcut().isEmpty()) << b->text().toStdString();
    box->dismiss();
}

TEST_F(AlertTest, busyIndicatorTurnsOnTheClockOnlyWhileShown)
{
    EXPECT_FALSE(plat::busyIndicatorShown());
    plat::showBusyIndicator();
    // A second call must not start a second timer, and calls are not counted: the single hide
    // below ends both.
    plat::showBusyIndicator();
    EXPECT_TRUE(plat::busyIndicatorShown());
    EXPECT_EQ(clock().activeTimers(), 1);
    plat::hideBusyIndicator();
    EXPECT_FALSE(plat::busyIndicatorShown());
    EXPECT_EQ(clock().activeTimers(), 0);
}

class DeviceTest : public PlatformTest {};

TEST_F(DeviceTest, stageWindowSwitchesBetweenFullScreenAndNormal)
{
    plat::Device &d = plat::device();
    d.setWindowMode(plat::WindowMode::FullScreen);
    EXPECT_EQ(d.windowMode(), plat::WindowMode::FullScreen);
    // Looks at the real window as well as the reported mode, so a mode that is stored but not
    // applied would fail.
    EXPECT_TRUE(plat::stage().view()->isFullScreen());
    d.setWindowMode(plat::WindowMode::Normal);
    EXPECT_EQ(d.windowMode(), plat::WindowMode::Normal);
}

TEST_F(DeviceTest, desktopReportsItselfAndIsHeldLandscape)
{
    const plat::Device &d = plat::device();
    const plat::DeviceInfo info = d.info();
    EXPECT_EQ(info.platformName, plat::platformName());
    EXPECT_FALSE(info.architecture.isEmpty());
    // qVersion() is the Qt library loaded at run time, which can differ from the one compiled
    // against.
    EXPECT_EQ(info.runtimeBuild, QString::fromLatin1(qVersion()));
    EXPECT_TRUE(plat::isLandscape(d.orientation())) << plat::orientationName(d.orientation()).toStdString();
    // The locale must not use the hyphen form, so "en-GB" would fail where "en_GB" passes.
    EXPECT_FALSE(d.localeId().contains('-'));
}
