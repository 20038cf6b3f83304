#include "modules/network.h"

#include "globals.h"
#include "modules/logging.h"
#include "modules/orderLib/orderLib.h"
#include "platform/clock.h"
#include "platform/errors.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Qt reads a socket into memory as fast as data comes unless told otherwise;
// bounding each socket's buffer lets TCP hold a fast or endless sender back
// until the receiver takes what it holds.
constexpr qint64 kSocketBufferBytes = 1024 * 1024;
// Room in the system's queue for a burst of tills connecting at once, so
// that none has to repeat its connection attempt.
constexpr int kListenBacklog = 4 * net::kMaxConnections;

class TillServer : public QTcpServer {
protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        socket->setReadBufferSize(kSocketBufferBytes);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        addPendingConnection(socket);
    }
};

// One till's connection while it is read.
struct TillConnection {
    QPointer<QTcpSocket> socket;
    std::unique_ptr<QObject> context; // holds the socket's signal connections
    QByteArray soFar;                 // what it sent, line feeds and carriage returns removed
    qint64 received = 0;              // bytes, line ends included
    qint64 openedMs = 0;
    qint64 lastDataMs = 0;
};

} // namespace

struct Globals::OrderReceiver {
    std::unique_ptr<TillServer> myServerSocket;
    QString acceptError; // the last failure of the server socket, not yet logged
    plat::TimerId acceptNow = 0; // a tick of the accept poll that runs at once

    // The connections being read, by a serial number that follows the order
    // in which they were accepted.
    std::map<quint64, TillConnection> connections;
    quint64 lastSerial = 0;
    plat::TimerId orderReceiveTimer = 0;

    // Documents of ended connections, in the order they ended, waiting for
    // the intake; the intake takes one at a time.
    struct Document {
        QString text;
        QByteArray utf8; // the bytes the text was decoded from
    };
    std::deque<Document> forIntake;
    bool inIntake = false;
};

