/*
 * Settles, before Qt starts, whether to run without a screen, and names the system.
 */
#include "platform/app.h"

#include <QSysInfo>

#include <cstdlib>

namespace plat {

bool choosePlatformBeforeApp()
{
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen");
    // A choice already in the environment wins above. Here a display variable that is set but
    // empty counts as no display.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return true;
    }
#endif
    return false;
}

QString platformName()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("win32");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#elif defined(Q_OS_ANDROID)
    return QStringLiteral("android");
#else
    return QSysInfo::kernelType();
#endif
}

} // namespace plat
