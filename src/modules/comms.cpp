/*
 * Sends requests to a till over TCP, one connection per request, and resumes the waiting task with
 * the values the reply or failure produces. The public functions build a Request with its wire
 * line and two handlers, then queue it on Globals::TillLink, which starts the next exchange when
 * none is active. An Exchange moves through connecting, password handshake and polling; socket
 * signals fill its buffer, and a repeating timer takes the reply line out of it. Its end is fixed
 * in order: finish() frees the link first, then the handler computes the report, then deliver()
 * resumes the task.
 */
#include "modules/comms.h"

#include "modules/logging.h"
#include "modules/xmlsp.h"
#include "platform/alertbox.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/files.h"

#include <QPointer>
#include <QTcpSocket>
#include <QVariantMap>

#include <algorithm>
#include <deque>
#include <memory>

namespace comms {

namespace {

const QString kModule = QStringLiteral("COMMS");
const QString kLanguageFile = QStringLiteral("PLVLanguage.def");
// Every request allows this many seconds of polls for its reply.
constexpr int kReplySeconds = 15;
// A reply that grows past this without a line end is not a reply.
constexpr qint64 kMaxReplyBytes = 64LL * 1024 * 1024;

QString tag(const char *function)
{
    return logging::tag(kModule, QLatin1String(function));
}

// The setting may be stored as a JSON number or as text. Format 'f' with no decimals keeps a
// numeric password as plain digits: 1234567 gives "1234567", where the default format would give
// "1.23457e+06".
QString passwordSetting()
{
    const QJsonValue v = G.config.value(QStringLiteral("szPassword"));
    return v.isDouble() ? QString::number(v.toDouble(), 'f', 0) : v.toString();
}

// Narrower than QChar::isDigit(), which also accepts the digits of other scripts.
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A text that came from the till, which may quote the password back: every
// run of digits that is the password, and not part of a longer run, shows as
// the mask. A password that is not all digits is masked wherever it occurs.
QString maskedReply(const QString &text)
{
    const QString password = passwordSetting();
    if (password.isEmpty())
        return text;
    // Plain replacement will do for a password with other characters in it; an all-digit one needs
    // the run-by-run comparison below, or it would also be masked inside longer numbers.
    if (!std::all_of(password.begin(), password.end(), isAsciiDigit))
        return QString(text).replace(password, logging::kMasked);
    QString out;
    out.reserve(text.size());
    // With the password 1234, the text "1234 of 12345" has the runs "1234" and "12345": the first
    // is masked, the second is copied unchanged because the whole run must match.
    for (qsizetype i = 0; i < text.size();) {
        qsizetype end = i;
        while (end < text.size() && isAsciiDigit(text[end]))
            ++end;
        // No digit at this position: one character is copied and i moves on, so each pass advances
        // by at least one.
        if (end == i) {
            out += text[i++];
            continue;
        }
        const QStringView run = QStringView(text).mid(i, end - i);
        if (run == password)
            out += logging::kMasked;
        else
            out += run;
        i = end;
    }
    return out;
}

// A time or a rate of the till link; one that is not above 0 counts as its
// built-in value.
double positiveSetting(const QString &key)
{
    // The comparison is written so that zero, a negative number and NaN all fall through to the
    // built-in value.
    const double v = G.config.number(key);
    return v > 0 ? v : settings::builtIn(key).toDouble();
}

// Resumes the waiting task with its report. A task that is not waiting any
// more cannot take it; that is logged rather than lost without a trace.
void deliver(const plat::Task &waiter, const QVariantList &values, const QString &name)
{
    // A request may carry no task at all; its report is then dropped without a warning.
    if (!waiter.isValid())
        return;
    if (!waiter.resume(values))
        lprint(QStringLiteral("WARNING: no task was waiting for the report of ") + name);
}

// The text of the first top-level FAILEDERROR that has one, masked.
std::optional<QString> refusalText(const xml::XmlNode &root)
{
    // No FAILEDERROR at all gives nullopt, which callers turn into their own text; one or more
    // that are all empty give "Unknown Error".
    if (!root.child(QStringLiteral("FAILEDERROR")))
        return std::nullopt;
    for (xml::XmlNode *n : root.childList(QStringLiteral("FAILEDERROR")))
        if (n->value() && !n->value()->isEmpty())
            return maskedReply(*n->value());
    return QStringLiteral("Unknown Error");
}

// Turns a malformed line into null plus a log entry, so callers test one pointer instead of
// catching. The `what` text names the line in the log.
std::shared_ptr<xml::XmlNode> parseOrNull(const xml::XmlParser &parser, const QByteArray &line, const char *what)
{
    try {
        return parser.ParseXmlText(QString::fromUtf8(line));
    } catch (const xml::XmlError &e) {
        lprint(QStringLiteral("ERROR: ") + QLatin1String(what) + QStringLiteral(" is not well-formed: ")
               + maskedReply(QString::fromUtf8(e.what())));
        return nullptr;
    }
}

// The root node stands above the top-level elements, so this is the first of those, or null for
// none. The pointer belongs to the tree: the caller must hold on to the root while using it.
const xml::XmlNode *firstElement(const xml::XmlNode &root)
{
    return root.children().empty() ? nullptr : root.children().front().get();
}

// The form in which a failed program-data request hands its entry back to the waiting task, next
// to the error text.
QVariantMap entryMap(const ProgramDataFile &entry)
{
    return {{QStringLiteral("fileName"), entry.fileName},
            {QStringLiteral("fileNum"), entry.fileNum},
            {QStringLiteral("name"), entry.name}};
}

} // namespace

// One request on its own connection: connecting, the handshake, the send
// and the reply poll, then one report. Every path ends in finish().
class Exchange : public QObject {
public:
    explicit Exchange(Request r) : m_request(std::move(r)), m_parser(xml::newParser()) {}
    // The socket is a child of this object, but leaving it to the QObject base would delete it
    // after the members are gone. Disconnecting first keeps signals sent during its destruction
    // from reaching the handlers.
    ~Exchange() override
    {
        stopTimers();
        if (m_socket) {
            m_socket->disconnect(this);
            delete m_socket;
        }
    }

