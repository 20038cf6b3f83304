#include "modules/orderLib/pegging.h"

#include "app/dates.h"
#include "globals.h"
#include "modules/flib.h"
#include "modules/logging.h"
#include "modules/orderLib/backup.h"
#include "modules/orderLib/modifiers.h"
#include "modules/orderLib/orderLib.h"
#include "modules/orderLib/placement.h"
#include "modules/orderLib/ticket.h"
#include "modules/orderLib/timers.h"
#include "modules/orderLib/titles.h"
#include "modules/themes.h"
#include "modules/toolbar/toolbar.h"
#include "platform/clock.h"
#include "platform/kit/scrollview.h"
#include "platform/kit/theme.h"

#include <QGraphicsScene>

#include <cmath>

namespace oLib {

namespace {

const QString kModule = QStringLiteral("ORDERLIB");
constexpr int kRedrawDelayMs = 100;
constexpr double kTapSlop = 10;

int boardColumns()
{
    return std::max(1, int(G.config.memberNumber(QStringLiteral("pegBoard"), QStringLiteral("cols"))));
}

plat::TextItem *cellText(PeggedTicket *cell, const QString &text, double size, QGraphicsItem *parent = nullptr)
{
    auto *t = new plat::TextItem(text, size, parent ? parent : cell);
    plat::setObjectType(t, QStringLiteral("DISPLAY TEXT"));
    return t;
}

// A footer text laid into its box: the box `boxWidth` × `boxHeight` with its
// vertical centre at `centreY` and its left edge at `left` (its right edge
// there for Align::Right); the text starts at the box's top and is clipped
// to it, so a long count never runs into the covers.
plat::TextItem *boxedText(PeggedTicket *cell, const QString &text, double size, double left, double centreY,
                          double boxWidth, double boxHeight, plat::TextItem::Align align)
{
    const double boxLeft = align == plat::TextItem::Align::Right ? left - boxWidth : left;
    const QRectF box(boxLeft, centreY - boxHeight / 2, boxWidth, boxHeight);
    auto *clip = new plat::Group(cell);
    clip->setClip(box);
    plat::TextItem *t = cellText(cell, text, size, clip);
    t->setWrapWidth(boxWidth);
    t->setAlign(align);
    t->setPos(box.left(), box.top());
    return t;
}

// The record's covers as the cell shows them; a value that is not a number
// is cut to its first digit in the record, one without a digit removed.
std::optional<QString> cellCovers(OrderRecord &record)
{
    if (!record.covers)
        return std::nullopt;
    record.covers = normalisedCovers(*record.covers);
    return record.covers;
}

void drawCell(PeggedTicket *cell, OrderRecord &record, const QString &title, double w, double h)
{
    const bool black = G.config.boolean(QStringLiteral("peggedTicketToTimerColors"));
    const double s = std::floor(0.8 * G.config.number(QStringLiteral("timerTextSize")));
    const double footerSize = G.config.number(QStringLiteral("footerTextSize"));

    cell->bg = new plat::RectItem(0, 0, w, h, cell);
    plat::setObjectType(cell->bg, QStringLiteral("BACKGROUND"));
    cell->bg->setFill(themes::themeColour(2));
    cell->bg->setStroke(themes::themeColour(1), 1);

    // A title that would need more lines than its box holds is shrunk onto
    // one line instead, so that it never runs into the footer texts.
    const double titleSize = std::floor(0.9 * G.config.number(QStringLiteral("headerTextSize")));
    plat::TextItem *titleText = cellText(cell, title, titleSize);
    titleText->setWrapWidth(0.9 * w);
    titleText->setAlign(plat::TextItem::Align::Center);
    if (titleText->height() > 0.5 * h) {
        titleText->setWrapWidth(0);
        if (titleText->width() > 0.9 * w)
            titleText->setFontSize(plat::kit::fittedFontSize(titleSize, titleText->width(), 0.9 * w));
    }
    plat::placeAnchored(titleText, QPointF(0.5 * w, 0.6 * h), QPointF(0.5, 0.5));
    titleText->setColor(black ? QColor(Qt::black) : themes::themeColour(3));
    cell->orderNotxt = titleText;

    if (!record.ticketNumber)
        record.ticketNumber = nextTicketNumber();
    cell->ticketNumber = cellText(cell, QString::number(*record.ticketNumber), s);
    plat::placeAnchored(cell->ticketNumber, QPointF(3, s / 2 + 1), QPointF(0, 0.5));

    cell->timertxt = cellText(cell, QStringLiteral("00:00"), s);
    cell->timertxt->setColor(plat::rgbF(0, 1, 0));

    const double footerY = h - std::floor(0.7 * footerSize) / 2;
    cell->qtyTxt = boxedText(cell, QStringLiteral("Qty:") + QString::number(peggedItemCount(record)), footerSize, 3,
                             footerY, 0.5 * w, 0.5 * h, plat::TextItem::Align::Left);
    if (black)
        cell->qtyTxt->setColor(Qt::black);
    if (const std::optional<QString> covers = cellCovers(record)) {
        cell->coverTxt = boxedText(cell, QStringLiteral("Cvr:") + *covers, footerSize, w - 3, footerY, 0.5 * w,
                                   0.5 * h, plat::TextItem::Align::Right);
        if (black)
            cell->coverTxt->setColor(Qt::black);
    }
}

// Right-aligns the timer text 2 pixels in from the cell's right edge.
void showTimerText(PeggedTicket *cell, const QString &text, double cellWidth)
{
    if (!cell->timertxt)
        return;
    cell->timertxt->setText(text);
    const double s = cell->timertxt->fontSize();
    plat::placeAnchored(cell->timertxt, QPointF(cellWidth - 2, s / 2 + 1), QPointF(1, 0.5));
}

// Takes a ticket off the screen at once and deletes it later: it may be the
// ticket whose touch handler has asked for the peg. Off its grid a ticket
// counts as in view and shows itself again, so it leaves the scene too.
void retireTicket(OrderTicket *ticket)
{
    ticket->orderInd.clear();
    ticket->hide();
    ticket->setParentItem(nullptr);
    if (QGraphicsScene *scene = ticket->scene())
        scene->removeItem(ticket);
    ticket->deleteLater();
}

enum class CellRemoval { Now, Deferred };

// Sets the board's scroll area to reach its furthest cell, from the extent
// each cell was measured with when it was drawn (anything else on the board
// is measured whole). A cell being removed does not count.
void remeasureBoard()
{
    plat::Group *content = pegBoardContent();
    if (!content)
        return;
    QRectF extent;
    for (const QGraphicsItem *child : content->childItems()) {
        const auto *cell = dynamic_cast<const PeggedTicket *>(child);
        if (cell && cell->orderInd.isEmpty())
            continue;
        const bool measured = cell && !cell->extent.isNull();
        extent |= child->mapRectToParent(measured ? cell->extent : plat::kit::itemExtent(child));
    }
    G.pegBoard->scrollView->setContentExtent(extent);
}

void removeCell(PeggedTicket *cell, CellRemoval removal)
{
    if (G.orderTicketSelected == cell)
        G.orderTicketSelected = nullptr;
    cell->orderInd.clear();
    if (removal == CellRemoval::Now) {
        plat::destroyItem(cell);
        return;
    }
    cell->hide();
    cell->setParentItem(nullptr);
    cell->deleteLater();
}

void unpeg(PeggedTicket *cell, CellRemoval removal);

// A tap unpegs the order whatever mode is armed. An armed PEG has then done
// its work, as the PEG action does with an unpeg: it is released and nothing
// stays selected, so it cannot peg the next ticket touched. Other modes stay.
void unpegByTap(PeggedTicket *cell)
{
    const bool pegArmed = toolBar::isPressed(toolBar::Mode::Peg);
    unpeg(cell, CellRemoval::Deferred);
    if (!pegArmed)
        return;
    toolBar::togglePressed(toolBar::Mode::Peg, false);
    G.orderTicketSelected = nullptr;
}

// The cell's touch: a tap unpegs the order, a drag of more than a few
// pixels is handed to the board's scroll view.
void installCellTouch(PeggedTicket *cell)
{
    const QPointer<PeggedTicket> guard = cell;
    cell->bg->onTouch = [guard](const plat::TouchEvent &e) {
        if (!guard)
            return true;
        switch (e.phase) {
        case plat::TouchEvent::Phase::Began:
            break;
        case plat::TouchEvent::Phase::Moved: {
            const QPointF d = e.pos - e.start;
            if (std::abs(d.x()) > kTapSlop || std::abs(d.y()) > kTapSlop)
                if (plat::kit::ScrollView *view = plat::kit::ScrollView::enclosing(guard))
                    view->takeOverTouch(e);
            break;
        }
        case plat::TouchEvent::Phase::Ended:
            if (guard->bg && guard->bg->sceneBoundingRect().contains(e.pos))
                unpegByTap(guard);
            break;
        case plat::TouchEvent::Phase::Cancelled:
            break;
        }
        return true;
    };
}

// Draws the ticket of an order unpegged 100 ms ago, unless it has been
// drawn, finished, pegged again or deleted meanwhile.
void redrawUnpegged(const QString &key)
{
    OrderRecord *record = G.orderData.find(key);
    if (!record || record->orderStatus != OrderStatus::Live || record->ticketObject)
        return;
    TicketOptions options;
    options.index = key;
    options.length = calculateTicketLength(key);
    createOrderTicket(options);
}

void unpeg(PeggedTicket *cell, CellRemoval removal)
{
    if (!cell || cell->orderInd.isEmpty())
        return;
    logging::Trace trace("unpegOrder", kModule);
    const QString key = cell->orderInd;
    // The leaving cell no longer counts when the board closes its gaps.
    auto letCellGo = [&] {
        cell->orderInd.clear();
        freePegSpace(key);
        removeCell(cell, removal);
    };
    OrderRecord *record = G.orderData.find(key);
    if (record && record->orderStatus != OrderStatus::Pegged) {
        // The order has moved on (finished, or unpegged by another way): the
        // cell is a leftover and only goes.
        lprint(logging::tag(kModule, QStringLiteral("unpegOrder")),
               "WARNING: the cell's order is not pegged, the cell is removed:", key);
        letCellGo();
        return;
    }
    if (record) {
        lprint(QStringLiteral("Unpegging Order... checknumber "), record->checkNumber.value_or(QString()));
        lprint(QStringLiteral("Unpegging Order... orderIndex "), key);
        if (G.config.boolean(QStringLiteral("pegtimersEnabled")) && record->timer)
            record->timer->running = false;
        if (G.config.boolean(QStringLiteral("timersPersistAfterPeg"))) {
            if (record->timer && record->timer->prevValue)
                record->timerValue = record->timer->prevValue;
            else
                lprint(QStringLiteral("WARNING: should persist timer values, but no previous value existed!"));
        } else {
            record->timerValue.reset();
        }
        removePegModifier(*record, ModifierSettings::fromConfig());
        record->orderStatus = OrderStatus::Live;
    }
    letCellGo();
    if (!record)
        return;
    plat::clock().once(kRedrawDelayMs, [key](plat::TimerId) { redrawUnpegged(key); });
}

PeggedTicket *peg(const QString &key, OrderTicket *ticket, bool recreating)
{
    logging::Trace trace("pegOrder", kModule);
    OrderRecord *record = G.orderData.find(key);
    if (!record) {
        lprint(logging::tag(kModule, QStringLiteral("pegOrder")), "ERROR: no order", key);
        return nullptr;
    }
    const OrderStatus status = record->orderStatus;
    if (recreating ? status != OrderStatus::Pegged : !isLiveOrRecalled(status)) {
        lprint(logging::tag(kModule, QStringLiteral("pegOrder")), "WARNING: an order that is", orderStatusText(*record),
               "is not pegged:", key);
        return nullptr;
    }
    // A cell left over from an earlier drawing of the board would stand
    // twice.
    if (PeggedTicket *old = findPeggedTicket(key))
        removeCell(old, CellRemoval::Deferred);

    const QString title = getTicketTitle(key);
    const int slot = getPegSpace(key);
    const double w = G.config.memberNumber(QStringLiteral("pegBoard"), QStringLiteral("ticketWidth"));
    const double h = G.config.memberNumber(QStringLiteral("pegBoard"), QStringLiteral("ticketHeight"));

    record->orderStatus = OrderStatus::Pegged;
    record->wasPegged = true;

    auto *cell = new PeggedTicket;
    cell->orderInd = key;
    cell->name = QStringLiteral("PEGGED TICKET for ") + title;
    plat::setObjectName(cell, cell->name);
    cell->setPos(pegCellOrigin(slot, boardColumns(), w, h, CellInset::OnePixel));
    drawCell(cell, *record, title, w, h);

    record->timestamp = cachedDate(QStringLiteral("%c"));

    if (!recreating && G.config.boolean(QStringLiteral("timersEnabled")) && record->timer) {
        record->timer->prevValue = record->timerValue;
        record->timerValue.reset();
    }

    if (G.config.boolean(QStringLiteral("pegtimersEnabled"))) {
        OrderTimer pegTimer = newCreatePegTimer(cell);
        if (record->timer)
            pegTimer.prevValue = record->timer->prevValue;
        // Only a count-down peg timer carries on from its running value.
        const std::optional<qint64> running = pegTimer.decrease ? record->timerValue : std::nullopt;
        const qint64 start = pegTimerStartValue(*record, ModifierSettings::fromConfig(), running);
        pegTimer.isNegative = start < 0;
        pegTimer.running = true;
        record->timer = pegTimer;
        record->timerValue = start;
        showTimerText(cell, timerClockText(start, G.config.boolean(QStringLiteral("displayHours"))), w);
    } else {
        showTimerText(cell, formatDate(G.clockFormat), w);
        if (record->timer)
            record->timer->running = false;
    }

    plat::Group *content = pegBoardContent();
    if (content)
        cell->setParentItem(content);
    else
        lprint(logging::tag(kModule, QStringLiteral("pegOrder")),
               "WARNING: there is no peg board; the order is pegged without a cell:", key);

    if (ticket) {
        if (ticket->pos)
            releaseTiles(TileRun{*ticket->pos, ticket->ticketLength, GridKind::Order});
        retireTicket(ticket);
    }
    record->ticketObject = nullptr;

    installCellTouch(cell);

    G.orderTicketSelected = nullptr;
    G.selectedItemTicket = nullptr;
    G.selectedItemRow.reset();

    if (G.config.boolean(QStringLiteral("refreshOnFinish")))
        toolBar::refreshButtonPress();
    if (!G.restoringBackup)
        saveOrders();
    cell->extent = plat::kit::itemExtent(cell);
    if (content)
        remeasureBoard();

    if (!content) {
        plat::destroyItem(cell);
        return nullptr;
    }
    return cell;
}

} // namespace

PeggedTicket::PeggedTicket(QGraphicsItem *parent) : plat::Group(parent)
{
    plat::setObjectType(this, QStringLiteral("PEGGED TICKET"));
}

PeggedTicket *pegOrder(OrderTicket *ticket)
{
    if (!ticket || ticket->orderInd.isEmpty())
        return nullptr;
    return peg(ticket->orderInd, ticket, false);
}

PeggedTicket *pegOrder(const QString &key, PegForm)
{
    return peg(key, nullptr, true);
}

void unpegOrder(PeggedTicket *cell)
{
    unpeg(cell, CellRemoval::Now);
}

int getPegSpace(const QString &key)
{
    std::vector<QString> &slots = G.pegIndex;
    for (QString &slot : slots)
        if (slot == key)
            slot.clear();
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].isEmpty()) {
            slots[i] = key;
            return int(i) + 1;
        }
    }
    slots.push_back(key);
    return int(slots.size());
}

