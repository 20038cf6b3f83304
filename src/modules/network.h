#pragma once

#include <QString>

#include <optional>

// The order receiver: a till connects to TCP port 9100, sends one order
// document and closes; the text, without its line feeds and carriage returns,
// goes to the order intake. Nothing is sent back.
//
// Every connection is read at the same time, each into a buffer of its own,
// so that a slow or silent till never holds back another till's order. A
// document goes to the intake when its till closes, in the order in which
// the tills closed, one intake at a time. A connection that stays silent for
// `kSilenceMs`, or stays open for `kConnectionMs`, is ended and what it sent
// goes to the intake as if its till had closed. At most `kMaxConnections` are
// read at once; a further one ends the connection silent longest in the same
// way, so that a new till is always read.
//
// Two polls run on the program's clock: the accept poll (`checkTimer` of G),
// which runs for as long as the receiver listens, and the read poll, while
// any connection is open. Besides their 100 ms ticks, a connection is taken
// at once when it comes in, and read at once when data or a close arrives.
namespace net {

constexpr int kPollMs = 100;
// A till that sends nothing for this long is taken to have closed.
constexpr int kSilenceMs = 30000;
// A connection open for this long is taken to have closed.
constexpr int kConnectionMs = 120000;
// Connections read at once.
constexpr int kMaxConnections = 64;
// A document larger than this is dropped and its connection closed.
constexpr qint64 kMaxDocumentBytes = 4 * 1024 * 1024;

// Binds the server socket on every IPv4 interface; 0 lets the system choose
// the port. Returns false when the port cannot be had (the reason goes to the
// console); the program then runs without a receiver and the caller reports
// it. Opening again replaces the receiver.
bool openServerSocket(quint16 port = 9100);
bool serverOpen();
quint16 serverPort(); // 0 when not open

// Takes every connection that is waiting, the tick of the accept poll. When
// the accept poll is not running it is started first, so this also starts
// the receiver.
void getConnection();
// Starts the accept poll, only while the server socket is open and the poll
// is not running. A till already waiting is taken at once, but never from
// inside this call.
void startAcceptPoll();
bool acceptPollRunning();

// One read of every open connection, the tick of the read poll: what has
// arrived is taken, the time limits are applied, and the documents of the
// tills that have closed go to the order intake.
void getMessage();
// True while any till's connection is being read.
bool readingTill();

struct ReceiverStatus {
    int connections = 0;   // being read
    qint64 bytesHeld = 0;  // of their text so far, line ends removed
};
ReceiverStatus receiverStatus();

// The device's own IPv4 address, as dotted text, or nothing when the system
// cannot tell (no route).
std::optional<QString> findDeviceIP();

} // namespace net