    void start();
    Stage stage() const { return m_stage; }
    int polls() const { return m_polls; }
    // Counts what is still in the buffer; a line that takeLine() has removed is no longer
    // included.
    qint64 received() const { return m_buffer.size(); }

private:
    // Decides how fail() reports: Connection resumes the task from a short timer without an alert,
    // Poll shows an alert and then resumes it directly.
    enum class Failure { Connection, Poll };

    void onConnected();
    void onReadyRead();
    void onSocketError(QAbstractSocket::SocketError error);
    void onHandshakeLine(const QByteArray &line);
    void sendRequest();
    void poll();
    void answer(const QByteArray &line);
    void fail(Failure kind, const QString &text);
    void finish();
    void stopTimers();
    std::optional<QByteArray> takeLine();

    Request m_request;
    std::unique_ptr<xml::XmlParser> m_parser;
    Stage m_stage = Stage::Idle;
    // Set once by finish(). The handlers check it first, so a late signal or a second failure
    // cannot produce another report.
    bool m_finished = false;
    QTcpSocket *m_socket = nullptr;
    QByteArray m_buffer;
    // Why the connection ended, empty while nothing has gone wrong. The exact text "closed" is a
    // marker that onSocketError() and poll() compare against, so it must stay the same in all
    // places.
    QString m_readError;
    int m_polls = 0;
    int m_pollLimit = 0;
    // Both times are in milliseconds; start() replaces these defaults from the settings.
    int m_shortMs = 4500;
    int m_sendMs = 8000;
    // For all four timers 0 means not running.
    plat::TimerId m_connectTimer = 0;
    plat::TimerId m_handshakeTimer = 0;
    plat::TimerId m_sendTimer = 0;
    plat::TimerId m_pollTimer = 0;
};

} // namespace comms

