/*
 * Turns a touch on a ticket row into a selection, an edit mark and, when configured, a partial
 * kitchen print. doRowEvals takes the touch, gathers the items that belong with the row and calls
 * actionItemTouch, which outlines the ticket and in edit mode flips the marks through
 * applyEditMark. printEditedItems then files the unprinted items under an id and starts
 * partialPrintSteps, which waits for the report and sets hasPrinted. The selection and the prints
 * in flight live in G. List rows count from 1, but a row's num is a 0-based index into the order's
 * items.
 */
#include "modules/orderLib/selection.h"

#include "app/startup.h"
#include "globals.h"
#include "modules/comms.h"
#include "modules/flib.h"
#include "modules/logging.h"
#include "modules/orderLib/helpers.h"
#include "modules/orderLib/magPanel.h"
#include "modules/orderLib/pegboard.h"
#include "modules/orderLib/pegging.h"
#include "modules/orderLib/printjob.h"
#include "modules/orderLib/ticket.h"
#include "modules/orderLib/titles.h"
#include "modules/toolbar/toolbar.h"
#include "platform/alertbox.h"
#include "platform/clock.h"
#include "platform/kit/scrollview.h"
#include "platform/scene.h"
#include "platform/task.h"
#include "scenes/sceneRegistry.h"

#include <QLocale>

#include <map>

// Each partial print the till has not answered yet holds the items it will
// mark printed when the till takes it. An item whose edit mark is cleared
// meanwhile is struck from it, so the late answer leaves that item unprinted.
struct Globals::PartialPrints {
    std::map<quint64, std::vector<oLib::PartialPrintItem>> inFlight;
    // Raised before use, so the first print gets id 1 and no two prints share an entry in the map.
    quint64 lastId = 0;
    // Empty until the first alert, so the first failure is shown however soon after start it
    // comes.
    std::optional<qint64> lastAlertMs; // on the program's clock
};

