/*
 * Draws the order summary as display items, either as a full screen with a heading band or as a
 * bare list for a panel. Both forms share summaryList, which stores a SummaryRow with each list
 * row; renderSummaryRow reads it back when the list draws that row. The text size setting drives
 * the row height, the band height and the size of the more marker. Only the full screen puts its
 * average texts into G, where calcAverageTime rewrites them.
 */
#include "modules/orderLib/summary.h"

#include "globals.h"
#include "modules/themes.h"
#include "platform/files.h"
#include "platform/kit/listview.h"

#include <algorithm>
#include <cmath>

namespace oLib {

namespace {

constexpr double kMainIndent = 10;
constexpr double kCondimentIndent = 30;
// Text sizes of the heading band: the labels and the averages after them.
constexpr double kLabelSize = 10;
constexpr double kAverageSize = 16;

// The text size of the summary, kept inside its bounds: a settings file may
// hold any number.
double summaryTextSize()
{
    // Read afresh on each call: row heights use the value at insertion, row texts the value at
    // rendering.
    return settings::bounded(G.config, QStringLiteral("summaryTextSize"));
}

double summaryRowHeight()
{
    // Rounded down to a whole number: a text size of 15 gives 22, not 22.5.
    return std::floor(summaryTextSize() * 1.5);
}

void renderSummaryRow(const plat::kit::RowRenderEvent &event)
{
    const SummaryRow *row = event.list->rowParams<SummaryRow>(event.index);
    if (!row || !event.row)
        return;
    const double size = summaryTextSize();
    const double indent = row->condiment ? kCondimentIndent : kMainIndent;
    // Two units stay free at the right edge: in a row 200 wide a main line gets 188 and a
    // condiment 168. Rows narrower than the indent get 0 instead of a negative width.
    const double room = std::max(0.0, event.row->rowWidth() - indent - 2);
    auto *text = new plat::TextItem(plat::TextItem::elided(row->text, size, false, room), size, event.row);
    text->setColor(row->condiment ? plat::rgbF(0, 0, 1) : QColor(Qt::black));
    plat::placeAnchored(text, QPointF(indent, event.row->rowHeight() / 2), QPointF(0, 0.5));
}

plat::kit::ListView *summaryList(const std::vector<OrderSummaryEntry> &entries, double width, double height)
{
    // The full screen subtracts fixed margins from the menu size, so a small menu could ask for a
    // negative size; it is clamped to 0 here.
    auto *list = new plat::kit::ListView(std::max(0.0, width), std::max(0.0, height));
    plat::setObjectName(list, QStringLiteral("Order Summary List"));
    list->setScrollsHorizontally(false);
    list->setScrollsVertically(true);
    list->setBackgroundVisible(true);
    list->setBackgroundColor(plat::rgbF(0.8, 0.8, 0.8));
    list->setRowColors(Qt::white, plat::rgbF(1, 0.5, 0, 0.2));
    list->setLineColor(plat::rgbF(0.5, 0.5, 0.5));
    // Set before the rows go in, so that no row can be drawn without its renderer.
    list->onRowRender = renderSummaryRow;
    const double height1 = summaryRowHeight();
    for (SummaryRow &row : summaryRows(entries))
        list->insertRow(height1, std::move(row));
    return list;
}

plat::TextItem *bandText(const QString &text, double size, bool bold, const QColor &colour, double x, double midY,
                         QGraphicsItem *parent)
{
    auto *item = new plat::TextItem(text, size, parent);
    item->setBold(bold);
    item->setColor(colour);
    // Anchored by its vertical middle, so that the small caption and the larger average share one
    // centre line.
    plat::placeAnchored(item, QPointF(x, midY), QPointF(0, 0.5));
    return item;
}

// "Label (count) :" and the average straight after it; returns the average.
plat::TextItem *averageTexts(const QString &label, int count, const QString &average, double x, double midY,
                             QGraphicsItem *parent)
{
    // The caption has to be built first, because its measured width decides where the average
    // starts.
    plat::TextItem *caption = bandText(label + QStringLiteral(" (") + QString::number(count) + QStringLiteral(") :"),
                                       kLabelSize, false, Qt::black, x, midY, parent);
    return bandText(average, kAverageSize, true, plat::rgbF(1, 0, 0), x + caption->width(), midY, parent);
}

plat::RectItem *moreMarker(const plat::kit::ListView *list, QGraphicsItem *parent)
{
    const double r = summaryRowHeight();
    // The marker is centred on the list's lower right corner, half of it outside each edge. The
    // list must already be placed, and in the same parent, for its position to be right here.
    const QPointF corner = list->pos() + QPointF(list->viewWidth(), list->viewHeight());
    auto *marker = new plat::RectItem(corner.x() - r / 2, corner.y() - r / 2, r, r, parent);
    plat::setObjectName(marker, QStringLiteral("Order Summary MORE MARKER"));
    marker->setCornerRadius(r / 5);
    marker->setStroke(Qt::black, 1);
    marker->setFill(themes::themeColour(3));
    // Created after the marker, so that as a later sibling it is painted on top of it.
    auto *icon =
        new plat::ImageItem(plat::pathFor(QStringLiteral("images/moremarker.png"), plat::Dir::Resources), r, r, parent);
    icon->setTint(themes::themeColour(2));
    icon->setPos(corner.x() - r / 2, corner.y() - r / 2);
    return marker;
}

} // namespace

// A snapshot of the open orders: later changes to the store show only when the summary is built
// again.
SummaryGroup *consolidateAll()
{
    return displaySummary(consolidate(G.orderData));
}

plat::kit::ListView *consolidateAll(const TicketListParams &params)
{
    return displaySummary(consolidate(G.orderData), params);
}

SummaryGroup *displaySummary(const std::vector<OrderSummaryEntry> &entries)
{
    auto *group = new SummaryGroup;
    plat::setObjectName(group, QStringLiteral("Order Summary Group"));
    const double bandHeight = std::floor(summaryTextSize() * 2);
    const double bandX = G.menuLeft + 10;
    const double bandWidth = std::max(0.0, G.orderGridWidth - 20);
    const double midY = G.menuTop + 50;

    auto *band = new plat::RectItem(bandX, midY - bandHeight / 2, bandWidth, bandHeight, group);
    band->setFill(QColor(Qt::white));
    band->setStroke(plat::rgbF(0.8, 0.8, 0.8), 1);
    // The counts in the captions are fixed at this drawing, since only the average texts are
    // handed on. The session count adds the culled tickets, just as calcAverageTime does.
    group->currentAverage = averageTexts(QStringLiteral("Current Average Time"), G.currentTicketsCount,
                                         G.currentTicketsFormattedAverageTime, G.menuLeft + 15, midY, group);
    group->sessionAverage = averageTexts(QStringLiteral("Session Average Time"),
                                         G.currentTicketsCount + G.culledTicketCount,
                                         G.allTicketsFormattedAverageTime, bandX + bandWidth / 2, midY, group);
    // Replaces the texts of an earlier summary, so the statistics tick writes into the newest one.
    G.currentAverageTimer = group->currentAverage;
    G.sessionAverageTimer = group->sessionAverage;

    // With a text size of 16 the band is 32 high and ends at menuTop + 66, while the list starts
    // at menuTop + 87.
    const double top = midY + bandHeight + 5;
    const double pegStrip = G.config.memberNumber(QStringLiteral("pegBoard"), QStringLiteral("height"));
    const double width = G.menuWidth - 40;
    // The space already used above the list is taken off, the peg board's height is added, and 40
    // is left free at the bottom.
    const double height = G.orderGridHeight - (top - G.menuTop) + pegStrip - 40;
    plat::kit::ListView *list = summaryList(entries, width, height);

    // Sized from the list itself rather than from width and height, because summaryList may have
    // clamped them. Made before the list joins the group, so the list is painted over it.
    auto *frame = new plat::RectItem(G.menuLeft + 20, top, list->viewWidth(), list->viewHeight(), group);
    frame->setFill(QColor(Qt::transparent));
    frame->setStroke(plat::rgbF(0.75, 0.75, 0.75), 1);
    list->setParentItem(group);
    list->setPos(G.menuLeft + 20, top);
    group->list = list;

    const int rows = list->rowCount();
    // Rows that fill the view exactly need no marker: at a row height of 24 a view of 480 holds 20
    // rows, and the 21st brings it up.
    if (rows * summaryRowHeight() > list->viewHeight())
        group->moreMarker = moreMarker(list, group);
    return group;
}

plat::kit::ListView *displaySummary(const std::vector<OrderSummaryEntry> &entries, const TicketListParams &params)
{
    // A size or position that is not given counts as 0, so a list without a width or height comes
    // out empty in that direction.
    plat::kit::ListView *list = summaryList(entries, params.listWidth.value_or(0), params.listHeight.value_or(0));
    list->setPos(params.listX.value_or(0), params.listY.value_or(0));
    return list;
}

} // namespace oLib