// The link's queue. Finished exchanges are handed to the event loop for
// deletion, since they finish inside their own socket's signals.
struct Globals::TillLink {
    std::deque<std::unique_ptr<comms::Exchange>> waiting;
    std::unique_ptr<comms::Exchange> active;
    // Not 0 while a start is already scheduled, so several requests queued in a row set only one
    // timer.
    plat::TimerId startTimer = 0;

    void enqueue(std::unique_ptr<comms::Exchange> e)
    {
        waiting.push_back(std::move(e));
        startSoon();
    }
    void retire(comms::Exchange *e)
    {
        // The exchange is still on the call stack here, so ownership is released and deletion
        // deferred. Clearing `active` also lets startSoon() schedule the next one.
        if (active.get() == e)
            active.release()->deleteLater();
        startSoon();
    }
    // The next request starts from the clock, never inside the call that
    // queued it or the signal that ended the one before.
    void startSoon()
    {
        if (active || waiting.empty() || startTimer)
            return;
        // The callback looks the link up again through G instead of capturing `this`, and does
        // nothing if it has gone by then.
        startTimer = plat::clock().once(0, [](plat::TimerId) {
            if (!G.tillLink)
                return;
            Globals::TillLink &link = *G.tillLink;
            // Must be cleared before start(): an exchange that fails at once, for example on a bad
            // port, calls retire() from inside it, and startSoon() would refuse to schedule the
            // next while this is set.
            link.startTimer = 0;
            if (link.active || link.waiting.empty())
                return;
            // Made active before it is started, because retire() recognises a finished exchange by
            // comparing it with `active`.
            link.active = std::move(link.waiting.front());
            link.waiting.pop_front();
            link.active->start();
        });
    }
    ~TillLink()
    {
        if (startTimer)
            plat::clock().cancel(startTimer);
    }
};

namespace comms {
namespace {

// Creates the link on first use. Code that merely wants to look at it tests G.tillLink instead.
Globals::TillLink &link()
{
    if (!G.tillLink)
        G.tillLink = std::make_shared<Globals::TillLink>();
    return *G.tillLink;
}

} // namespace

// Reads the settings afresh for each request, so a change applies from the next exchange on, then
// opens the socket. The rest happens in the signal handlers and timers.
void Exchange::start()
{
    m_stage = Stage::Connecting;
    const QString host = G.config.text(QStringLiteral("szTillIPAddress")).trimmed();
    const QJsonValue portValue = G.config.value(QStringLiteral("port"));
    // The port may be a JSON number or text. Text that is not a number, or a number with a
    // fraction, becomes 0 and is refused by the range check below.
    const int port = portValue.isDouble() ? portValue.toInt() : portValue.toString().toInt();
    m_shortMs = int(positiveSetting(QStringLiteral("nShortTimeout")) * 1000);
    m_sendMs = int(positiveSetting(QStringLiteral("nGetDataTimeout")) * 1000);
    // Polls per second of waiting; a multiplier that is not above 0 follows
    // the poll interval.
    const double interval = positiveSetting(QStringLiteral("receiveTimerInterval"));
    const double multiplier = G.config.number(QStringLiteral("receiveTimerMultiplier"));
    // With a 100 ms interval and no multiplier this is 15 * (1000 / 100) = 150 polls; poll() gives
    // up when its count exceeds that, on the 151st.
    m_pollLimit = int(kReplySeconds * (multiplier > 0 ? multiplier : 1000 / interval));

    lprint(tag("connectToTill"), QStringLiteral("Connecting to till:  %1 on port %2").arg(host).arg(port));
    // Checked before the cast to quint16, which would wrap a larger number to a different port. No
    // socket exists yet, which finish() allows for.
    if (port <= 0 || port > 65535) {
        fail(Failure::Connection, QStringLiteral("Invalid till port %1").arg(port));
        return;
    }
    m_socket = new QTcpSocket(this);
    connect(m_socket, &QTcpSocket::connected, this, [this] { plat::runGuarded("till link", [this] { onConnected(); }); });
    connect(m_socket, &QTcpSocket::readyRead, this, [this] { plat::runGuarded("till link", [this] { onReadyRead(); }); });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        plat::runGuarded("till link", [this, e] { onSocketError(e); });
    });
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        // Keeps a more exact reason if one is already recorded. This alone does not fail the
        // request: a reply that arrived before the close is still in the buffer for poll() to
        // take.
        if (m_readError.isEmpty())
            m_readError = QStringLiteral("closed");
    });
    connect(m_socket, &QTcpSocket::bytesWritten, this, [this] {
        // The send timeout ends when the last byte has left Qt's buffer. The signal also comes for
        // the handshake lines, when no send timer is running yet.
        if (m_sendTimer && m_socket->bytesToWrite() == 0) {
            plat::clock().cancel(m_sendTimer);
            m_sendTimer = 0;
        }
    });
    // The QPointer becomes null if the exchange is deleted first, so a late callback does nothing.
    m_connectTimer = plat::clock().once(m_shortMs, [self = QPointer<Exchange>(this)](plat::TimerId) {
        if (self)
            self->fail(Failure::Connection, QStringLiteral("Timeout Connecting to Till"));
    });
    // The socket may report a failure from inside this call; nothing may
    // follow it here.
    m_socket->connectToHost(host, quint16(port));
}

