/*
 * Builds the card of one order from its record in G.orderData and handles its selection and its
 * footer taps. drawOrderTicket works in a fixed sequence: background, place on the grid, header
 * texts, footer, timer or finish stamp, item list and scroll marker, and then the finished card
 * goes into the grid's content. The footer comes before the item list because the list gets the
 * height that header and footer leave over. createOrderTicket follows the drawing with
 * orderTicketPlaced, which saves, selects, prints and refreshes what depends on the new card. The
 * selection is shared state in G, while the visible marks sit on the list rows, so the selecting
 * functions change both together.
 */
#include "modules/orderLib/ticket.h"
#include "modules/themes.h"
#include "platform/errors.h"

#include "globals.h"
#include "modules/flib.h"
#include "modules/logging.h"
#include "modules/orderLib/backup.h"
#include "modules/orderLib/collection.h"
#include "modules/orderLib/drag.h"
#include "modules/orderLib/inView.h"
#include "modules/orderLib/magPanel.h"
#include "modules/orderLib/modifiers.h"
#include "modules/orderLib/orderLib.h"
#include "modules/orderLib/placement.h"
#include "modules/orderLib/printjob.h"
#include "modules/orderLib/selection.h"
#include "modules/orderLib/ticketList.h"
#include "modules/orderLib/ticketRows.h"
#include "modules/orderLib/timers.h"
#include "modules/orderLib/titles.h"
#include "modules/toolbar/toolbar.h"
#include "platform/files.h"
#include "platform/kit/scrollview.h"
#include "platform/scene.h"
#include "scenes/sceneRegistry.h"

#include <cmath>