namespace net {

namespace {

Globals::OrderReceiver &receiver()
{
    if (!G.orderReceiver)
        G.orderReceiver = std::make_shared<Globals::OrderReceiver>();
    return *G.orderReceiver;
}

enum class ReadEnd { Closed, Silent, OpenTooLong, Displaced, TooLarge, Failed };

void cancelAcceptPoll()
{
    Globals::OrderReceiver &rx = receiver();
    plat::clock().cancel(G.checkTimer);
    G.checkTimer = 0;
    plat::clock().cancel(rx.acceptNow);
    rx.acceptNow = 0;
}

// Ends one connection, whatever the reason: it is closed and leaves the
// receiver, and its document is queued for the intake or dropped. The intake
// itself runs later, from handOn(), never inside the call that ends a
// connection.
void endConnection(quint64 serial, ReadEnd how, const QString &reason = {})
{
    Globals::OrderReceiver &rx = receiver();
    auto it = rx.connections.find(serial);
    if (it == rx.connections.end())
        return;
    TillConnection c = std::move(it->second);
    rx.connections.erase(it);
    c.context.reset();
    if (c.socket) {
        c.socket->abort();
        c.socket->deleteLater();
    }
    if (rx.connections.empty()) {
        plat::clock().cancel(rx.orderReceiveTimer);
        rx.orderReceiveTimer = 0;
    }

    switch (how) {
    case ReadEnd::Silent:
        lprint(QStringLiteral("WARNING: till sent nothing for ") + QString::number(kSilenceMs / 1000)
               + QStringLiteral(" s; taking its order as complete"));
        break;
    case ReadEnd::OpenTooLong:
        lprint(QStringLiteral("WARNING: till connection open for ") + QString::number(kConnectionMs / 1000)
               + QStringLiteral(" s; taking its order as complete"));
        break;
    case ReadEnd::Displaced:
        lprint(QStringLiteral("comms error: displaced by a new connection"));
        break;
    case ReadEnd::Closed:
        break;
    case ReadEnd::TooLarge:
    case ReadEnd::Failed:
        lprint(QStringLiteral("comms error: ") + reason);
        startAcceptPoll();
        return;
    }
    QString text = QString::fromUtf8(c.soFar);
    rx.forIntake.push_back({std::move(text), std::move(c.soFar)});
}

// Gives the queued documents to the intake, one after the other. A document
// whose intake fails is reported like any unhandled error and the next one
// still goes in.
void handOn()
{
    const std::shared_ptr<Globals::OrderReceiver> rx = G.orderReceiver;
    if (!rx || rx->inIntake)
        return;
    rx->inIntake = true;
    while (!rx->forIntake.empty()) {
        const Globals::OrderReceiver::Document document = std::move(rx->forIntake.front());
        rx->forIntake.pop_front();
        plat::runGuarded("order intake", [&document] { oLib::processXML(document.text, document.utf8); });
    }
    rx->inIntake = false;
}

// One read of one connection: takes what has arrived and ends the connection
// when its till has closed or a limit is reached.
void readConnection(quint64 serial, qint64 now)
{
    Globals::OrderReceiver &rx = receiver();
    auto it = rx.connections.find(serial);
    if (it == rx.connections.end())
        return;
    TillConnection &c = it->second;
    QTcpSocket *socket = c.socket;
    if (!socket) {
        endConnection(serial, ReadEnd::Failed, QStringLiteral("connection lost"));
        return;
    }
    // What has arrived is read straight onto the end of the buffer and its
    // line ends removed there: no chunk of the socket's own size is made
    // for it, and the text is not copied again.
    const qint64 available = socket->bytesAvailable();
    if (available > 0) {
        c.lastDataMs = now;
        c.received += available;
        if (c.received > kMaxDocumentBytes) {
            endConnection(serial, ReadEnd::TooLarge,
                          QStringLiteral("order document larger than ")
                              + QString::number(kMaxDocumentBytes / (1024 * 1024)) + QStringLiteral(" MiB dropped"));
            return;
        }
        const qsizetype at = c.soFar.size();
        c.soFar.resize(at + qsizetype(available));
        const qint64 got = std::max<qint64>(0, socket->read(c.soFar.data() + at, available));
        char *const begin = c.soFar.data() + at;
        char *const end = std::remove_if(begin, begin + got, [](char ch) { return ch == '\n' || ch == '\r'; });
        c.soFar.truncate(at + qsizetype(end - begin));
    }
    if (socket->state() == QAbstractSocket::ConnectedState) {
        if (now - c.lastDataMs >= kSilenceMs)
            endConnection(serial, ReadEnd::Silent);
        else if (now - c.openedMs >= kConnectionMs)
            endConnection(serial, ReadEnd::OpenTooLong);
        return;
    }
    // The connection has ended, and everything it carried was taken above.
    const QAbstractSocket::SocketError error = socket->error();
    if (error == QAbstractSocket::RemoteHostClosedError || error == QAbstractSocket::UnknownSocketError)
        endConnection(serial, ReadEnd::Closed);
    else
        endConnection(serial, ReadEnd::Failed, socket->errorString());
}

void readOne(quint64 serial)
{
    plat::runGuarded("order receiver", [serial] {
        readConnection(serial, plat::clock().msSinceStart());
        handOn();
    });
}

void readPollTick(plat::TimerId id)
{
    if (!G.orderReceiver || G.orderReceiver->orderReceiveTimer != id) {
        plat::clock().cancel(id);
        return;
    }
    getMessage();
}

void acceptPollTick(plat::TimerId id)
{
    if (id != G.checkTimer) {
        plat::clock().cancel(id);
        return;
    }
    getConnection();
}

// The connection silent longest; of two silent equally long, the one
// accepted first.
quint64 silentLongest()
{
    const Globals::OrderReceiver &rx = receiver();
    quint64 found = 0;
    qint64 since = 0;
    for (const auto &[serial, c] : rx.connections) {
        if (found == 0 || c.lastDataMs < since) {
            found = serial;
            since = c.lastDataMs;
        }
    }
    return found;
}

void startReading(QTcpSocket *socket)
{
    Globals::OrderReceiver &rx = receiver();
    const quint64 serial = ++rx.lastSerial;
    const qint64 now = plat::clock().msSinceStart();
    TillConnection c;
    c.socket = socket;
    c.context = std::make_unique<QObject>();
    c.openedMs = now;
    c.lastDataMs = now;
    QObject *context = c.context.get();
    rx.connections.emplace(serial, std::move(c));
    QObject::connect(socket, &QTcpSocket::readyRead, context, [serial] { readOne(serial); });
    QObject::connect(socket, &QTcpSocket::disconnected, context, [serial] { readOne(serial); });
    QObject::connect(socket, &QTcpSocket::errorOccurred, context, [serial] { readOne(serial); });
    lprint(QStringLiteral("Got Connection From Till"));
    if (!rx.orderReceiveTimer)
        rx.orderReceiveTimer = plat::clock().repeat(kPollMs, readPollTick);
    // What the till sent before it was accepted is waiting already.
    readConnection(serial, now);
}

} // namespace

bool openServerSocket(quint16 port)
{
    cancelAcceptPoll();
    if (G.orderReceiver)
        plat::clock().cancel(G.orderReceiver->orderReceiveTimer);
    G.orderReceiver.reset();
    Globals::OrderReceiver &rx = receiver();
    auto server = std::make_unique<TillServer>();
    server->setListenBacklogSize(kListenBacklog);
    if (!server->listen(QHostAddress::AnyIPv4, port)) {
        logging::print(QStringLiteral("could not open the order port ") + QString::number(port) + QStringLiteral(": ")
                       + server->errorString());
        return false;
    }
    QObject::connect(server.get(), &QTcpServer::newConnection, server.get(), [] {
        if (acceptPollRunning())
            plat::runGuarded("order receiver", getConnection);
    });
    TillServer *raw = server.get();
    QObject::connect(raw, &QTcpServer::acceptError, raw,
                     [raw](QAbstractSocket::SocketError) { receiver().acceptError = raw->errorString(); });
    rx.myServerSocket = std::move(server);
    return true;
}

bool serverOpen()
{
    return G.orderReceiver && G.orderReceiver->myServerSocket;
}

quint16 serverPort()
{
    return serverOpen() ? G.orderReceiver->myServerSocket->serverPort() : 0;
}

bool acceptPollRunning()
{
    return G.checkTimer != 0 && plat::clock().isActive(G.checkTimer);
}

bool readingTill()
{
    return G.orderReceiver && !G.orderReceiver->connections.empty();
}

ReceiverStatus receiverStatus()
{
    ReceiverStatus s;
    if (!G.orderReceiver)
        return s;
    s.connections = int(G.orderReceiver->connections.size());
    for (const auto &[serial, c] : G.orderReceiver->connections)
        s.bytesHeld += c.soFar.size();
    return s;
}

void startAcceptPoll()
{
    if (!serverOpen() || acceptPollRunning())
        return;
    Globals::OrderReceiver &rx = receiver();
    G.checkTimer = plat::clock().repeat(kPollMs, acceptPollTick);
    // A till that connected while the poll was stopped has been signalled
    // already; it is taken on the next pass of the event loop.
    if (rx.myServerSocket->hasPendingConnections()) {
        rx.acceptNow = plat::clock().once(0, [](plat::TimerId id) {
            if (!G.orderReceiver || G.orderReceiver->acceptNow != id)
                return;
            G.orderReceiver->acceptNow = 0;
            if (acceptPollRunning())
                getConnection();
        });
    }
}

void getConnection()
{
    if (!serverOpen())
        return;
    if (!acceptPollRunning())
        startAcceptPoll();
    Globals::OrderReceiver &rx = receiver();
    bool took = false;
    while (QTcpSocket *socket = rx.myServerSocket->nextPendingConnection()) {
        took = true;
        if (int(rx.connections.size()) >= kMaxConnections)
            endConnection(silentLongest(), ReadEnd::Displaced);
        startReading(socket);
    }
    if (!took && !rx.acceptError.isEmpty()) {
        lprint(QStringLiteral("ERROR: ") + rx.acceptError);
        rx.acceptError.clear();
        rx.myServerSocket->resumeAccepting();
    }
    handOn();
}

void getMessage()
{
    if (!G.orderReceiver)
        return;
    const qint64 now = plat::clock().msSinceStart();
    std::vector<quint64> serials;
    serials.reserve(G.orderReceiver->connections.size());
    for (const auto &[serial, c] : G.orderReceiver->connections)
        serials.push_back(serial);
    for (quint64 serial : serials)
        readConnection(serial, now);
    handOn();
}

std::optional<QString> findDeviceIP()
{
    // Aiming a datagram socket at an outside address sends nothing; it only
    // makes the system choose the interface that would carry the traffic.
    QUdpSocket probe;
    probe.connectToHost(QHostAddress(QStringLiteral("8.8.8.8")), 80);
    if (probe.state() != QAbstractSocket::ConnectedState)
        return std::nullopt;
    bool ok = false;
    const quint32 address = probe.localAddress().toIPv4Address(&ok);
    probe.abort();
    if (!ok || address == 0)
        return std::nullopt;
    return QHostAddress(address).toString();
}

} // namespace net