void Exchange::onConnected()
{
    if (m_stage != Stage::Connecting)
        return;
    plat::clock().cancel(m_connectTimer);
    m_connectTimer = 0;
    const double protocol = positiveSetting(QStringLiteral("nProtocolInUse"));
    // One decimal is always written, so a setting of 2 goes out as "2.0".
    m_socket->write("<DEVICEINFO><PROTOCOLVERSION>" + QByteArray::number(protocol, 'f', 1)
                    + "</PROTOCOLVERSION></DEVICEINFO>\r\n");
    const QString password = passwordSetting();
    if (password.isEmpty()) {
        fail(Failure::Connection, QStringLiteral("No Password Set"));
        return;
    }
    m_socket->write("<SETPASSWORD>" + xml::XmlParser().ToXmlString(password).toUtf8()
                    + "</SETPASSWORD>\r\n");
    // The log shows the mask in place of the password that was just written.
    lprint(tag("connectToTill"), QStringLiteral("<SETPASSWORD>") + logging::kMasked + QStringLiteral("</SETPASSWORD>"));
    m_stage = Stage::Handshake;
    m_handshakeTimer = plat::clock().once(m_shortMs, [self = QPointer<Exchange>(this)](plat::TimerId) {
        if (self)
            self->fail(Failure::Connection, QStringLiteral("Timeout setting password"));
    });
}

// Takes one complete line out of the buffer and leaves the rest. "<A/>\r\n<B" yields "<A/>" and
// keeps "<B"; an unfinished line yields nullopt, while a bare line end yields an empty line, which
// counts as an answer.
std::optional<QByteArray> Exchange::takeLine()
{
    const qsizetype end = m_buffer.indexOf('\n');
    if (end < 0)
        return std::nullopt;
    QByteArray line = m_buffer.left(end);
    m_buffer.remove(0, end + 1);
    line.replace("\r", "");
    return line;
}

void Exchange::onReadyRead()
{
    if (m_finished)
        return;
    m_buffer += m_socket->readAll();
    // A long reply that already contains its line end is accepted; the limit stops a buffer that
    // keeps growing without one.
    if (m_buffer.size() > kMaxReplyBytes && !m_buffer.contains('\n')) {
        fail(m_stage == Stage::Polling ? Failure::Poll : Failure::Connection, QStringLiteral("Reply too long"));
        return;
    }
    // While polling, bytes are just collected here; poll() takes the line, so a reply is handled
    // at a timer tick and not inside the socket's signal.
    if (m_stage == Stage::Handshake) {
        if (std::optional<QByteArray> line = takeLine())
            onHandshakeLine(*line);
    }
}