namespace oLib {

namespace {

const QString kModule = QStringLiteral("ORDERLIB");
constexpr double kStroke = 1;
constexpr int kMoreMarkerScrollMs = 300;

// The ticket becomes the parent of the text and so owns it. Colour and position are left to the
// caller.
plat::TextItem *headerText(OrderTicket *ticket, const QString &text, double size, const QString &name,
                           bool bold = false)
{
    auto *t = new plat::TextItem(text, size, bold, ticket);
    plat::setObjectType(t, QStringLiteral("DISPLAY TEXT"));
    plat::setObjectName(t, name);
    return t;
}

// The preparation time of a finished order, as minutes and seconds; whole
// hours are dropped.
QString prepTimeText(qint64 seconds)
{
    // A negative span, as when the finish time lies before the received time, counts as zero.
    const qint64 s = std::max<qint64>(0, seconds);
    // 3725 seconds are 62 minutes and 5 seconds; 62 % 60 leaves 2, so the text is "02:05".
    return QStringLiteral("%1:%2").arg((s / 60) % 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}

// Sets the `selected` mark of row `index` of the ticket's item list.
void markRow(OrderTicket *ticket, int index, bool selected)
{
    // The preview never gets an item list, so there is nothing to mark on it.
    if (!ticket || !ticket->orderScrollView)
        return;
    TicketList *list = ticket->orderScrollView;
    TicketRowParams *row = list->params(index);
    // When the row does not exist or already carries the wanted mark, the list is spared a reload.
    if (!row || row->selected == selected)
        return;
    row->selected = selected;
    list->reload();
}

// Takes the mark off every row of the item list, then reloads the list once at the end, and not at
// all when no row was marked.
void clearRowMarks(OrderTicket *ticket)
{
    if (!ticket || !ticket->orderScrollView)
        return;
    TicketList *list = ticket->orderScrollView;
    bool changed = false;
    // List rows count from 1, so the last one is rowCount() itself.
    for (int i = 1; i <= list->rowCount(); ++i) {
        TicketRowParams *row = list->params(i);
        if (row && row->selected) {
            row->selected = false;
            changed = true;
        }
    }
    if (changed)
        list->reload();
}

// Two taps on the footer of a live or recalled ticket, the second within the
// tap window of the first, press FINISH when the window closes.
struct FooterTaps {
    // Taps ended while the window runs; back to 0 when it closes or a drag begins.
    int count = 0;
    // Set once the touch has turned into a ticket drag, so that lifting the finger is not counted
    // as a tap.
    bool drag = false;
    // The timer of the open window, 0 when none is running.
    plat::TimerId window = 0;
};

// The tap state is shared by the touch handler and the timer callback, so it lasts as long as
// either still needs it. Both hold the ticket through a guarded pointer, since it can be deleted
// between a tap and the closing of the window.
void installFooterDoubleTap(OrderTicket *ticket, plat::RectItem *background)
{
    auto taps = std::make_shared<FooterTaps>();
    const QPointer<OrderTicket> self(ticket);
    // Tells the timer callback whether the footer background still exists; when it is gone by the
    // time the window closes, FINISH is not pressed.
    const std::weak_ptr<const void> alive = background->lifetime();
    background->onTouch = [self, taps, alive](const plat::TouchEvent &e) {
        if (!self)
            return false;
        switch (e.phase) {
        case plat::TouchEvent::Phase::Began:
            taps->drag = false;
            // The ticket may be gone after this call, so nothing behind it in this branch touches
            // the ticket.
            selectTicket(self, RowCursor::FirstRow, toolBar::InputMethod::Touch);
            return true;
        case plat::TouchEvent::Phase::Moved:
            // Once the drag is handed over, the taps counted so far are dropped and the window is
            // cancelled. Otherwise a tap before the drag could pair up with one after it.
            if (!taps->drag && handOverDrag(self, e)) {
                taps->drag = true;
                taps->count = 0;
                plat::clock().cancel(taps->window);
                taps->window = 0;
            }
            return true;
        case plat::TouchEvent::Phase::Ended:
        case plat::TouchEvent::Phase::Cancelled:
            break;
        }
        if (taps->drag)
            return true;
        // The first tap makes 1 and opens the window, the second makes 2. A third tap within the
        // window goes back to 0, so the window then closes without pressing FINISH.
        taps->count = taps->count >= 2 ? 0 : taps->count + 1;
        // Only the first tap starts the timer: the window is measured from that tap and the second
        // does not prolong it.
        if (taps->count != 1)
            return true;
        taps->window = plat::clock().once(G.doubleTapDelay, [self, taps, alive](plat::TimerId) {
            // The timer has fired, so its id and the count are cleared before any return. A single
            // tap thus leaves nothing behind that the next pair could be mistaken for.
            taps->window = 0;
            const int count = taps->count;
            taps->count = 0;
            if (count != 2 || alive.expired() || !self)
                return;
            lprint(QStringLiteral("Footer Double Tapped..."));
            // The selection may have moved to another ticket while the window ran, so it is set
            // back to the tapped one before FINISH is pressed.
            G.orderTicketSelected = self.data();
            toolBar::finishButtonPress();
        });
        return true;
    };
}

// Puts a square as high as one row into the lower right corner of the item list. It reads the
// list's position and height, so ticket->orderScrollView must be set before the call.
void drawMoreMarker(OrderTicket *ticket)
{
    TicketList *list = ticket->orderScrollView;
    const double r = getRowHeight();
    // The list is a child of the ticket, so its y is already in the ticket's coordinates.
    const double bottom = list->y() + list->viewHeight();
    const double right = G.tileWidth - 1;

    auto *marker = new plat::RectItem(right - r, bottom - r, r, r, ticket);
    plat::setObjectType(marker, QStringLiteral("MORE MARKER"));
    plat::setObjectName(marker, QStringLiteral("Ticket MORE MARKER Object"));
    marker->setCornerRadius(r / 5);
    marker->setFill(themes::themeColour(3, 0.75));
    marker->setStroke(Qt::black, 1);

    // A child of the ticket beside the marker, where lookups by tag find it.
    auto *icon = new plat::ImageItem(plat::pathFor(QStringLiteral("images/moremarker.png"), plat::Dir::Resources), r,
                                     r, ticket);
    plat::setObjectType(icon, QStringLiteral("MORE MARKER ICON"));
    plat::setObjectName(icon, QStringLiteral("Ticket MORE MARKER ICON Object"));
    icon->setTint(themes::themeColour(2, 0.75));
    icon->setPos(right - r / 2 - 2 - r / 2, bottom - r);

    // The list can be taken away while the marker stays, so the touch handler checks a guarded
    // pointer first.
    const QPointer<TicketList> target(list);
    marker->onTouch = [target](const plat::TouchEvent &e) {
        // Each phase of the touch is consumed, but only lifting the finger scrolls.
        if (e.phase != plat::TouchEvent::Phase::Ended || !target)
            return true;
        // A negative offset means that the list has been scrolled down, so the tap leads back to
        // row 1. From the top, with an offset of 0, it leads to the last row.
        if (target->contentOffset().y() < 0)
            target->scrollToIndex(1, kMoreMarkerScrollMs);
        else
            target->scrollToIndex(target->rowCount(), kMoreMarkerScrollMs);
        return true;
    };
    ticket->moreMarker = marker;
    ticket->moreMarkerIcon = icon;
}

// The height the item list's rows need together.
double rowsHeight(const TicketList *list)
{
    const int n = list->rowCount();
    // Wrapped notes make rows of different height, so the sum is read off as the top of the last
    // row plus its own height. An empty list has no last row and needs 0.
    return n ? list->rowTop(n) + list->rowHeight(n) : 0;
}

struct Header {
    double h; // height of the header band
    double o; // offset of the drawing from the ticket's origin
};

// The title and the covers are placed upwards from the bottom of the band, the ticket number
// downwards from its top. With timer colours the texts are black, since the card's fill is then a
// timer colour and not the theme's.
void drawHeaderTexts(OrderTicket *ticket, const Header &hd, const QString &title, std::optional<QString> covers,
                     int number, bool timerColours)
{
    const double hs = G.config.number(QStringLiteral("headerTextSize"));
    const double ts = G.config.number(QStringLiteral("timerTextSize"));
    const double fs = G.config.number(QStringLiteral("footerTextSize"));
    const double w = G.tileWidth;
    const QColor ink = timerColours ? QColor(Qt::black) : themes::themeColour(3);
    const double centreX = hd.o + w * 0.5;

    ticket->orderNotxt = headerText(ticket, title, hs, QStringLiteral("Ticket Order Number Text Object"));
    // A title too wide for the ticket is shrunk onto one line: wrapped, its
    // second line would run into the covers below it.
    const double room = std::floor(w - 4);
    // The width is measured before any wrapping is set, so it is that of the whole title on one
    // line. With hs 20, room 196 and a title 280 wide the size becomes 0.95 × 20 × 196 / 280 =
    // 13.3; the 0.95 leaves a little air, and the size never falls below 1.
    if (ticket->orderNotxt->width() > room && ticket->orderNotxt->width() > 0)
        ticket->orderNotxt->setFontSize(std::max(1.0, 0.95 * hs * room / ticket->orderNotxt->width()));
    ticket->orderNotxt->setWrapWidth(room);
    ticket->orderNotxt->setAlign(plat::TextItem::Align::Center);
    ticket->orderNotxt->setColor(ink);
    plat::placeAnchored(ticket->orderNotxt, QPointF(centreX, hd.o + hd.h - 1.25 * hs), QPointF(0.5, 0.5));

    // Without covers no label is added; the preview passes none.
    if (covers) {
        ticket->setLabelFont(fs);
        ticket->setLabelColor(ink);
        ticket->addWrappedLabel(QStringLiteral("Covers:") + *covers, std::floor(w - 4), plat::TextItem::Align::Center,
                                QPointF(centreX, hd.o + hd.h - 0.5 * fs), QPointF(0.5, 0.5));
    }

    ticket->ticketNumber =
        headerText(ticket, QString::number(number), ts, QStringLiteral("Ticket TICKET NUMBER Text Object"), true);
    // Read from the switch itself and not from timerColours, which is false for a finished order
    // even when the switch is on.
    const bool blackNumber = G.config.boolean(QStringLiteral("ticketToTimerColors"));
    ticket->ticketNumber->setColor(blackNumber ? QColor(Qt::black) : themes::themeColour(3));
    plat::placeAnchored(ticket->ticketNumber, QPointF(hd.o + 3, hd.o + 0.6 * ts), QPointF(0, 0.5));
    // A hidden number is still created and only made transparent, so ticket->ticketNumber is set
    // either way.
    if (G.config.boolean(QStringLiteral("hideTicketNumber")))
        ticket->ticketNumber->setOpacity(0);
}

// The running timer of a live or recalled order, and the recall stamp.
void drawRunningTimer(OrderTicket *ticket, OrderRecord &record, const Header &hd, bool timerColours)
{
    const double ts = G.config.number(QStringLiteral("timerTextSize"));
    const double hs = G.config.number(QStringLiteral("headerTextSize"));
    const ModifierSettings modifierSettings = ModifierSettings::fromConfig();
    // The modifiers are applied to the record before its timer value is started, and also when
    // timers are switched off.
    applyTimerModifiers(record, modifierSettings);
    if (G.config.boolean(QStringLiteral("timersEnabled"))) {
        startTimerValue(record, modifierSettings);
        record.timer = newCreateOrderTimer(ticket);
        const bool withHours = G.config.boolean(QStringLiteral("displayHours"));
        // A record that still has no timer value shows as zero.
        const QString text = timerClockText(record.timerValue.value_or(0), withHours);
        ticket->timertxt = headerText(ticket, text, ts, QStringLiteral("Ticket Timer Text Object"));
        ticket->timertxt->setColor(timerColours ? QColor(Qt::black) : plat::rgbF(0, 1, 0));
        // The left edge is worked out from the width of "88:88" and not of the present text, so
        // the clock does not shift sideways as its digits change.
        const double w88 = std::ceil(textWidth(QStringLiteral("88:88"), ts));
        plat::placeAnchored(ticket->timertxt, QPointF(G.tileWidth - w88 - 3, hd.o + 0.6 * ts), QPointF(0, 0.5));
    }
    // A live order is done here; the recall stamp is for recalled ones.
    if (record.orderStatus != OrderStatus::Recalled)
        return;
    QString when;
    // The timestamp holds either seconds, which are formatted with the clock format, or a text
    // that is shown as it stands. Without one the stamp is just "R:".
    if (record.timestamp) {
        if (const qint64 *secs = std::get_if<qint64>(&*record.timestamp))
            when = formatDate(G.clockFormat, *secs);
        else
            when = std::get<QString>(*record.timestamp);
    }
    ticket->recalltxt =
        headerText(ticket, QStringLiteral("R:") + when, 0.6 * ts, QStringLiteral("Ticket RECALLED TEXT Object"));
    ticket->recalltxt->setColor(plat::rgbF(1, 0, 0));
    // The same height as the title's centre in drawHeaderTexts, with the stamp 0.6 × ts below it.
    // The two places have to be changed together.
    const double titleY = hd.o + hd.h - 1.25 * hs;
    plat::placeAnchored(ticket->recalltxt, QPointF(hd.o + 3 + 1.5 * ts, titleY + 0.6 * ts), QPointF(0, 0.5));
}

// For a finished order timerValue is read as the moment of finishing, not as a running count. It
// is shown either as a clock time or as the time passed since the order was received.
void drawFinishStamp(OrderTicket *ticket, const OrderRecord &record, const Header &hd)
{
    const double ts = G.config.number(QStringLiteral("timerTextSize"));
    const double hs = G.config.number(QStringLiteral("headerTextSize"));
    const qint64 finished = record.timerValue.value_or(0);
    // Received at 1000 and finished at 1425 gives 425 seconds, shown as "07:05". Without a
    // received time the finish time takes its place and the result is "00:00".
    const QString text = G.config.boolean(QStringLiteral("prepTimestampEnabled"))
                             ? prepTimeText(finished - record.receivedTime.value_or(finished))
                             : formatDate(G.clockFormat, finished);
    ticket->timertxt = headerText(ticket, text, ts, QStringLiteral("Ticket Timer Text Object"));
    QColor ink = Qt::black;
    // A colour stored in the record is used for the stamp, black when there is none.
    if (record.timerColour) {
        const auto &c = *record.timerColour;
        ink = plat::rgbF(c[0], c[1], c[2]);
    }
    ticket->timertxt->setColor(ink);
    // Anchored by its right end: this text no longer changes, so it can sit against the ticket's
    // edge whatever its width.
    plat::placeAnchored(ticket->timertxt, QPointF(G.tileWidth - 4, hd.o + 0.5 * hs + 2), QPointF(1, 0.5));
}

// The part that the preview and the tickets of orders share. The card comes back without a parent,
// so it belongs to the caller until it is put under another item.
OrderTicket *newTicketCard(int length, const Header &hd, bool timerColours)
{
    auto *ticket = new OrderTicket;
    ticket->ticketLength = length;
    // Everything a ticket draws lies on its tiles.
    ticket->setChildrenBounds(QRectF(0, 0, G.tileWidth, G.tileHeight * length));
    // The background is two units smaller than the tiles, so with an offset of 1 one unit stays
    // free on each side. Two tiles of height 200 give a background 398 high.
    ticket->bg = new plat::RectItem(hd.o, hd.o, G.tileWidth - 2, G.tileHeight * length - 2, ticket);
    plat::setObjectType(ticket->bg, QStringLiteral("BACKGROUND"));
    plat::setObjectName(ticket->bg, QStringLiteral("Ticket Background Object"));
    ticket->bg->setFill(timerColours ? plat::rgbF(0, 1, 0) : themes::themeColour(2));
    ticket->bg->setStroke(themes::themeColour(4), kStroke);
    // Below the covers line, which the ticket draws itself.
    ticket->bg->setFlag(QGraphicsItem::ItemStacksBehindParent);
    return ticket;
}

// Header drawing, both lists and spaceAboveItemList take the band's height from here, so they
// agree on where the rows begin. Text sizes of 20 and 16 give 36 × 1.55 = 55.8.
double headerBandHeight()
{
    const Config &c = G.config;
    return (c.number(QStringLiteral("headerTextSize")) + c.number(QStringLiteral("timerTextSize"))) * 1.55;
}

// The offset is 0 for the preview and 1 for the ticket of an order.
Header headerBand(double offset)
{
    return {headerBandHeight(), offset};
}

// Draws a sample card from fixed texts, without a record, a place on the grid, a timer or lists.
// The number 1 is passed in directly, so a preview does not use up a ticket number.
OrderTicket *drawPreview()
{
    lprint(QStringLiteral("Creating FAKE ticket!!!"));
    const int length = 2;
    const Header hd = headerBand(0);
    const bool timerColours = G.config.boolean(QStringLiteral("ticketToTimerColors"));
    OrderTicket *ticket = newTicketCard(length, hd, timerColours);
    // Keeps orderTicketPlaced from looking for a record or saving anything for this card.
    ticket->isFake = true;
    ticket->name = QStringLiteral("Ticket for EXAMPLE TICKET");
    plat::setObjectName(ticket, ticket->name);
    drawHeaderTexts(ticket, hd, QStringLiteral("Table No 12"), std::nullopt, 1, timerColours);
    TicketFooterParams footer;
    footer.thisTileX = 0;
    footer.thisTileY = 0;
    footer.ticketLen = G.tileHeight * length;
    footer.isFake = true;
    ticket->footerGroup = createTicketFooter(footer);
    ticket->footerGroup->setParentItem(ticket);
    return ticket;
}

} // namespace

// Does nothing for a ticket without an item list, such as the preview. Once made, the customer
// list stays with the ticket, so later flips only swap which of the two lists is visible.
void showTicketSide(OrderTicket *ticket)
{
    TicketList *items = ticket ? ticket->orderScrollView.data() : nullptr;
    if (!items)
        return;
    if (G.flipTicketToggle && !ticket->flipScrollView) {
        TicketListParams params;
        params.headerHeight = headerBandHeight();
        params.footerHeight = ticket->footerGroup ? ticket->footerGroup->footerHeight : 0;
        params.thisTicketLength = ticket->ticketLength;
        params.orderInd = ticket->orderInd;
        params.indexPos = ticket->orderInd;
        // Taken over from the item list, so that flipping a ticket out of view does not make it
        // start drawing rows.
        params.drawRows = items->drawsRows();
        TicketList *customer = createFlipTicketList(params);
        customer->setParentItem(ticket);
        // Stacked right above the item list, where it would stand had it
        // been drawn with the ticket.
        const QList<QGraphicsItem *> siblings = ticket->childItems();
        const qsizetype at = siblings.indexOf(items);
        // A new child goes on top of its siblings, which would put the customer list over the
        // scroll marker. It is moved below whatever follows the item list; when it already comes
        // next, as on a ticket still being drawn, nothing needs moving.
        if (at >= 0 && at + 1 < siblings.size() && siblings[at + 1] != customer)
            customer->stackBefore(siblings[at + 1]);
        ticket->flipScrollView = customer;
    }
    items->setVisible(!G.flipTicketToggle);
    if (ticket->flipScrollView)
        ticket->flipScrollView->setVisible(G.flipTicketToggle);
}

// Qt reports position changes to itemChange only when ItemSendsGeometryChanges is set. Without it
// a moved ticket would not find out whether it is in view.
OrderTicket::OrderTicket(QGraphicsItem *parent) : plat::LabelGroup(parent)
{
    plat::setObjectType(this, QStringLiteral("TICKET"));
    setFlag(ItemSendsGeometryChanges);
}

// This also runs while a ticket is being drawn: drawOrderTicket sets the position before the
// footer and the lists exist, so updateTicketInView can meet a half-built ticket.
QVariant OrderTicket::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemPositionHasChanged || change == ItemParentHasChanged)
        updateTicketInView(this);
    return plat::LabelGroup::itemChange(change, value);
}

