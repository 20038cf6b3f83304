#pragma once

// The order summary: how much of each dish is still to be made. The main
// lines of every open order are added up by their PLU record, lines whose
// condiments differ are kept apart, and the result is listed with the
// condiments under their main line, on the order summary screen and in the
// mag panel. It is built afresh for every drawing and works on copies: the
// order store is never changed by it.

#include "modules/orderLib/record.h"
#include "modules/orderLib/ticketList.h"
#include "platform/display.h"

#include <QPointer>
#include <QString>

#include <optional>
#include <vector>

namespace plat::kit {
class ListView;
}

namespace oLib {

// One entry of the summary: a copy of a main line with the condiments that
// followed it in its order. A quantity shows as the till sent it until a
// merge adds to it; from then on it is the sum, written as a plain number.
struct OrderSummaryEntry {
    OrderItem item;
    std::vector<OrderItem> condiments;
};

// The number a quantity counts as: the text as a number, or 1 for a line
// without a quantity or with one that is not a finite number.
double summaryQuantity(const std::optional<QString> &qty);
// A sum as a plain number: "2", "2.5", "4.5"; never an exponent.
QString plainNumber(double value);

// Whether a main line with these condiments may join an entry with those:
// both lists empty, or the same PLU records, each as often in one as in the
// other, whatever their order. A condiment without a record matches nothing.
bool condimentsMatch(const std::vector<OrderItem> &a, const std::vector<OrderItem> &b);

// The summary of every order that is live, pegged or recalled, in the
// store's order. Entries stand in the order their first line was met. Text
// messages are left out and do not end a main line's condiments; a
// condiment with no main line before it is left out; a line without a PLU
// record joins nothing and stands alone.
std::vector<OrderSummaryEntry> consolidate(const OrderStore &orders);

// One drawn row of the summary: a main line or a condiment under it.
struct SummaryRow {
    QString text; // the quantity, " x " and the name
    bool condiment = false;
};
std::vector<SummaryRow> summaryRows(const std::vector<OrderSummaryEntry> &entries);

// The summary on its screen: the heading band with the two average times
// and the framed list, with the more marker when the rows do not fit.
class SummaryGroup : public plat::Group {
    Q_OBJECT
public:
    explicit SummaryGroup(QGraphicsItem *parent = nullptr) : plat::Group(parent) {}
    QPointer<plat::kit::ListView> list;
    QPointer<plat::TextItem> currentAverage;
    QPointer<plat::TextItem> sessionAverage;
    plat::RectItem *moreMarker = nullptr; // none while the rows fit
};

// Builds the summary of the open orders and draws it. Without params (the
// summary screen) it returns the screen's group and keeps its two average
// texts in G, where the statistics tick updates them; with params (the mag
// panel) the bare list at listX, listY, listWidth x listHeight. The caller
// owns what it gets.
SummaryGroup *consolidateAll();
plat::kit::ListView *consolidateAll(const TicketListParams &params);
SummaryGroup *displaySummary(const std::vector<OrderSummaryEntry> &entries);
plat::kit::ListView *displaySummary(const std::vector<OrderSummaryEntry> &entries, const TicketListParams &params);

} // namespace oLib