void Exchange::onSocketError(QAbstractSocket::SocketError error)
{
    if (m_finished)
        return;
    const QString text = error == QAbstractSocket::RemoteHostClosedError ? QStringLiteral("closed")
                         : error == QAbstractSocket::SocketTimeoutError ? QStringLiteral("timeout")
                                                                        : m_socket->errorString();
    // Before the request is sent, an error ends the exchange at once. While polling it is only
    // recorded, since the reply may already be in the buffer.
    switch (m_stage) {
    case Stage::Connecting:
        fail(Failure::Connection,
             error == QAbstractSocket::SocketTimeoutError ? QStringLiteral("Timeout Connecting to Till") : text);
        break;
    case Stage::Handshake:
        fail(Failure::Connection, text);
        break;
    case Stage::Polling:
        // The poll reports it, after taking whatever arrived before it.
        if (m_readError.isEmpty() || m_readError == QStringLiteral("closed"))
            m_readError = text;
        break;
    case Stage::Idle:
        break;
    }
}

// Judges the till's answer to the password. A RESPONSE element lets the request go out; a refusal,
// another element or a malformed line ends the exchange before the request is sent.
void Exchange::onHandshakeLine(const QByteArray &line)
{
    plat::clock().cancel(m_handshakeTimer);
    m_handshakeTimer = 0;
    std::shared_ptr<xml::XmlNode> root = parseOrNull(*m_parser, line, "The till's answer to the password");
    if (root && root->child(QStringLiteral("RESPONSE"))) {
        sendRequest();
        return;
    }
    fail(Failure::Connection, root ? refusalText(*root).value_or(QStringLiteral("Unknown Error"))
                                   : QStringLiteral("Unknown Error"));
}

void Exchange::sendRequest()
{
    // Set before the write, so that from here on onReadyRead() leaves incoming lines to poll() and
    // failures count as Poll.
    m_stage = Stage::Polling;
    m_polls = 0;
    m_socket->write(m_request.line);
    m_sendTimer = plat::clock().once(m_sendMs, [self = QPointer<Exchange>(this)](plat::TimerId) {
        // Expiry matters only if part of the request is still unsent; waiting for the reply is
        // bounded by the poll limit instead.
        if (self && self->m_socket->bytesToWrite() > 0)
            self->fail(Failure::Poll, QStringLiteral("Timeout communicating with till"));
    });
    const int interval = int(positiveSetting(QStringLiteral("receiveTimerInterval")));
    m_pollTimer = plat::clock().repeat(interval, [self = QPointer<Exchange>(this)](plat::TimerId) {
        if (self)
            self->poll();
    });
}

void Exchange::poll()
{
    if (m_finished)
        return;
    logging::enterFunction(QStringLiteral("getData"), kModule);
    ++m_polls;
    // The order of the tests matters: a complete line wins over both the poll limit and a closed
    // connection, so a till that answers and hangs up at once still gets its reply delivered.
    if (std::optional<QByteArray> line = takeLine()) {
        answer(*line);
    } else if (m_polls > m_pollLimit) {
        fail(Failure::Poll, QStringLiteral("Timeout communicating with till"));
    } else if (!m_readError.isEmpty()) {
        fail(Failure::Poll, m_readError == QStringLiteral("closed") ? QStringLiteral("Connection closed unexpectedly")
                                                                     : m_readError);
    }
    logging::exitFunction(QStringLiteral("getData"), kModule);
}

