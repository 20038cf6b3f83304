#pragma once

#include <QString>

namespace plat {

// Chooses Qt's window system before the application object exists: the
// desktop when there is one, else the offscreen platform. Returns true when
// it fell back to offscreen.
bool choosePlatformBeforeApp();

// The name of the platform the program runs on ("win32", "linux", "macos").
QString platformName();

} // namespace plat
