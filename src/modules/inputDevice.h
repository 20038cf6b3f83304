#pragma once

// Bump bars and keyboards.
namespace inputDevices {

// Loads the key assignments and starts listening to the bump bars.
void start();

} // namespace inputDevices
