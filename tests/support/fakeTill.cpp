/*
 * Plays the till's end of the request socket. accept() gives each connection a Client, holding its
 * socket and unread bytes, and a Session, holding what tests look at afterwards. onData() cuts the
 * incoming bytes into lines and onLine() answers the password or passes a request on: answerFor()
 * works out the answer, then respond() decides how much of it goes out and when. The modes are
 * read as each line comes in, so a test can change them between two requests.
 */
#include "fakeTill.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace plvtest {

namespace {

// Gives an empty string when either marker is missing, which the callers here treat like an empty
// element.
QString between(const QByteArray &line, const char *open, const char *close)
{
    const QString text = QString::fromUtf8(line);
    const qsizetype a = text.indexOf(QLatin1String(open));
    if (a < 0)
        return {};
    const qsizetype from = a + qsizetype(qstrlen(open));
    const qsizetype b = text.indexOf(QLatin1String(close), from);
    return b < 0 ? QString() : text.mid(from, b - from);
}

// Enough of XML's references for the names and numbers a display sends.
QString decodeReferences(QString text)
{
    static const QRegularExpression ref(QStringLiteral("&#x([0-9A-Fa-f]+);"));
    QString out;
    qsizetype last = 0;
    for (auto it = ref.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Copies the plain text since the last reference: "A&#x42;C" gives "A", then "B", and the
        // tail "C" follows after the loop.
        out += text.mid(last, m.capturedStart() - last);
        out += QChar(char16_t(m.captured(1).toUInt(nullptr, 16)));
        last = m.capturedEnd();
    }
    out += text.mid(last);
    out.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    out.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    out.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    // The ampersand comes last, so that "&amp;lt;" ends as the text "&lt;" and is not decoded a
    // second time into "<".
    out.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return out;
}

QByteArray escapeXml(const QString &text)
{
    QString t = text;
    // The ampersand goes first; later it would also hit the ones just written and turn "&lt;" into
    // "&amp;lt;".
    t.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    t.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    t.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return t.toUtf8();
}

QByteArray refusal(const QString &text)
{
    return "<FAILEDERROR>" + escapeXml(text) + "</FAILEDERROR>\r\n";
}

} // namespace

FakeTill::FakeTill(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &FakeTill::accept);
}

FakeTill::~FakeTill()
{
    for (Client *c : m_clients) {
        if (c->socket) {
            // abort() can emit disconnected at once, so the handlers are cut off first; otherwise
            // they would run on records being torn down here.
            c->socket->disconnect(this);
            c->socket->abort();
        }
        delete c;
    }
}

// With port 0 the system picks a free port, which port() then reports.
bool FakeTill::listen(quint16 port, const QHostAddress &address)
{
    if (!m_server->listen(address, port)) {
        log(QStringLiteral("cannot listen: ") + m_server->errorString());
        return false;
    }
    log(QStringLiteral("listening on %1:%2").arg(address.toString()).arg(m_server->serverPort()));
    return true;
}

quint16 FakeTill::port() const
{
    return m_server->serverPort();
}

// Stops new connections only; those already accepted stay open.
void FakeTill::close()
{
    m_server->close();
}

// Grouped by connection in the order they were accepted, so requests of two connections are not in
// order of arrival.
QList<QByteArray> FakeTill::requests() const
{
    QList<QByteArray> all;
    for (const Session &s : m_sessions)
        all += s.requests;
    return all;
}

void FakeTill::log(const QString &text)
{
    if (onLog)
        onLog(text);
}

void FakeTill::accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        auto *c = new Client;
        c->socket = socket;
        // Taken before the append, so it is the index of the new session, 0 for the first. An
        // index stays valid when the list grows, where a pointer into it might not.
        c->session = int(m_sessions.size());
        m_sessions.append(Session{});
        m_clients.append(c);
        // The server owns the sockets it hands out; this makes the till the owner instead.
        socket->setParent(this);
        log(QStringLiteral("connection %1 from %2").arg(c->session).arg(socket->peerAddress().toString()));
        connect(socket, &QTcpSocket::readyRead, this, [this, c] { onData(c); });
        // A client's record stays until the till goes, since a close can
        // come from inside the handling of one of its lines.
        connect(socket, &QTcpSocket::disconnected, this, [this, c] {
            if (c->closed)
                return;
            c->closed = true;
            // An answer still held can no longer be sent, so held() stops counting it.
            c->holding = false;
            m_sessions[c->session].ended = true;
            log(QStringLiteral("connection %1 ended").arg(c->session));
            // The signal can come from inside a call on this very socket, so its deletion waits
            // for the event loop.
            if (c->socket)
                c->socket->deleteLater();
        });
    }
}

