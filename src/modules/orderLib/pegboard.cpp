/*
 * Builds the strip below the order grid from the settings and the grid rectangle in G, and
 * repaints it when colours change. The clock text is made first, since its measured width decides
 * how much of the strip is left for the pegged cells. With pegging on, the build also writes the
 * cell size into the settings, from which the pegging code later places its cells in the scroll
 * view's content. That code reaches the content through G.pegBoard, so the caller has to store the
 * returned board there before orders are pegged.
 */
#include "modules/orderLib/pegboard.h"

#include "globals.h"
#include "modules/flib.h"
#include "modules/language.h"
#include "modules/logging.h"
#include "modules/themes.h"
#include "modules/ticketColours.h"
#include "platform/kit/scrollview.h"

#include <cmath>

namespace oLib {

namespace {

const QString kModule = QStringLiteral("ORDERLIB");
constexpr double kGap = 3;
constexpr double kWatermarkSize = 30;
constexpr int kClockTickMs = 1000;

// Falls back to black when the colour table has no MISC entry 7 or its text does not convert to a
// colour.
QColor appClockColour()
{
    const auto it = ticketColourConfigs().MISC.find(7);
    if (it != ticketColourConfigs().MISC.end())
        if (std::optional<Rgb> c = fLib::convertHexToRGB(it->second.colour))
            return c->color();
    return Qt::black;
}

bool isBrindleauTheme()
{
    return G.config.memberText(QStringLiteral("currentTheme"), QStringLiteral("name")) == QLatin1String("Brindleau");
}

// Over the theme named "Brindleau" or a custom background or logo, the board
// lets the screen show through a light panel.
bool seeThrough()
{
    return isBrindleauTheme() || G.config.boolean(QStringLiteral("customBackgroundEnabled")) ||
           G.config.boolean(QStringLiteral("customLogoEnabled"));
}

// Used for the first painting and for later repaints, so each branch sets both fill and stroke;
// otherwise a board that turns see-through would keep its old solid fill.
void paintBackground(plat::RectItem *bg)
{
    if (seeThrough()) {
        bg->setFill(QColor(Qt::transparent));
        bg->setStroke(plat::rgbF(0.5, 0.5, 0.5, 0.1), 1);
    } else {
        bg->setFill(themes::listedColour(3));
        bg->setStroke(themes::listedColour(2), 1);
    }
}

// Rounds to the nearest whole number, halves upwards: 222.5 becomes 223 and 222.4 becomes 222.
double wholePixels(double v)
{
    return std::floor(v + 0.5);
}

} // namespace

PegBoard::PegBoard(QGraphicsItem *parent) : plat::Group(parent)
{
    plat::setObjectType(this, QStringLiteral("PEG BOARD"));
    plat::setObjectName(this, QStringLiteral("Peg Board"));
}

void PegBoard::stopClock()
{
    plat::clock().cancel(clockTimer);
    clockTimer = 0;
}

// Null is a normal result that callers must handle: peg() still marks the order as pegged then,
// but destroys the cell it drew.
plat::Group *pegBoardContent()
{
    if (!G.pegBoard || !G.pegBoard->scrollView)
        return nullptr;
    return G.pegBoard->scrollView->content();
}

PegBoard *createPegBoard(QGraphicsItem *parent)
{
    fLib::enterFunction(QStringLiteral("createPegBoard"), kModule);
    fLib::setGlobals();
    Config &c = G.config;
    auto *board = new PegBoard(parent);

    // The sample stands in for the widest usual reading, so the space reserved below does not
    // depend on the current time.
    const QString sample = c.boolean(QStringLiteral("clockSuffix")) ? QStringLiteral("00:00AM") : QStringLiteral("00:00");
    auto *clockText = new plat::TextItem(sample, c.number(QStringLiteral("clockSize")), board);
    clockText->setBold(true);
    clockText->setColor(appClockColour());
    plat::setObjectType(clockText, QStringLiteral("DISPLAY TEXT"));
    plat::setObjectName(clockText, QStringLiteral("App Clock"));
    board->clockText = clockText;
    G.clock = clockText;
    // The timer can outlive the board, so the callback holds a guarded pointer, which turns null
    // when the board is deleted, instead of a raw one.
    const QPointer<PegBoard> guard = board;
    board->clockTimer = plat::clock().repeat(kClockTickMs, [guard](plat::TimerId self) {
        if (!guard || !guard->clockText) {
            plat::clock().cancel(self);
            return;
        }
        fLib::updateClock();
        // The text keeps its centre as its width changes.
        plat::placeAnchored(guard->clockText, guard->clockCentre, QPointF(0.5, 0.5));
    });

    const double sampleWidth = clockText->width();
    // With a sample 100 wide and a grid 1000 wide, 110 is reserved and the board gets 890. The
    // clock's centre then lies 890 + 60 = 950 from the left edge, so the sample spans 900 to 1000,
    // ending level with the grid's width.
    const double clockSpace = 1.1 * sampleWidth;
    const double left = G.orderGridX + 1;
    const double top = G.orderGridY + G.orderGridHeight + kGap;
    const double width = std::max(0.0, G.orderGridWidth - clockSpace);
    // The gap is taken off the height as well, so the strip still ends at the configured distance
    // below the grid: a height of 90 gives 87, starting 3 down.
    const double height = std::max(0.0, c.memberNumber(QStringLiteral("pegBoard"), QStringLiteral("height")) - kGap);
    board->area = QRectF(left, top, width, height);

    if (c.boolean(QStringLiteral("peggingEnabled"))) {
        if (seeThrough()) {
            // Spans the full grid width, so it also lies behind the clock; being created before
            // the background, it is stacked beneath it.
            auto *panel = new plat::RectItem(left, top, G.orderGridWidth, height, board);
            panel->setFill(plat::rgbF(1, 1, 1, 0.7));
            panel->setPen(Qt::NoPen);
            plat::setObjectName(panel, QStringLiteral("Peg Board Panel"));
        }
        auto *bg = new plat::RectItem(left, top, width, height, board);
        plat::setObjectType(bg, QStringLiteral("PEG BOARD BACKGROUND"));
        paintBackground(bg);
        board->background = bg;

        auto *mark = new plat::TextItem(language::text(105), kWatermarkSize, board);
        mark->setBold(true);
        mark->setColor(isBrindleauTheme() ? plat::rgbF(0, 0, 0, 0.15) : [] {
            QColor m = themes::listedColour(2);
            m.setAlphaF(0.25f);
            return m;
        }());
        plat::setObjectType(mark, QStringLiteral("DISPLAY TEXT"));
        plat::placeAnchored(mark, QPointF(G.orderGridX + width / 2, top + height / 2), QPointF(0.5, 0.5));
        board->waterMark = mark;

        auto *view = new plat::kit::ScrollView(width, height, board);
        view->setPos(left, top);
        view->setScrollSize(width, height);
        view->setScrollsHorizontally(false);
        // An opaque view would cover the watermark, which was created earlier and so lies beneath
        // it.
        view->setBackgroundVisible(false);
        plat::setObjectName(view, QStringLiteral("Peg Board Scroll View"));
        board->scrollView = view;

        // At least one column and one row, so that a missing or zero setting cannot cause a
        // division by zero below.
        const int cols = std::max(1, c.member(QStringLiteral("pegBoard"), QStringLiteral("cols")).toInt());
        const int rows = std::max(1, c.member(QStringLiteral("pegBoard"), QStringLiteral("rows")).toInt());
        c.setMember(QStringLiteral("pegBoard"), QStringLiteral("ticketWidth"), wholePixels(width / cols));
        c.setMember(QStringLiteral("pegBoard"), QStringLiteral("ticketHeight"), wholePixels(height / rows));
    }

    auto *clockGroup = new plat::Group(board);
    plat::setObjectName(clockGroup, QStringLiteral("App Clock Group"));
    // The text moves into its group before it is placed, because clockCentre is read in the
    // group's coordinates, here and on each tick.
    clockText->setParentItem(clockGroup);
    board->clockCentre = QPointF(left + width + 0.6 * sampleWidth, top + height / 2);
    plat::placeAnchored(clockText, board->clockCentre, QPointF(0.5, 0.5));
    plat::toFront(clockGroup);
    board->clockGroup = clockGroup;

    fLib::exitFunction(QStringLiteral("createPegBoard"), kModule);
    return board;
}

void updatePegBoardColours(PegBoard *board)
{
    if (!board)
        return;
    if (board->background)
        paintBackground(board->background);
    if (board->clockText)
        board->clockText->setColor(appClockColour());
}

} // namespace oLib