// The search starts with the item itself, so a ticket yields itself. A null item, or one outside a
// ticket, yields null.
OrderTicket *OrderTicket::of(QGraphicsItem *item)
{
    for (QGraphicsItem *p = item; p; p = p->parentItem()) {
        if (auto *ticket = qobject_cast<OrderTicket *>(p->toGraphicsObject()))
            return ticket;
    }
    return nullptr;
}

// The row marks are taken off the ticket passed in, while clearSelection lets go of the shared
// selection. clearRowMarks passes over a ticket that has no list.
void deselectTicket(OrderTicket *ticket)
{
    clearRowMarks(ticket);
    clearSelection();
    outlineTicket(ticket, Qt::black);
}

// Old marks go first, then the selection in G changes, and the dispatcher is called last because
// it may remove the ticket.
void selectTicket(OrderTicket *ticket, RowCursor cursor, toolBar::InputMethod method)
{
    if (!ticket)
        return;
    auto *previous = qobject_cast<OrderTicket *>(G.orderTicketSelected.data());
    if (previous && previous != ticket)
        clearRowMarks(previous);
    // The cursor row can lie on another ticket than the selected one, since RowCursor::Keep moves
    // the selection but leaves selectedItemTicket alone. That ticket's marks are cleared too,
    // unless it was dealt with just above.
    auto *previousRows = qobject_cast<OrderTicket *>(G.selectedItemTicket.data());
    if (previousRows && previousRows != ticket && previousRows != previous)
        clearRowMarks(previousRows);
    G.orderTicketSelected = ticket;
    if (cursor == RowCursor::FirstRow) {
        G.selectedItemTicket = ticket;
        G.selectedRowCount = 1;
        // List rows count from 1, but the cursor is kept as the row's num, which starts at 0 for
        // the items. A ticket without rows has no cursor row.
        const TicketRowParams *first = ticket->orderScrollView ? ticket->orderScrollView->params(1) : nullptr;
        if (first)
            G.selectedItemRow = first->num;
        else
            G.selectedItemRow.reset();
        markRow(ticket, 1, true);
    }
    toolBar::actionOrderTicket(method);
}