void FakeTill::onData(Client *c)
{
    if (!c->socket || c->closed)
        return;
    c->in += c->socket->readAll();
    for (;;) {
        const qsizetype lf = c->in.indexOf('\n');
        const qsizetype cr = c->in.indexOf('\r');
        // Takes whichever line end comes first, or the only one present. "ab" CR LF is cut at the
        // CR, and the LF then leaves an empty line that is skipped below. A line without its end
        // stays in the buffer until more data comes.
        qsizetype end = lf < 0 ? cr : cr < 0 ? lf : qMin(lf, cr);
        if (end < 0)
            return;
        const QByteArray line = c->in.left(end);
        c->in.remove(0, end + 1);
        if (!line.isEmpty())
            onLine(c, line);
        // Handling the line may have closed the connection; lines still in the buffer are then
        // left unanswered.
        if (!c->socket || c->closed)
            return;
    }
}

void FakeTill::onLine(Client *c, const QByteArray &line)
{
    Session &s = m_sessions[c->session];
    ++c->lines;
    if (line.startsWith("<DEVICEINFO")) {
        s.protocolVersion = between(line, "<PROTOCOLVERSION>", "</PROTOCOLVERSION>");
        log(QStringLiteral("device, protocol ") + s.protocolVersion);
        return;
    }
    // Only the first password line of a connection is a handshake; a later one is recorded and
    // answered as a request.
    if (!s.passwordSeen && line.startsWith("<SETPASSWORD")) {
        s.passwordSeen = true;
        s.password = decodeReferences(between(line, "<SETPASSWORD>", "</SETPASSWORD>"));
        log(QStringLiteral("password line"));
        switch (m_handshake) {
        case Handshake::Accept:
            // With no password set, whatever the display sends is accepted.
            if (!m_password.isEmpty() && s.password != m_password)
                c->socket->write(refusal(QStringLiteral("Invalid Password")));
            else
                c->socket->write("<RESPONSE><MESSAGE>Password accepted</MESSAGE></RESPONSE>\r\n");
            break;
        case Handshake::Refuse:
            c->socket->write(refusal(m_refusal));
            break;
        case Handshake::RefuseWithoutText:
            c->socket->write("<FAILEDERROR></FAILEDERROR>\r\n");
            break;
        case Handshake::Raw:
            c->socket->write(m_handshakeLine);
            break;
        case Handshake::Silent:
            break;
        case Handshake::Close:
            c->socket->disconnectFromHost();
            break;
        }
        return;
    }
    s.requests.append(line);
    log(QStringLiteral("request: ") + QString::fromUtf8(line.left(200)));
    // The answer is worked out in every reply mode, so a SAVECONFIG is stored and a print job kept
    // even when the reply is a refusal or silence.
    respond(c, answerFor(line));
}

