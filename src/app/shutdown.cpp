#include "app/shutdown.h"

#include "app/startup.h"
#include "globals.h"
#include "modules/logging.h"
#include "modules/orderLib/backup.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/input.h"

void saveBeforeStop()
{
    if (G.restoringBackup)
        lprint(QStringLiteral("WARNING: a restore is being drawn; the order backup is left as it is"));
    else if (!G.savedOrderTimeStamp && G.orderData.empty())
        // A stop early in the start-up, before the backup has been offered
        // for restore, must not replace it with nothing.
        lprint(QStringLiteral("No orders since the start; the order backup is left as it is"));
    else
        oLib::saveOrders();
    // The write in flight, and then the last state, reach the disk before
    // the process may end; a failure is logged with the rest.
    oLib::stopOrderSaves();
    // The settings and cached files handed to the file writer as well.
    plat::waitForFileWrites();
    logging::saveLog(true);
}

void onStop(plat::StopKind kind, const QString &what)
{
    switch (kind) {
    case plat::StopKind::Request:
        lprint(QStringLiteral("WARNING: asked to stop by ") + what + QStringLiteral("; saving and quitting"));
        plat::device().quit();
        return;
    case plat::StopKind::SessionEnding:
        lprint(QStringLiteral("WARNING: the session is ending; saving the orders and the debug log"));
        saveBeforeStop();
        return;
    case plat::StopKind::EventLoopEnd:
        onSystemEvent(plat::SystemEvent{QStringLiteral("applicationExit")});
        saveBeforeStop();
        return;
    }
}

void installStops()
{
    plat::installStopListener(onStop);
}
