#pragma once

// How a row of a ticket list looks: its height, its text, its colours and
// its indent. The look is decided by plain functions from the row's
// parameters, the order record and the settings; the renderers only draw it.

#include "modules/orderLib/ticketList.h"

#include <QColor>
#include <QString>

#include <optional>

namespace oLib {

struct OrderItem;

// floor(1.5 x floor(size)); the size defaults to `itemTextSize`.
int getRowHeight(std::optional<double> fontSize = std::nullopt);
// The height of a row that shows `text` wrapped to `width` (default: the
// tile width less 6) at `fontSize` (default `itemTextSize`): the text's
// height plus 1.25 x the size, rounded, never less than the plain row
// height of that size.
int getMsgRowHeight(const QString &text, std::optional<double> width = std::nullopt,
                    std::optional<double> fontSize = std::nullopt);

// The width of a text on one line in the system font.
double textWidth(const QString &text, double fontSize, bool bold = false);

// What one row of an item list shows.
struct RowLook {
    QString text; // as drawn: cut and ended in "…" where its room ends
    std::optional<QString> price; // drawn in its own column under `printPrice`
    double fontSize = 6;
    double rowHeight = 9;
    double width = 0; // of the background
    double indent = 3;
    bool bold = false;
    bool wrapped = false; // note and info rows
    double wrapWidth = 0;
    QColor background = Qt::white;
    bool selectedStroke = false; // the yellow outline of the selected row
    QColor textColor = Qt::black;
};
// The look of an item-list row `index` (from 1) whose background is
// `rowWidth` wide. Nothing when the row names no record.
std::optional<RowLook> itemRowLook(const TicketRowParams &row, int index, double rowWidth);

// The background colour a MISC entry gives the row (eat-in, location,
// set-menu, headings, text messages), or none.
std::optional<QColor> getMiscRowColour(const OrderItem &record, const TicketRowParams &row);
// The row's colour from its category, group or department, as the item
// colour settings say; white when none matches.
QColor categoryColour(const OrderItem &record);

// The row renderers and the row-touch listener of the ticket lists.
void renderItemRow(const plat::kit::RowRenderEvent &event);
void renderFlipRow(const plat::kit::RowRenderEvent &event);
void onTicketRowTouch(const plat::kit::RowTouchEvent &event);

} // namespace oLib
