#pragma once

// The body of a ticket: the item list, the customer ("flip") list and the
// footer. The builders only decide which rows a list holds; every row is
// drawn when the list needs it, from its parameters and the order record as
// they stand then (ticketRows.h).

#include "platform/kit/listview.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace oLib {

// The texts that only a sort-group header, a note or a customer row has.
struct TicketRowTexts {
    QString headerName;
    QString headerNum;
    QString sortGroupName; // the item field with the group's name ("catName", ...)
    QString sortGroupType; // the item field with its number ("catNum", ...)
    QString ordernoteText;
    QString nameText; // customer rows
};

// The parameters of one row of a ticket list. The row handling, the ticket
// actions and the row cursor change `selected`, `edited` and
// `highlightColor` and reload the list to show them.
struct TicketRowParams {
    QString orderInd;
    int num = 0;      // the item's index in `items` (from 0); a customer row's line number (from 1)
    int rowCount = 0; // position in its list, from 1

    bool isHeader = false; // a sort-group header
    bool eatintext = false;
    bool locationtext = false;
    bool ordernoteHeader = false;
    bool orderinfoHeader = false;
    bool ordernote = false; // a wrapped note, info or customer row
    bool textMessage = false;

    bool selected = false;
    bool edited = false;
    bool isMagPanel = false;
    bool isFake = false;
    std::optional<QString> highlightColor; // "RRGGBB"
    std::optional<double> rowHeight;
    // The text size the row was measured with when its ticket was drawn; a
    // row drawn again (a refresh) keeps it, so its text always fits its
    // height, and a new size reaches the ticket when it is drawn anew.
    std::optional<double> fontSize;

    // The row's texts; all empty on an item row, which keeps none.
    const TicketRowTexts &texts() const { return m_texts ? *m_texts : noTexts(); }
    // The texts to set, no longer shared with a copy of the row.
    TicketRowTexts &editTexts();

private:
    static const TicketRowTexts &noTexts();
    std::shared_ptr<TicketRowTexts> m_texts;
};

// The argument of the list builders.
struct TicketListParams {
    QString orderInd;
    int thisTicketLength = 1; // tiles
    double headerHeight = 1;
    double footerHeight = 1;
    double ticketStrokeWidth = 1;
    QString indexPos;
    bool isMagPanel = false;
    bool isFake = false;
    std::optional<double> listWidth;
    std::optional<double> listHeight;
    std::optional<double> listX; // the flip list only
    std::optional<double> listY;
    // Whether the list draws the rows in its view at once; a ticket out of
    // view has them drawn when it comes into view.
    bool drawRows = true;
};

// A ticket list: "ORDER SCROLLVIEW" ("TICKET ORDER LIST") or
// "FLIP SCROLLVIEW" ("TICKET FLIP LIST").
class TicketList : public plat::kit::ListView {
    Q_OBJECT
public:
    enum class Kind { Items, Customer };
    TicketList(Kind kind, double width, double height, QGraphicsItem *parent = nullptr);

    Kind kind() const { return m_kind; }
    QString orderInd;
    bool isMagPanel = false;

    TicketRowParams *params(int index) { return rowParams<TicketRowParams>(index); }

private:
    Kind m_kind;
};

// The order's item rows: items (with sort-group headers when they are on),
// then the eat-in, location, web-shop note and info rows. An unknown key
// gives an empty list.
TicketList *createTicketItemList(const TicketListParams &params);
// One row per customer line of the order, as the customer settings say.
TicketList *createFlipTicketList(const TicketListParams &params);

// The rows a list would hold, without a display: what the builders insert.
std::vector<TicketRowParams> ticketItemRows(const QString &orderInd, bool isMagPanel = false, double listWidth = -1);
QStringList customerLines(const QString &orderInd);

struct TicketFooterParams {
    QString indexPos;
    double thisTileX = 1;
    double thisTileY = 1;
    double ticketLen = 0; // pixels
    double ticketStrokeWidth = 1;
    bool isFake = false;
};
// The footer of a ticket ("FOOTER DISPLAY GROUP"): a background
// ("BACKGROUND", a direct child; not on the preview) and the clerk, machine,
// consecutive number and time texts that are switched on, which the footer
// draws itself (its labels).
class TicketFooter : public plat::LabelGroup {
    Q_OBJECT
public:
    explicit TicketFooter(QGraphicsItem *parent = nullptr) : plat::LabelGroup(parent) {}
    double footerHeight = 0;
    plat::RectItem *background = nullptr;
};
TicketFooter *createTicketFooter(const TicketFooterParams &params);
// The footer's height: one line (fs x 2) for up to two texts, two lines
// (fs x 3.5) for more or for a footer size of at least half its maximum.
double footerHeightFor(int shownTexts, double footerTextSize, double footerTextSizeMax);

} // namespace oLib