bool freePegSpace(const QString &key)
{
    for (QString &slot : G.pegIndex) {
        if (slot == key) {
            slot.clear();
            break;
        }
    }
    const Config &c = G.config;
    if (c.boolean(QStringLiteral("peggingEnabled")) && c.boolean(QStringLiteral("pegBoardAutoRefresh")))
        refreshPegboard();
    return true;
}

void freePegSlots(int count)
{
    const size_t n = std::min(G.pegIndex.size(), size_t(std::max(0, count)));
    for (size_t i = 0; i < n; ++i)
        G.pegIndex[i].clear();
}

void refreshPegboard()
{
    std::vector<QString> taken;
    for (const QString &slot : G.pegIndex)
        if (!slot.isEmpty())
            taken.push_back(slot);
    G.pegIndex = taken;

    plat::Group *content = pegBoardContent();
    if (!content)
        return;
    const double w = G.config.memberNumber(QStringLiteral("pegBoard"), QStringLiteral("ticketWidth"));
    const double h = G.config.memberNumber(QStringLiteral("pegBoard"), QStringLiteral("ticketHeight"));
    const int cols = boardColumns();
    for (QGraphicsItem *child : content->childItems()) {
        auto *cell = dynamic_cast<PeggedTicket *>(child);
        if (!cell || cell->orderInd.isEmpty())
            continue;
        const auto it = std::find(taken.begin(), taken.end(), cell->orderInd);
        if (it != taken.end())
            cell->setPos(pegCellOrigin(int(it - taken.begin()) + 1, cols, w, h, CellInset::None));
    }
    remeasureBoard();
}

QPointF pegCellOrigin(int slot, int cols, double cellWidth, double cellHeight, CellInset inset)
{
    const int p = std::max(0, slot - 1);
    const int c = std::max(1, cols);
    const double in = inset == CellInset::OnePixel ? 1 : 0;
    return QPointF((p % c) * cellWidth + in, (p / c) * cellHeight + in);
}

PeggedTicket *findPeggedTicket(const QString &key)
{
    plat::Group *content = pegBoardContent();
    if (!content || key.isEmpty())
        return nullptr;
    for (QGraphicsItem *child : content->childItems()) {
        auto *cell = dynamic_cast<PeggedTicket *>(child);
        if (cell && cell->orderInd == key)
            return cell;
    }
    return nullptr;
}

int peggedItemCount(const OrderRecord &record)
{
    double total = 0;
    for (const OrderItem &item : record.items) {
        if (!item.isMainItem() || !item.qty)
            continue;
        bool ok = false;
        const double q = item.qty->trimmed().toDouble(&ok);
        if (ok && std::isfinite(q))
            total += q;
    }
    return int(total);
}

} // namespace oLib
