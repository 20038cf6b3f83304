/*
 * Gets the clock before the stage, then titles the stage's view and shows it full screen.
 */
#include "startup.h"

#include "platform/clock.h"
#include "platform/stage.h"

#include <QGraphicsView>

void startProgram()
{
    plat::clock();
    QGraphicsView *view = plat::stage().view();
    view->setWindowTitle(QStringLiteral("Plovara"));
    view->showFullScreen();
}