void Exchange::answer(const QByteArray &line)
{
    // Copied because finish() hands this exchange over for deletion, while the handlers and the
    // waiter are needed afterwards.
    Request r = m_request;
    finish();
    QVariantList values;
    // An exception from the reply handler becomes an ordinary failure report, so the task is still
    // resumed. deliver() stays outside the try, so an error in the resumed task is not mistaken
    // for a bad reply.
    try {
        values = r.onReply(line);
    } catch (const std::exception &e) {
        values = r.onFailure(maskedReply(QString::fromUtf8(e.what())));
    }
    deliver(r.waiter, values, r.name);
}

void Exchange::fail(Failure kind, const QString &text)
{
    // The first failure wins; later ones for the same exchange are ignored.
    if (m_finished)
        return;
    Request r = m_request;
    finish();
    lprint(QStringLiteral("ERROR: ") + r.name + QStringLiteral(": ") + text);
    if (kind == Failure::Connection) {
        // The caller may still be on its way to its wait.
        plat::clock().once(1, [r, text](plat::TimerId) { deliver(r.waiter, r.onFailure(text), r.name); });
        return;
    }
    plat::showNativeAlert(QStringLiteral("Error"), text, {QStringLiteral("OK")});
    deliver(r.waiter, r.onFailure(text), r.name);
}

// Resetting each id to 0 makes a second call harmless: finish() calls this, and the destructor
// calls it again.
void Exchange::stopTimers()
{
    for (plat::TimerId *t : {&m_connectTimer, &m_handshakeTimer, &m_sendTimer, &m_pollTimer}) {
        if (*t)
            plat::clock().cancel(*t);
        *t = 0;
    }
}

// Closes the connection and leaves the queue. The report comes after this,
// so a task that makes its next request from the report finds the link free.
void Exchange::finish()
{
    m_finished = true;
    stopTimers();
    if (m_socket) {
        // Disconnected before abort(), whose own signals would otherwise come back into this
        // object.
        m_socket->disconnect(this);
        // abort() discards unsent data, so whatever is still queued is given one last chance to go
        // out.
        m_socket->flush();
        m_socket->abort();
    }
    if (G.tillLink)
        G.tillLink->retire(this);
}

namespace {

// Escaping runs before the line end is added, which leaves "\r\n" as the only raw control
// characters in the line.
QByteArray requestLine(const QString &text)
{
    return escapeControls(text).toUtf8() + "\r\n";
}

QString xmlText(const QString &text)
{
    return xml::XmlParser().ToXmlString(text);
}

// For calls that need no exchange: the delay lets the caller reach its wait before the report
// arrives.
void reportLater(const plat::Task &waiter, const QVariantList &values, const QString &name)
{
    plat::clock().once(1, [waiter, values, name](plat::TimerId) { deliver(waiter, values, name); });
}

} // namespace

QString escapeControls(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        // A line feed becomes "&#x000A;" and DEL becomes "&#x007F;". An ampersand already in the
        // text is left alone, so references made earlier by xmlText() survive.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            out += QStringLiteral("&#x") + QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'))
                   + QLatin1Char(';');
        else
            out += c;
    }
    return out;
}

QByteArray programDataRequest(const QString &fileNum)
{
    return requestLine(QStringLiteral("<GETPROGRAMDATA file=\"") + xmlText(fileNum) + QStringLiteral("\" />"));
}

QByteArray languageRequest()
{
    return loadConfigRequest(kLanguageFile);
}

// The document's own final carriage return is taken off first, or it would be escaped too; the raw
// one is then put back. Only one is removed: "A\r\r" goes out as "A&#x000D;" plus "\r". The
// document does not pass through xmlText(), so its markup is sent as it is.
QByteArray printRequest(const QString &document)
{
    QString body = document;
    if (body.endsWith(QLatin1Char('\r')))
        body.chop(1);
    return escapeControls(body).toUtf8() + "\r";
}

