/*
 * Creates the Qt application, starts the program and runs the event loop, whose result is the exit
 * code.
 */
#include "app/startup.h"
#include "platform/app.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    // Must precede QApplication, whose constructor loads the platform plugin.
    const bool offscreen = plat::choosePlatformBeforeApp();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Plovara"));
    QApplication::setApplicationVersion(QStringLiteral("2.156"));
    if (offscreen)
        std::fprintf(stderr, "No display found: running on the offscreen platform (orders are still received).\n");
    startProgram();
    return app.exec();
}
