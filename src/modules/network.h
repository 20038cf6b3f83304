#pragma once

#include <QString>

// The order receiver on TCP port 9100.
namespace net {

// Binds the server socket on every IPv4 interface. Returns false (and logs)
// when the port cannot be had; the program then runs without a receiver.
bool openServerSocket(quint16 port = 9100);
bool serverOpen();
// Starts the accept poll.
void getConnection();
bool acceptPollRunning();
// True while a till's connection is being read.
bool readingTill();

} // namespace net
