#pragma once

#include <QString>

#include <optional>

// The order receiver: a till connects to TCP port 9100, sends one order
// document and closes; the text, without its line feeds and carriage returns,
// goes to the order intake. One till is read at a time; the others wait in
// the queue of pending connections. Nothing is sent back.
//
// Two polls on the program's clock, never both at once: the accept poll
// (`checkTimer` of G) while the receiver waits for a till, and the read poll
// while one is being read. Besides their 100 ms ticks, a tick runs at once
// when a connection comes in or data or a close arrives, and a read takes
// everything that has arrived.
namespace net {

constexpr int kPollMs = 100;
// A till that sends nothing for this long is taken to have closed: what it
// sent goes to the intake.
constexpr int kSilenceMs = 30000;
// A document larger than this is dropped and its connection closed.
constexpr qint64 kMaxDocumentBytes = 4 * 1024 * 1024;

// Binds the server socket on every IPv4 interface; 0 lets the system choose
// the port. Returns false when the port cannot be had (the reason goes to the
// console); the program then runs without a receiver and the caller reports
// it. Opening again replaces the receiver.
bool openServerSocket(quint16 port = 9100);
bool serverOpen();
quint16 serverPort(); // 0 when not open

// One accept attempt, the tick of the accept poll. When the accept poll is
// not running and no till is being read, it is started first, so this also
// starts the receiver.
void getConnection();
// Starts the accept poll, only while the server socket is open, the poll is
// not running and no till is being read. A till already waiting is taken at
// once, but never from inside this call.
void startAcceptPoll();
bool acceptPollRunning();

// One read of the till being read, the tick of the read poll. When the till
// has closed, the text goes to the order intake, which starts the accept
// poll again; after a failure the text is dropped and the receiver accepts
// the next till.
void getMessage();
// True while a till's connection is being read.
bool readingTill();

// The device's own IPv4 address, as dotted text, or nothing when the system
// cannot tell (no route).
std::optional<QString> findDeviceIP();

} // namespace net