// Gives null when the key is empty or "0", when the order is unknown and when its status has no
// grid ticket, so callers must expect null. The record is changed on the way: its covers are
// normalised, a missing ticket number is filled in and the timer functions work on it.
OrderTicket *drawOrderTicket(const TicketOptions &options)
{
    if (options.isFake)
        return drawPreview();
    const QString key = options.index;
    if (key.isEmpty() || key == QLatin1String("0")) {
        lprint(QStringLiteral("ERROR: Attempted to create a ticket... was passed an index of zero"));
        return nullptr;
    }
    OrderRecord *record = G.orderData.find(key);
    if (!record) {
        lprint(QStringLiteral("ERROR: Attempted to create a ticket for an order that does not exist: ") + key);
        return nullptr;
    }
    const OrderStatus status = record->orderStatus;
    const bool live = isLiveOrRecalled(status);
    const bool finished = status == OrderStatus::Finished;
    if (!live && !finished) {
        lprint(QStringLiteral("WARNING: no grid ticket is drawn for an order that is ") + orderStatusText(*record) +
               QStringLiteral(": ") + key);
        return nullptr;
    }
    // A length of zero or less is drawn as one tile.
    const int length = std::max(1, options.length);
    const GridKind kind = gridKindForStatus(status);
    plat::kit::ScrollView *grid = kind == GridKind::Order ? G.orderScrollView.data() : G.recallScrollView.data();
    // A finished order keeps the theme's colours even when timer colours are switched on.
    const bool timerColours = G.config.boolean(QStringLiteral("ticketToTimerColors")) && !finished;
    const Header hd = headerBand(1);

    OrderTicket *ticket = newTicketCard(length, hd, timerColours);
    ticket->orderInd = key;
    const QString title = getTicketTitle(key);
    ticket->title = title;
    ticket->name = QStringLiteral("Ticket for ") + title;
    plat::setObjectName(ticket, ticket->name);

    // Without its grid (the screens are being rebuilt) the ticket stands
    // nowhere; the rebuilt screen draws the order again from its record.
    if (grid) {
        std::optional<GridPos> pos;
        if (options.pos)
            pos = *options.pos;
        else
            pos = getNextFreeSpace(length, status);
        // A given position is used as it is, otherwise the next free run is looked up. When
        // neither yields a place, no tiles are claimed and the ticket stays at the origin with an
        // empty pos.
        if (pos) {
            claimTiles(TileRun{*pos, length, kind});
            ticket->pos = pos;
            ticket->setPos(tileOrigin(*pos, kind).value_or(QPointF()));
        }
        if (options.hasListener)
            installTicketTouch(ticket);
    } else {
        lprint(QStringLiteral("WARNING: the grid of this ticket does not exist; it is drawn on no screen: ") + key);
        // The deletion waits for the event loop, so the pointer returned here can still be used in
        // the current call but must not be kept.
        ticket->deleteLater();
    }

    std::optional<QString> covers;
    // The normalised form is written back, so the record and the ticket show the same covers.
    if (record->covers) {
        covers = normalisedCovers(*record->covers);
        record->covers = covers;
    }
    // An order that already has a number keeps it, so drawing it again does not use up another.
    if (!record->ticketNumber)
        record->ticketNumber = nextTicketNumber();
    drawHeaderTexts(ticket, hd, title, covers, *record->ticketNumber, timerColours);

    TicketFooterParams footerParams;
    footerParams.indexPos = key;
    footerParams.ticketLen = G.tileHeight * length;
    TicketFooter *footer = createTicketFooter(footerParams);
    footer->setParentItem(ticket);
    ticket->footerGroup = footer;
    // Finished orders get no double tap, as there is nothing left to finish.
    if (live && footer->background)
        installFooterDoubleTap(ticket, footer->background);

    if (live)
        drawRunningTimer(ticket, *record, hd, timerColours);
    else
        drawFinishStamp(ticket, *record, hd);

    TicketListParams listParams;
    listParams.headerHeight = hd.h;
    listParams.footerHeight = footer->footerHeight;
    listParams.thisTicketLength = length;
    listParams.orderInd = key;
    listParams.indexPos = key;
    // Rows are drawn only for a ticket in view. Without a grid there is no view to ask, so they
    // are drawn.
    listParams.drawRows = grid ? ticketInView(ticket, *grid) : true;
    TicketList *items = createTicketItemList(listParams);
    items->setParentItem(ticket);
    ticket->orderScrollView = items;
    // Has to follow the assignment of orderScrollView, without which it returns at once. It makes
    // the customer list right here when the tickets are flipped.
    showTicketSide(ticket);

    // The list's own rows decide, not the stored content height: that one is
    // a forecast made before the list existed, and leaves out rows (sort
    // headers without a sort key) that the list shows.
    if (G.config.boolean(QStringLiteral("fixedLengthTickets")) || items->viewHeight() < rowsHeight(items))
        drawMoreMarker(ticket);
    // Into the scene whole, so that the scene takes the ticket in at once,
    // and hidden when it stands out of view: the scene then keeps nothing
    // for its drawing until it is shown.
    if (grid) {
        ticket->setVisible(listParams.drawRows);
        ticket->setParentItem(grid->content());
    }
    updateTicketInView(ticket);
    return ticket;
}

