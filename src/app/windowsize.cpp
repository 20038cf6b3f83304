#include "app/windowsize.h"

#include "app/reinit.h"
#include "app/startup.h"
#include "globals.h"
#include "modules/logging.h"
#include "platform/clock.h"
#include "platform/stage.h"

namespace {

constexpr int kSettleMs = 250;
// How often a settled change looks again whether the rebuild under way has
// ended.
constexpr int kWaitMs = 100;

QString sizeText(QSize size)
{
    return QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
}

void settled(plat::TimerId)
{
    G.windowSettleTimer = 0;
    const QSize size = plat::stage().windowSize();
    if (size == G.laidOutWindowSize)
        return;
    // The rebuild under way may yet lay out this size; if not, one request
    // follows it. Waiting here, not in reInit, keeps the debug log free of
    // its retries.
    if (initInProgress()) {
        G.windowSettleTimer = plat::clock().once(kWaitMs, settled);
        return;
    }
    lprint(logging::tag(QStringLiteral("MAIN"), QStringLiteral("windowResized")) +
           QStringLiteral("the window is now ") + sizeText(size) + QStringLiteral(", was laid out for ") +
           sizeText(G.laidOutWindowSize));
    reInit({QStringLiteral("windowResized"), QString(), false});
}

} // namespace

void watchWindowSize()
{
    plat::stage().setWindowSizeListener(windowSizeChanged);
}

void windowLaidOut()
{
    G.laidOutWindowSize = plat::stage().windowSize();
    lprint(logging::tag(QStringLiteral("MAIN"), QStringLiteral("windowLaidOut")) +
           QStringLiteral("screens laid out for a window of ") + sizeText(G.laidOutWindowSize));
}

void windowSizeChanged(QSize)
{
    plat::clock().cancel(G.windowSettleTimer);
    G.windowSettleTimer = plat::clock().once(kSettleMs, settled);
}