// The data is inserted without xmlText(), since base64 has no markup characters; the caller must
// pass text that is already encoded.
QByteArray saveConfigRequest(const QString &fileName, const QByteArray &base64)
{
    return requestLine(QStringLiteral("<SAVECONFIG><FILENAME>") + xmlText(fileName) + QStringLiteral("</FILENAME><DATA>")
                       + QString::fromLatin1(base64) + QStringLiteral("</DATA></SAVECONFIG>"));
}

QByteArray loadConfigRequest(const QString &fileName)
{
    return requestLine(QStringLiteral("<LOADCONFIG><FILENAME>") + xmlText(fileName)
                       + QStringLiteral("</FILENAME></LOADCONFIG>"));
}

void request(Request r)
{
    link().enqueue(std::make_unique<Exchange>(std::move(r)));
}

void GetProgramDataFromTill(bool fromFile, const ProgramDataFile &entry, plat::Task waiter)
{
    lprint(tag("GetProgramDataFromTill") + QStringLiteral("Getting: File ") + entry.fileNum + QStringLiteral(" - ")
           + entry.name);
    if (fromFile || entry.fromFileInstead) {
        lprint(tag("GetProgramDataFromTill") + QStringLiteral("Keeping the cached ") + entry.fileName);
        reportLater(waiter, {}, QStringLiteral("GetProgramDataFromTill"));
        return;
    }
    // Captured by value together with the entry, because the handlers run long after this function
    // has returned.
    const QVariantMap map = entryMap(entry);
    Request r;
    r.name = QStringLiteral("GetProgramDataFromTill");
    r.line = programDataRequest(entry.fileNum);
    r.waiter = std::move(waiter);
    r.onFailure = [map](const QString &error) { return QVariantList{error, map}; };
    r.onReply = [entry, map](const QByteArray &reply) -> QVariantList {
        // An explicit refusal is not program data: the cached copy stays.
        if (std::shared_ptr<xml::XmlNode> root = parseOrNull(xml::XmlParser(), reply, "The program-data reply")) {
            const xml::XmlNode *first = firstElement(*root);
            // Only a refusal as the first element blocks the write. Other replies are stored byte
            // for byte as received, without the line end that takeLine() removed.
            if (first && first->name() == QStringLiteral("FAILEDERROR")) {
                const QString text = refusalText(*root).value_or(QStringLiteral("Unknown Error"));
                lprint(QStringLiteral("ERROR: the till refused file ") + entry.fileNum + QStringLiteral(": ") + text);
                return {text, map};
            }
        }
        // Written on the file writer's thread; a reader meanwhile gets the
        // new bytes, and a failed write is logged.
        plat::writeFileLater(plat::pathFor(entry.fileName, plat::Dir::Caches), reply);
        return {};
    };
    request(std::move(r));
}

void importLanguage(bool fromFile, plat::Task waiter)
{
    if (fromFile) {
        reportLater(waiter, {true}, QStringLiteral("importLanguage"));
        return;
    }
    Request r;
    r.name = QStringLiteral("importLanguage");
    r.line = languageRequest();
    r.waiter = std::move(waiter);
    r.onFailure = [](const QString &error) { return QVariantList{error}; };
    r.onReply = [](const QByteArray &reply) -> QVariantList {
        std::shared_ptr<xml::XmlNode> root = parseOrNull(xml::XmlParser(), reply, "The language reply");
        const xml::XmlNode *first = root ? firstElement(*root) : nullptr;
        // Replies without a usable DATA element leave the existing language file untouched and
        // still report true, so the waiting task carries on with what it has.
        if (!first || first->name() != QStringLiteral("CONFIG") || !first->child(QStringLiteral("DATA"))) {
            lprint(tag("importLanguage") + QStringLiteral("The till sent no language file"));
            return {true};
        }
        // If there are several DATA elements the last one counts. The list cannot be empty, as the
        // test above found at least one.
        const std::optional<QString> data = first->childList(QStringLiteral("DATA")).back()->value();
        if (!data || data->isEmpty()) {
            lprint(tag("importLanguage") + QStringLiteral("The till sent no language file"));
            return {true};
        }
        plat::writeFileLater(plat::pathFor(kLanguageFile, plat::Dir::Documents), plat::base64Decode(data->toLatin1()));
        return {true};
    };
    request(std::move(r));
}