QByteArray FakeTill::answerFor(const QByteArray &line)
{
    // Tests for null, not empty, so an empty but non-null array counts as a reply. A raw reply
    // also skips the storing and the keeping of print jobs below.
    if (!m_rawReply.isNull())
        return m_rawReply;
    const QDir folder(m_folder);
    if (line.startsWith("<GETPROGRAMDATA")) {
        static const QRegularExpression fileNum(QStringLiteral("file=\"([^\"]*)\""));
        const QString num = decodeReferences(fileNum.match(QString::fromUtf8(line)).captured(1));
        // Keeps only the last part of the path: "a/5" is served from "5.xml" in the folder.
        QFile f(folder.filePath(QFileInfo(num + QStringLiteral(".xml")).fileName()));
        // An empty folder name would make QDir mean the working directory, hence the separate
        // check.
        if (m_folder.isEmpty() || !f.open(QIODevice::ReadOnly))
            return refusal(QStringLiteral("File %1 not found").arg(num));
        QByteArray data = f.readAll();
        // The display gets the answer as one line, so line breaks inside the file must go.
        data.replace("\r", "").replace("\n", "");
        return data + "\r\n";
    }
    if (line.startsWith("<LOADCONFIG")) {
        const QString name = QFileInfo(decodeReferences(between(line, "<FILENAME>", "</FILENAME>"))).fileName();
        QFile f(folder.filePath(name));
        if (m_folder.isEmpty() || name.isEmpty() || !f.open(QIODevice::ReadOnly))
            return refusal(QStringLiteral("File not found"));
        // Base64 without line breaks carries the file's bytes unchanged within one line.
        return "<CONFIG><FILENAME>" + escapeXml(name) + "</FILENAME><DATA>" + f.readAll().toBase64()
               + "</DATA></CONFIG>\r\n";
    }
    if (line.startsWith("<SAVECONFIG")) {
        const QString name = QFileInfo(decodeReferences(between(line, "<FILENAME>", "</FILENAME>"))).fileName();
        const QByteArray data = QByteArray::fromBase64(between(line, "<DATA>", "</DATA>").toLatin1());
        QFile f(folder.filePath(name));
        if (m_folder.isEmpty() || name.isEmpty() || !f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return refusal(QStringLiteral("Cannot store ") + name);
        f.write(data);
        log(QStringLiteral("stored %1 (%2 bytes)").arg(name).arg(data.size()));
        return "<RESPONSE><MESSAGE>Saved</MESSAGE></RESPONSE>\r\n";
    }
    if (line.startsWith("<PRINTING")) {
        m_printJobs.append(line);
        log(QStringLiteral("print job:\n") + decodeReferences(between(line, "<DATA>", "</DATA>")));
        return "<RESPONSE></RESPONSE>\r\n";
    }
    return refusal(QStringLiteral("Unknown request"));
}

void FakeTill::respond(Client *c, const QByteArray &answer)
{
    QTcpSocket *socket = c->socket;
    switch (m_reply) {
    case Reply::Answer:
        socket->write(answer);
        break;
    case Reply::Refuse:
        socket->write(refusal(m_refusal));
        break;
    case Reply::Silent:
        break;
    case Reply::CloseEarly: {
        // Half rounds down, so 101 bytes send 50; a set share is capped at the answer's length.
        const qsizetype part = m_earlyBytes < 0 ? answer.size() / 2 : qMin<qsizetype>(m_earlyBytes, answer.size());
        socket->write(answer.left(part));
        // Closes after the bytes just written have gone out, where abort() would drop them.
        socket->disconnectFromHost();
        break;
    }
    case Reply::Pieces:
        sendPieces(socket, answer);
        break;
    case Reply::Hold:
        c->held = answer;
        c->holding = true;
        break;
    }
}

// The socket may be deleted between two pieces; the QPointer is then null and the chain ends. With
// the defaults, 20 bytes go out as 8 at once, 8 after 20 ms and 4 after 40 ms.
void FakeTill::sendPieces(QPointer<QTcpSocket> socket, QByteArray rest)
{
    if (!socket || rest.isEmpty())
        return;
    socket->write(rest.left(m_pieceSize));
    rest.remove(0, m_pieceSize);
    if (!rest.isEmpty())
        QTimer::singleShot(m_pieceMs, this, [this, socket, rest] { sendPieces(socket, rest); });
}

int FakeTill::held() const
{
    return int(std::count_if(m_clients.begin(), m_clients.end(), [](const Client *c) { return c->holding; }));
}

void FakeTill::sendHeld(qint64 bytes)
{
    // Clients stand in the order they connected, and only the first one holding an answer is
    // served per call.
    for (Client *c : m_clients) {
        if (!c->holding || !c->socket || c->closed)
            continue;
        const qsizetype n = bytes < 0 ? c->held.size() : qMin<qsizetype>(bytes, c->held.size());
        c->socket->write(c->held.left(n));
        c->socket->flush();
        c->held.remove(0, n);
        // The connection counts as holding until the last byte is written: after sendHeld(4) on a
        // 10-byte answer, 6 bytes are still held.
        if (c->held.isEmpty())
            c->holding = false;
        return;
    }
}

void FakeTill::closeHeld()
{
    for (Client *c : m_clients) {
        if (c->holding && c->socket && !c->closed) {
            c->holding = false;
            c->socket->disconnectFromHost();
            return;
        }
    }
}

bool FakeTill::flushed() const
{
    for (const Client *c : m_clients)
        if (c->socket && !c->closed && c->socket->bytesToWrite() > 0)
            return false;
    return true;
}

} // namespace plvtest
