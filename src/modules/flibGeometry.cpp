/*
 * Derives the working layout from the visible stage bounds and the settings, and stores it in the
 * shared G and its configuration. The screen's edges, size and centre come first, because the menu
 * area, which is what the docked toolbar leaves free, and the peg board height are computed from
 * them. Derived sizes are written back into the configuration, so a later save stores them too.
 */
#include "modules/flib.h"

#include "modules/language.h"
#include "platform/device.h"
#include "platform/stage.h"

#include <cmath>

namespace fLib {

namespace {

// The peg board's rows for a height in percent of the screen; nothing for a
// percentage outside the four ranges.
std::optional<int> pegBoardRows(double percent)
{
    // The ranges leave gaps between whole numbers: 20 gives 2 rows, 21 gives 3, and 20.5 matches
    // no range.
    if (percent >= 10 && percent <= 20)
        return 2;
    if (percent >= 21 && percent <= 30)
        return 3;
    if (percent >= 31 && percent <= 40)
        return 4;
    if (percent >= 41 && percent <= 50)
        return 5;
    return std::nullopt;
}

void setPegBoard(double percent)
{
    Config &c = G.config;
    const QString key = QStringLiteral("pegBoard");
    // The stored row count is the fallback, so a percentage outside the ranges changes the heights
    // but not the number of rows.
    int rows = int(c.memberNumber(key, QStringLiteral("rows")));
    if (auto r = pegBoardRows(percent))
        rows = *r;
    // With a screen height of 768 and 25 percent this is 192; three rows then give a ticketHeight
    // of 64.
    const double height = std::floor(G.screenHeight * percent / 100);
    c.setMember(key, QStringLiteral("rows"), rows);
    c.setMember(key, QStringLiteral("height"), height);
    // A board without rows from a hand-edited file still gets a cell height.
    c.setMember(key, QStringLiteral("ticketHeight"), std::floor(height / std::max(rows, 1) + 0.5));
}

} // namespace

void setScreenBounds()
{
    const QRectF vis = plat::stage().visibleBounds();
    G.screenTop = vis.top();
    G.screenLeft = vis.left();
    // The far edges are rounded down before the size is taken from them, so a fractional near edge
    // can cost a unit: top 0.5 and height 100 give a bottom of 100 and a screenHeight of 99.
    G.screenBottom = std::floor(G.screenTop + vis.height());
    G.screenRight = std::floor(G.screenLeft + vis.width());
    G.screenWidth = std::floor(G.screenRight - G.screenLeft);
    G.screenHeight = std::floor(G.screenBottom - G.screenTop);
    G.centerX = std::floor(G.screenLeft + G.screenWidth / 2);
    G.centerY = std::floor(G.screenTop + G.screenHeight / 2);
}

QString dockSide()
{
    const QString key = G.orientation == QLatin1String("PORTRAIT") ? QStringLiteral("toolbarDockPortraitNo")
                                                                   : QStringLiteral("toolbarDockLandscapeNo");
    const int no = settings::choiceNumber(G.config, key, int(G.toolbarDockOptions.size()));
    // Choice numbers count from 1 and the option list from 0; a number outside the list falls back
    // to RIGHT.
    if (no < 1 || no > int(G.toolbarDockOptions.size()))
        return QStringLiteral("RIGHT");
    return G.toolbarDockOptions.at(size_t(no - 1)).name;
}

void setGlobals()
{
    Config &c = G.config;
    setScreenBounds();

    const QString side = dockSide();
    const double t = c.number(QStringLiteral("toolbarSize"));
    G.menuTop = G.screenTop;
    G.menuLeft = G.screenLeft;
    G.menuWidth = G.screenWidth;
    G.menuHeight = G.screenHeight;
    if (side == QLatin1String("TOP")) {
        G.menuTop = G.screenTop + t;
        G.menuHeight = G.screenHeight - t;
    } else if (side == QLatin1String("BOTTOM")) {
        G.menuHeight = G.screenHeight - t;
    } else if (side == QLatin1String("LEFT")) {
        G.menuLeft = G.screenLeft + t;
        G.menuWidth = G.screenWidth - t;
    } else {
        G.menuWidth = G.screenWidth - t;
    }

    double percent = c.number(QStringLiteral("pegBoardHeightPercent"));
    const double minimum = c.number(QStringLiteral("pegBoardHeightPercentMin"));
    if (percent < minimum)
        percent = minimum;
    // With pegging off and the clock forced on, the board shrinks to the minimum. The result is
    // stored below, so a larger configured percentage is replaced, not just passed over.
    if (!c.boolean(QStringLiteral("peggingEnabled")) && c.boolean(QStringLiteral("clockForceEnabled")))
        percent = minimum;
    c.set(QStringLiteral("pegBoardHeightPercent"), percent);
    setPegBoard(percent);

    // A reading that is neither landscape nor portrait leaves the earlier orientation in force.
    const plat::Orientation held = plat::device().orientation();
    if (plat::isLandscape(held))
        G.orientation = QStringLiteral("LANDSCAPE");
    else if (plat::isPortrait(held))
        G.orientation = QStringLiteral("PORTRAIT");

    c.set(QStringLiteral("headerHeightPixels"),
          (c.number(QStringLiteral("headerTextSize")) + c.number(QStringLiteral("timerTextSize"))) * 1.5);

    int footerLines = 0;
    for (const char *key : {"printClerk", "printMachineID", "printConsecNum", "printOrigTime"})
        footerLines += c.boolean(QString::fromLatin1(key)) ? 1 : 0;
    const double footerText = c.number(QStringLiteral("footerTextSize"));
    // Three or four lines switched on, or a text size of at least half the maximum, ask for the
    // tall footer: size 20 then gives 70 instead of 40.
    const bool tall = footerLines > 2 || footerText >= c.number(QStringLiteral("footerTextSizeMax")) * 0.5;
    c.set(QStringLiteral("footerHeightPixels"), footerText * (tall ? 3.5 : 2));

    // Unlike the built-in value, a missing mode counts as off here.
    if (!c.contains(QStringLiteral("horizontalMode")))
        c.set(QStringLiteral("horizontalMode"), false);
    if (c.boolean(QStringLiteral("horizontalMode")))
        c.set(QStringLiteral("refreshOnFinish"), true);

    language::reload();
}

QPointF getScreenXY()
{
    const QString side = dockSide();
    const double t = G.config.number(QStringLiteral("toolbarSize"));
    if (side == QLatin1String("TOP"))
        return QPointF(G.screenLeft, G.screenTop + t);
    if (side == QLatin1String("LEFT"))
        return QPointF(G.screenLeft + t, G.screenTop);
    // A toolbar at the bottom or right leaves the origin at the screen's corner.
    return QPointF(G.screenLeft, G.screenTop);
}

} // namespace fLib
