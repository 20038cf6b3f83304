#include "modules/network.h"

namespace net {

bool openServerSocket(quint16) { return false; }
bool serverOpen() { return false; }
void getConnection() {}
bool acceptPollRunning() { return false; }
bool readingTill() { return false; }

} // namespace net
