#include "modules/network.h"

#include "globals.h"
#include "modules/logging.h"
#include "modules/orderLib.h"
#include "platform/clock.h"
#include "platform/errors.h"

#include <QHostAddress>
#include <QPointer>
#include <QStringDecoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include <memory>
#include <utility>

namespace {

// Qt reads a socket into memory as fast as data comes unless told otherwise;
// bounding each socket's buffer, waiting ones included, lets TCP hold a fast
// or endless sender back instead.
constexpr qint64 kSocketBufferBytes = 1024 * 1024;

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

} // namespace

struct Globals::OrderReceiver {
    std::unique_ptr<TillServer> myServerSocket;
    QString acceptError; // the last failure of the server socket, not yet logged
    plat::TimerId acceptNow = 0; // a tick of the accept poll that runs at once

    // The till being read.
    QPointer<QTcpSocket> client;
    std::unique_ptr<QObject> clientContext; // holds the client's signal connections
    plat::TimerId orderReceiveTimer = 0;
    QStringDecoder decoder{QStringDecoder::Utf8};
    qint64 bytesReceived = 0;
    qint64 lastDataMs = 0;
};

namespace net {

namespace {

Globals::OrderReceiver &receiver()
{
    if (!G.orderReceiver)
        G.orderReceiver = std::make_shared<Globals::OrderReceiver>();
    return *G.orderReceiver;
}

enum class ReadEnd { Closed, Silent, TooLarge, Failed };

void cancelAcceptPoll()
{
    Globals::OrderReceiver &rx = receiver();
    plat::clock().cancel(G.checkTimer);
    G.checkTimer = 0;
    plat::clock().cancel(rx.acceptNow);
    rx.acceptNow = 0;
}

// Ends the read of the current till, whatever the reason: the read poll
// stops, the connection is closed and the buffer emptied. Only then does the
// text go on, so that the intake finds the receiver idle.
void endRead(ReadEnd how, const QString &reason = {})
{
    Globals::OrderReceiver &rx = receiver();
    plat::clock().cancel(rx.orderReceiveTimer);
    rx.orderReceiveTimer = 0;
    QTcpSocket *socket = rx.client;
    rx.client = nullptr;
    rx.clientContext.reset();
    if (socket) {
        socket->abort();
        socket->deleteLater();
    }
    const QString text = std::exchange(G.soFar, QString());
    rx.decoder.resetState();
    rx.bytesReceived = 0;

    switch (how) {
    case ReadEnd::Silent:
        lprint(QStringLiteral("WARNING: till sent nothing for ") + QString::number(kSilenceMs / 1000)
               + QStringLiteral(" s; taking its order as complete"));
        [[fallthrough]];
    case ReadEnd::Closed:
        oLib::processXML(text);
        break;
    case ReadEnd::TooLarge:
    case ReadEnd::Failed:
        lprint(QStringLiteral("comms error: ") + reason);
        startAcceptPoll();
        break;
    }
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

void guarded(void (*tick)())
{
    plat::runGuarded("order receiver", tick);
}

void startReading(QTcpSocket *socket)
{
    Globals::OrderReceiver &rx = receiver();
    rx.client = socket;
    rx.clientContext = std::make_unique<QObject>();
    rx.decoder.resetState();
    rx.bytesReceived = 0;
    rx.lastDataMs = plat::clock().msSinceStart();
    G.soFar.clear();
    QObject *context = rx.clientContext.get();
    QObject::connect(socket, &QTcpSocket::readyRead, context, [] { guarded(getMessage); });
    QObject::connect(socket, &QTcpSocket::disconnected, context, [] { guarded(getMessage); });
    QObject::connect(socket, &QTcpSocket::errorOccurred, context, [] { guarded(getMessage); });
    lprint(QStringLiteral("Got Connection From Till"));
    rx.orderReceiveTimer = plat::clock().repeat(kPollMs, readPollTick);
    // What the till sent before it was accepted is waiting already.
    getMessage();
}

} // namespace

bool openServerSocket(quint16 port)
{
    cancelAcceptPoll();
    G.orderReceiver.reset();
    G.soFar.clear();
    Globals::OrderReceiver &rx = receiver();
    auto server = std::make_unique<TillServer>();
    if (!server->listen(QHostAddress::AnyIPv4, port)) {
        logging::print(QStringLiteral("could not open the order port ") + QString::number(port) + QStringLiteral(": ")
                       + server->errorString());
        return false;
    }
    QObject::connect(server.get(), &QTcpServer::newConnection, server.get(), [] {
        if (acceptPollRunning())
            guarded(getConnection);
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
    return G.orderReceiver && G.orderReceiver->client;
}

void startAcceptPoll()
{
    if (!serverOpen() || acceptPollRunning() || readingTill())
        return;
    Globals::OrderReceiver &rx = receiver();
    G.checkTimer = plat::clock().repeat(kPollMs, acceptPollTick);
    // A till that connected while the last one was read has been signalled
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
    if (!serverOpen() || readingTill())
        return;
    if (!acceptPollRunning())
        startAcceptPoll();
    Globals::OrderReceiver &rx = receiver();
    QTcpSocket *socket = rx.myServerSocket->nextPendingConnection();
    if (!socket) {
        if (!rx.acceptError.isEmpty()) {
            lprint(QStringLiteral("ERROR: ") + rx.acceptError);
            rx.acceptError.clear();
            rx.myServerSocket->resumeAccepting();
        }
        return;
    }
    cancelAcceptPoll();
    startReading(socket);
}

void getMessage()
{
    if (!readingTill())
        return;
    Globals::OrderReceiver &rx = receiver();
    QTcpSocket *socket = rx.client;
    const qint64 now = plat::clock().msSinceStart();
    QByteArray chunk = socket->readAll();
    if (!chunk.isEmpty()) {
        rx.lastDataMs = now;
        rx.bytesReceived += chunk.size();
        if (rx.bytesReceived > kMaxDocumentBytes) {
            endRead(ReadEnd::TooLarge, QStringLiteral("order document larger than ")
                                           + QString::number(kMaxDocumentBytes / (1024 * 1024))
                                           + QStringLiteral(" MiB dropped"));
            return;
        }
        chunk.removeIf([](char c) { return c == '\n' || c == '\r'; });
        G.soFar += rx.decoder.decode(chunk);
    }
    if (socket->state() == QAbstractSocket::ConnectedState) {
        if (now - rx.lastDataMs >= kSilenceMs)
            endRead(ReadEnd::Silent);
        return;
    }
    // The connection has ended, and everything it carried was taken above.
    const QAbstractSocket::SocketError error = socket->error();
    if (error == QAbstractSocket::RemoteHostClosedError || error == QAbstractSocket::UnknownSocketError)
        endRead(ReadEnd::Closed);
    else
        endRead(ReadEnd::Failed, socket->errorString());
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