void printTicket(const QString &document, plat::Task waiter)
{
    Request r;
    r.name = QStringLiteral("printTicket");
    r.line = printRequest(document);
    r.waiter = std::move(waiter);
    r.onFailure = [](const QString &error) { return QVariantList{error}; };
    r.onReply = [](const QByteArray &reply) -> QVariantList {
        std::shared_ptr<xml::XmlNode> root = parseOrNull(xml::XmlParser(), reply, "The till's answer to a print job");
        // Accepts RESPONSE anywhere among the top-level elements, whereas exportSettings()
        // requires it to be the first.
        if (root && root->child(QStringLiteral("RESPONSE")))
            return {true, QString()};
        const QString text = root ? refusalText(*root).value_or(QStringLiteral("Unknown Error"))
                                  : QStringLiteral("Unknown Error");
        lprint(QStringLiteral("ERROR: the till refused a print job: ") + text);
        return {text};
    };
    request(std::move(r));
}

void exportSettings(const QString &fileName, const QByteArray &base64, plat::Task waiter)
{
    Request r;
    r.name = QStringLiteral("exportSettings");
    r.line = saveConfigRequest(fileName, base64);
    r.waiter = std::move(waiter);
    r.onFailure = [](const QString &error) { return QVariantList{false, error}; };
    // Only a RESPONSE says the file is stored; a refusal, or a line that is
    // neither, leaves it unsaved.
    r.onReply = [fileName](const QByteArray &reply) -> QVariantList {
        std::shared_ptr<xml::XmlNode> root = parseOrNull(xml::XmlParser(), reply, "The till's answer to a file");
        const xml::XmlNode *first = root ? firstElement(*root) : nullptr;
        if (first && first->name() == QStringLiteral("RESPONSE"))
            return {true, QString()};
        if (first && first->name() == QStringLiteral("FAILEDERROR")) {
            const QString text = refusalText(*root).value_or(QStringLiteral("Unknown Error"));
            lprint(QStringLiteral("ERROR: the till refused ") + fileName + QStringLiteral(": ") + text);
            return {false, text};
        }
        // Logs at most the first 200 bytes of the odd reply, masked in case it quotes the
        // password.
        lprint(QStringLiteral("ERROR: the till's answer to ") + fileName
               + QStringLiteral(" is neither RESPONSE nor FAILEDERROR: ") + maskedReply(QString::fromUtf8(reply.left(200))));
        return {false, QStringLiteral("unexpected reply")};
    };
    request(std::move(r));
}

void importSettings(const QString &fileName, plat::Task waiter)
{
    Request r;
    r.name = QStringLiteral("importSettings");
    r.line = loadConfigRequest(fileName);
    lprint(QStringLiteral("importFileName"), fileName);
    lprint(QStringLiteral("Sending... "), QString::fromUtf8(r.line).trimmed());
    r.waiter = std::move(waiter);
    r.onFailure = [](const QString &error) { return QVariantList{false, error}; };
    // The reply is passed on unparsed, so true here means that a line arrived and not that the
    // till sent the file.
    r.onReply = [](const QByteArray &reply) -> QVariantList { return {true, QString(), reply}; };
    request(std::move(r));
}

LinkStatus linkStatus()
{
    // Reads the link without creating it; the defaults describe a link that was never used.
    // Between two exchanges the stage is Idle although requests may be waiting.
    LinkStatus s;
    if (!G.tillLink)
        return s;
    s.waiting = int(G.tillLink->waiting.size());
    if (const Exchange *e = G.tillLink->active.get()) {
        s.stage = e->stage();
        s.polls = e->polls();
        s.received = e->received();
    }
    return s;
}

} // namespace comms
