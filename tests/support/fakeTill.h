#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QTcpServer;
class QTcpSocket;

namespace plvtest {

// A stand-in for the till's request socket, for development and tests.
//
// Each connection sends a device line and a password line; the till answers
// the password, then answers each request line. Lines end at LF or CR, so a
// print job ending in its own CR is one line. Program-data file N is served
// from "N.xml" in the folder, other files (LOADCONFIG) by their own name;
// SAVECONFIG writes into the folder; print jobs are kept.
class FakeTill : public QObject {
public:
    // How the till answers the password line.
    enum class Handshake {
        Accept,            // RESPONSE, or FAILEDERROR "Invalid Password" for a wrong password
        Refuse,            // FAILEDERROR with the refusal text
        RefuseWithoutText, // an empty FAILEDERROR
        Raw,               // the raw handshake line, as set
        Silent,            // nothing
        Close,             // closes the connection
    };
    // How the till answers a request line.
    enum class Reply {
        Answer,     // as the request asks
        Refuse,     // FAILEDERROR with the refusal text
        Silent,     // nothing
        CloseEarly, // the first part of the answer, then closes
        Pieces,     // the answer a piece at a time, every piece interval
        Hold,       // kept until sendHeld() or closeHeld()
    };

    struct Session {
        QString protocolVersion;
        QString password;
        bool passwordSeen = false;
        QList<QByteArray> requests; // as received, without the line end
        bool ended = false;         // the display has closed or dropped the connection
    };

    explicit FakeTill(QObject *parent = nullptr);
    ~FakeTill() override;

    bool listen(quint16 port = 0, const QHostAddress &address = QHostAddress(QHostAddress::LocalHost));
    quint16 port() const;
    void close();

    void setPassword(const QString &password) { m_password = password; }
    void setHandshake(Handshake h) { m_handshake = h; }
    void setHandshakeLine(const QByteArray &rawLine) { m_handshakeLine = rawLine; }
    void setReply(Reply r) { m_reply = r; }
    void setRefusalText(const QString &text) { m_refusal = text; }
    // Replaces every answer by these bytes, sent as they stand (line end included).
    void setRawReply(const QByteArray &bytes) { m_rawReply = bytes; }
    void setFolder(const QString &dir) { m_folder = dir; }
    void setPieceSize(int bytes) { m_pieceSize = qMax(1, bytes); }
    void setPieceInterval(int ms) { m_pieceMs = qMax(0, ms); }
    // The share of the answer sent before an early close, in bytes (-1: half).
    void setEarlyCloseBytes(int bytes) { m_earlyBytes = bytes; }

    // What the till has seen, connection by connection.
    const QList<Session> &sessions() const { return m_sessions; }
    int connections() const { return int(m_sessions.size()); }
    QList<QByteArray> requests() const;
    const QList<QByteArray> &printJobs() const { return m_printJobs; }
    // The answer the till would give to a request line.
    QByteArray answerFor(const QByteArray &requestLine);

    // Held answers (Reply::Hold), oldest first.
    int held() const;
    // Sends the next `bytes` of the oldest held answer (-1: the rest).
    void sendHeld(qint64 bytes = -1);
    // Closes the connection of the oldest held answer.
    void closeHeld();
    // True when every byte written to the display has left the till.
    bool flushed() const;

    // Receives one line per event, for a console.
    std::function<void(const QString &)> onLog;

private:
    struct Client {
        QPointer<QTcpSocket> socket;
        int session = -1;
        int lines = 0;
        QByteArray in;
        QByteArray held;
        bool holding = false;
        bool closed = false;
    };
    void accept();
    void onData(Client *c);
    void onLine(Client *c, const QByteArray &line);
    void respond(Client *c, const QByteArray &answer);
    void sendPieces(QPointer<QTcpSocket> socket, QByteArray rest);
    void log(const QString &text);

    QTcpServer *m_server = nullptr;
    QList<Client *> m_clients;
    QList<Session> m_sessions;
    QList<QByteArray> m_printJobs;
    QString m_password;
    Handshake m_handshake = Handshake::Accept;
    QByteArray m_handshakeLine;
    Reply m_reply = Reply::Answer;
    QString m_refusal = QStringLiteral("Request refused");
    QByteArray m_rawReply;
    QString m_folder;
    int m_pieceSize = 8;
    int m_pieceMs = 20;
    int m_earlyBytes = -1;
};

} // namespace plvtest
