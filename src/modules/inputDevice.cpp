#include "modules/inputDevice.h"

namespace inputDevices {

void start() {}

} // namespace inputDevices