// Carries out what follows once a card is drawn. A null ticket, the preview and a ticket whose
// record is gone are passed over, so the result of drawOrderTicket can be handed in unchecked.
void orderTicketPlaced(OrderTicket *ticket, FinishedPrint print)
{
    OrderRecord *record = ticket && !ticket->isFake ? G.orderData.find(ticket->orderInd) : nullptr;
    if (!record)
        return;
    const QString key = ticket->orderInd;
    const QString title = ticket->title;
    const OrderStatus status = record->orderStatus;
    // A ticket drawn while its grid did not exist stands on no screen.
    const bool onGrid = ticket->parentItem() != nullptr;

    saveOrdersAfterDrawing();

    // Only live orders are selected on arrival, not recalled ones, and only while the orders
    // screen is showing.
    if (onGrid && status == OrderStatus::Live && G.config.boolean(QStringLiteral("autoScrollToNewTicket")) &&
        plat::director().currentName() == scenes::kOrders)
        selectTicket(ticket, RowCursor::FirstRow, toolBar::InputMethod::NewTicket);

    // Being finished is not enough: the caller must also ask for the print, so a finished order
    // can be drawn again without another slip.
    if (status == OrderStatus::Finished && print == FinishedPrint::Send)
        printFinishedOrder(key, title);
    sendToCollectionDisplay(*record);

    record->ticketObject = ticket;
    refreshMagPanel();
    // Comes last, when the record already points to its new ticket, so that the summary is entered
    // again with the current state.
    if (plat::director().currentName() == scenes::kOrderSummary)
        plat::director().change(scenes::kOrderSummary, 0, {});
}

// Draws and places in one go. A null from the drawing passes through orderTicketPlaced without
// effect and is returned to the caller.
OrderTicket *createOrderTicket(const TicketOptions &options, FinishedPrint print)
{
    logging::Trace trace("createOrderTicket", kModule);
    OrderTicket *ticket = drawOrderTicket(options);
    orderTicketPlaced(ticket, print);
    return ticket;
}

// Must agree with listGeometry in ticketList.cpp, which places the list at two strokes plus the
// header height. Text sizes of 20 and 16 give 2 + 55.8 = 57.8.
double spaceAboveItemList()
{
    // The item list starts two strokes below the ticket's top, under the band.
    return 2 * kStroke + headerBandHeight();
}

} // namespace oLib