namespace oLib {

namespace {

const QString kModule = QStringLiteral("ORDERLIB");
constexpr int kReloadDelayMs = 10;
constexpr double kLeastPrintProtocol = 2.2;

bool editMode()
{
    return toolBar::isPressed(toolBar::Mode::Edit);
}

// The content of the grid a row touch plays on: the archive grid on the
// archive screen, the order grid anywhere else.
plat::Group *gridInPlay()
{
    const bool archive = plat::director().currentName() == scenes::kArchive;
    plat::kit::ScrollView *view = archive ? G.recallScrollView.data() : G.orderScrollView.data();
    return view ? view->content() : nullptr;
}

// Clears every row's selected flag, so it must run before the touched row is marked, not after. A
// null ticket or an empty list is left alone.
void unmarkRows(OrderTicket *ticket)
{
    TicketList *list = ticket ? ticket->orderScrollView.data() : nullptr;
    if (!list || list->rowCount() == 0)
        return;
    for (int i = 1; i <= list->rowCount(); ++i)
        if (TicketRowParams *p = list->params(i))
            p->selected = false;
    list->reload();
}

// Each marked row flips its edit mark and takes (or loses) the highlight
// colour, in the row and in its item.
void flipMarkedRows(TicketList *list, OrderRecord *order)
{
    for (int i = 1; i <= list->rowCount(); ++i) {
        TicketRowParams *p = list->params(i);
        if (!p || !p->selected)
            continue;
        // The flip comes first because applyEditMark reads the new edited value to choose the
        // colour. The selected flag is dropped afterwards, or the next touch would flip this row
        // again.
        p->edited = !p->edited;
        applyEditMark(*p, order);
        p->selected = false;
    }
    list->reload();
}

// The type is checked as well as the value: an error text in first place would otherwise be
// converted by toBool and could count as success.
bool isOkReport(const QVariantList &report)
{
    return !report.isEmpty() && report.front().metaType().id() == QMetaType::Bool && report.front().toBool();
}

bool sameItem(const PartialPrintItem &a, const QString &orderInd, int itemIndex)
{
    return a.itemIndex == itemIndex && a.orderInd == orderInd;
}

Globals::PartialPrints &partialPrints()
{
    if (!G.partialPrints)
        G.partialPrints = std::make_shared<Globals::PartialPrints>();
    return *G.partialPrints;
}

// Only looks, and does not create the shared state when no print was ever sent.
bool inFlight(const QString &orderInd, int itemIndex)
{
    if (!G.partialPrints)
        return false;
    for (const auto &[id, items] : G.partialPrints->inFlight)
        for (const PartialPrintItem &p : items)
            if (sameItem(p, orderInd, itemIndex))
                return true;
    return false;
}

// An entry may end up with no items but stays in the map; partialPrintSteps removes it by id when
// the report arrives.
void strikeFromPrintsInFlight(const QString &orderInd, int itemIndex)
{
    if (!G.partialPrints)
        return;
    for (auto &[id, items] : G.partialPrints->inFlight)
        std::erase_if(items, [&](const PartialPrintItem &p) { return sameItem(p, orderInd, itemIndex); });
}

constexpr qint64 kAlertQuietMs = 10000;

// A failed partial print is shown to the cook, at most once in the quiet
// time, in a box that leaves the screen working.
void alertPrintFailure(const QString &error)
{
    Globals::PartialPrints &prints = partialPrints();
    const qint64 now = plat::clock().msSinceStart();
    // A suppressed failure does not move lastAlertMs, so steady failures still raise a box about
    // every ten seconds. After an alert at 5000, a failure at 14999 is silent and one at 15000 is
    // shown.
    if (prints.lastAlertMs && now - *prints.lastAlertMs < kAlertQuietMs)
        return;
    prints.lastAlertMs = now;
    const QString till = G.config.text(QStringLiteral("szTillIPAddress")).trimmed();
    plat::showNativeAlert(QStringLiteral("Kitchen Printer"),
                          QStringLiteral("Partial print not sent to till ") + till + QStringLiteral(": ") + error,
                          {QStringLiteral("OK")});
}

// The document is taken by value because the coroutine outlives the call; a reference could dangle
// after the first suspension.
plat::Task partialPrintSteps(QString document, quint64 id)
{
    // The request keeps its own copy of this task, so its report comes back
    // here even when a later print has taken the slot.
    comms::printTicket(document, G.printTicketThread);
    const QVariantList report = co_await plat::yield();
    CommState state;
    state.inPrinterComms = false;
    SetCommState(state);
    // The items leave the in-flight map whether the print worked or not. After a failure they are
    // therefore neither printed nor in flight, and the next edit touch can collect them again.
    std::vector<PartialPrintItem> items;
    if (G.partialPrints) {
        auto &inFlight = G.partialPrints->inFlight;
        if (auto it = inFlight.find(id); it != inFlight.end()) {
            items = std::move(it->second);
            inFlight.erase(it);
        }
    }
    if (!isOkReport(report)) {
        QString error = report.isEmpty() ? QString() : report.front().toString();
        if (error.isEmpty())
            error = QStringLiteral("Unknown Error");
        lprint(logging::tag(kModule, QStringLiteral("printItemsToKP")),
               QStringLiteral("WARNING: the partial print did not reach the kitchen printer; its items stay unprinted:"),
               error);
        alertPrintFailure(error);
        co_return;
    }
    for (const PartialPrintItem &p : items) {
        // The order is looked up again by key since it may have left the store, or changed its
        // items, while the task was suspended.
        OrderRecord *order = G.orderData.find(p.orderInd);
        if (order && p.itemIndex >= 0 && p.itemIndex < int(order->items.size()))
            order->items[size_t(p.itemIndex)].hasPrinted = true;
    }
}

} // namespace

// Brings the row and its item into line with row.edited. Clearing the mark also clears hasPrinted
// and strikes the item from prints in flight, so marking it again sends it to the printer again.
// With no order or no matching item, only the row changes.
void applyEditMark(TicketRowParams &row, OrderRecord *order)
{
    row.highlightColor = row.edited ? std::optional<QString>(G.highlightColorSelected) : std::nullopt;
    OrderItem *item = order ? rowItem(*order, row) : nullptr;
    if (!item)
        return;
    item->highlightColor = row.highlightColor;
    if (!row.edited) {
        item->hasPrinted = false;
        strikeFromPrintsInFlight(row.orderInd, row.num);
    }
}

void outlineTicket(QGraphicsItem *object, const QColor &colour)
{
    QGraphicsObject *o = object ? object->toGraphicsObject() : nullptr;
    plat::RectItem *bg = nullptr;
    if (auto *ticket = qobject_cast<OrderTicket *>(o))
        bg = ticket->bg;
    else if (auto *cell = qobject_cast<PeggedTicket *>(o))
        bg = cell->bg;
    if (!bg)
        return;
    // Keeps the outline's present width, but falls back to 1 when there was no visible pen.
    const double width = bg->pen().style() == Qt::NoPen ? 1 : bg->pen().widthF();
    bg->setStroke(colour, width);
}

void outlineTickets(const QGraphicsItem *content, const QColor &colour)
{
    if (!content)
        return;
    for (QGraphicsItem *child : content->childItems())
        outlineTicket(child, colour);
}

// Gives null for rows that stand for no order item, such as headers and notes, and for a num out
// of range. The access is a mutable one, so the order first gets items of its own; the pointer
// must not be kept across a copy of the record.
OrderItem *rowItem(OrderRecord &order, const TicketRowParams &row)
{
    if (row.isHeader || row.eatintext || row.locationtext || row.ordernote || row.ordernoteHeader ||
        row.orderinfoHeader || !row.texts().nameText.isEmpty())
        return nullptr;
    if (row.num < 0 || row.num >= int(order.items.size()))
        return nullptr;
    return &order.items[size_t(row.num)];
}

void clearSelection()
{
    G.orderTicketSelected = nullptr;
    G.selectedItemTicket = nullptr;
    G.selectedItemRow.reset();
    G.selectedRowCount = 1;
}

// Returns false, with the selection untouched, when the row does not exist or its list is not the
// one on the grid in play. `selected` defaults to true; `edited` sets the mark the row has before
// any flip in edit mode.
bool actionItemTouch(TicketList *list, int index, std::optional<bool> selected, std::optional<bool> edited)
{
    logging::Trace trace("actionItemTouch", kModule);
    TicketRowParams *row = list ? list->params(index) : nullptr;
    if (!row) {
        logging::print(QStringLiteral("WARNING: Action Ignored... ROW IS NIL (actionItemTouch) - returning false"));
        return false;
    }
    plat::Group *content = gridInPlay();
    OrderTicket *ticket = content ? getTicketByID(row->orderInd, content) : nullptr;
    // A row of a preview or of the mag panel has no ticket on the grid.
    if (!ticket || ticket->orderScrollView.data() != list)
        return false;

    auto *previous = qobject_cast<OrderTicket *>(G.orderTicketSelected.data());
    // The same ticket touched twice has no previous one, which saves clearing its rows a second
    // time.
    if (previous == ticket)
        previous = nullptr;
    G.orderTicketSelected = ticket;

    // All outlines go back to black before the touched ticket turns yellow, so at most one ticket
    // on this grid stays highlighted.
    outlineTickets(content, Qt::black);
    const bool ordersScreen = plat::director().currentName() == scenes::kOrders;
    if (ordersScreen && G.config.boolean(QStringLiteral("peggingEnabled")))
        outlineTickets(pegBoardContent(), Qt::black);
    unmarkRows(ticket);
    unmarkRows(previous);
    outlineTicket(ticket, Qt::yellow);

    row->selected = selected.value_or(true);
    // Set before the flip below, so rows touched as a group end alike. With edited false passed
    // in, a row already marked goes to false and then flips to true, like the row that leads the
    // group.
    if (edited)
        row->edited = *edited;
    G.selectedItemRow = row->num;
    G.selectedRowCount = row->rowCount;
    G.selectedItemTicket = ticket;
    G.orderTicketSelected = ticket;

    if (editMode())
        flipMarkedRows(list, G.orderData.find(ticket->orderInd));

    // The list may be destroyed during the delay, so the callback holds a guarded pointer; the mag
    // panel is refreshed either way.
    const QPointer<TicketList> guard(list);
    plat::clock().once(kReloadDelayMs, [guard](plat::TimerId) {
        if (guard)
            guard->reload();
        refreshMagPanel();
    });
    return true;
}

void doRowEvals(TicketList *list, int index)
{
    logging::Trace trace("doRowEvals", kModule);
    TicketRowParams *row = list ? list->params(index) : nullptr;
    if (!row || row->isFake || row->isMagPanel || list->kind() != TicketList::Kind::Items)
        return;
    const QString key = row->orderInd;
    // Taken before any touch, because actionItemTouch flips the row's own mark and the rows that
    // follow need the value from before.
    const bool wasEdited = row->edited;
    OrderRecord *order = G.orderData.find(key);
    if (!order)
        return;
    const bool edit = editMode();

    // Items are collected here and marked printed only once the kitchen
    // printer has really taken them; one still on its way is not sent again.
    std::vector<PartialPrintItem> collected;
    auto collect = [&](const TicketRowParams &r) {
        const OrderItem *item = rowItem(*order, r);
        if (item && !item->hasPrinted && !inFlight(key, r.num))
            collected.push_back({key, r.num});
    };

    const OrderItem *item = rowItem(*order, *row);
    collect(*row);
    if (row->isHeader) {
        actionItemTouch(list, index);
        // A header stands for all rows beneath it up to the next header. They are collected in any
        // mode but touched only in edit mode.
        for (int i = index + 1; i <= list->rowCount(); ++i) {
            const TicketRowParams *r = list->params(i);
            if (!r || r->isHeader)
                break;
            collect(*r);
            if (edit)
                actionItemTouch(list, i, true, wasEdited);
        }
    } else if (item && item->hasCondiments) {
        actionItemTouch(list, index);
        for (int i = index + 1; i <= list->rowCount(); ++i) {
            const TicketRowParams *r = list->params(i);
            if (!r)
                break;
            const OrderItem *other = rowItem(*order, *r);
            // Rows without an item, such as notes, are stepped over, while the first item that is
            // not a condiment ends the group. For burger, no onion, fries, the walk takes no onion
            // and stops at fries.
            if (!other)
                continue;
            if (!other->isCondiment())
                break;
            collect(*r);
            if (edit)
                actionItemTouch(list, i, true, wasEdited);
        }
    } else {
        actionItemTouch(list, index);
    }

    // Fetched afresh because the touches reload the list. Printing depends on the mark as it now
    // stands: a touch that sets it prints, a touch that clears it does not.
    row = list->params(index);
    if (edit && row && row->edited && G.config.boolean(QStringLiteral("printWhenRowEdited")) &&
        !collected.empty())
        printEditedItems(collected);

    OrderTicket *ticket = OrderTicket::of(list);
    plat::kit::ScrollView *orderGrid = G.orderScrollView;
    if (row && ticket && orderGrid && ticket->parentItem() == orderGrid->content()) {
        // Touching the following rows moved the selection on, and the edit flip cleared the
        // selected flag, so both are put back on the row first touched.
        G.orderTicketSelected = ticket;
        G.selectedRowCount = index;
        row->selected = true;
    }
}

void printEditedItems(const std::vector<PartialPrintItem> &items)
{
    if (items.empty())
        return;
    lprint(QStringLiteral("Printing PARTIAL Ticket to KP"));
    if (!G.config.boolean(QStringLiteral("printWhenRowEdited")))
        return;
    const QString firstKey = items.front().orderInd;
    const OrderRecord *first = G.orderData.find(firstKey);
    std::vector<PartialPrintEntry> rows;
    std::vector<PartialPrintItem> sent;
    // Items whose order or index no longer exists are dropped from both lists, so `sent` names
    // exactly the items that appear in the document.
    for (const PartialPrintItem &p : items) {
        const OrderRecord *order = G.orderData.find(p.orderInd);
        if (!order || p.itemIndex < 0 || p.itemIndex >= int(order->items.size()))
            continue;
        const OrderItem &item = order->items[size_t(p.itemIndex)];
        rows.push_back({p.orderInd, item.qty, item.name});
        sent.push_back(p);
    }
    if (rows.empty())
        return;
    const QString document =
        kitchenPrintJob(partialPrintBody(rows, first, getTicketTitle(firstKey), plat::clock().epochSeconds()));
    const QString rule = QStringLiteral("_____________________");
    lprint(rule);
    lprint(document);
    lprint(rule);

    const double protocol = G.config.number(QStringLiteral("nProtocolInUse"));
    // The small tolerance keeps a configured 2.2 from failing through floating-point rounding,
    // while 2.1 is still refused. Nothing has been filed as in flight yet, so a refused item can
    // be collected again.
    if (protocol < kLeastPrintProtocol - 1e-9) {
        lprint(QStringLiteral("WARNING: Partial print not sent: the till link speaks protocol ") +
               QString::number(protocol, 'g', QLocale::FloatingPointShortest) +
               QStringLiteral(", printing needs 2.2 or later"));
        return;
    }
    CommState state;
    state.inPrinterComms = true;
    SetCommState(state);
    Globals::PartialPrints &prints = partialPrints();
    const quint64 id = ++prints.lastId;
    // Filed before the task starts, so the items are already there to be struck out or looked up
    // when the report comes.
    prints.inFlight[id] = std::move(sent);
    // The task must be in the slot before it is resumed, because its first step hands
    // G.printTicketThread to comms::printTicket.
    G.printTicketThread = partialPrintSteps(document, id);
    G.printTicketThread.resume();
}

} // namespace oLib
