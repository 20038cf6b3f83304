/*
 * Carries out the armed toolbar modes on the selected ticket or pegged cell: finish, edit-mark,
 * peg, unpeg or recall. actionOrderTicket redraws the outlines, resolves the selection through
 * selectedTarget, decides from the input method and the screen whether a mode applies, scrolls if
 * needed and only then hands the Target to a helper. The selection and the order records are
 * shared through G, the modes through state(). Finishing and recalling discard the selected object
 * and create a new ticket from the order's key, so an earlier Target must not be used after them.
 */
#include "modules/toolbar/toolbar.h"

#include "globals.h"
#include "modules/flib.h"
#include "modules/logging.h"
#include "modules/orderLib/orderLib.h"
#include "modules/orderLib/magPanel.h"
#include "modules/orderLib/pegboard.h"
#include "modules/orderLib/pegging.h"
#include "modules/orderLib/placement.h"
#include "modules/orderLib/selection.h"
#include "modules/orderLib/ticket.h"
#include "modules/toolbar/state.h"
#include "platform/clock.h"
#include "platform/kit/scrollview.h"
#include "platform/scene.h"
#include "scenes/sceneManager.h"
#include "scenes/sceneRegistry.h"

#include <QGraphicsScene>

#include <cmath>

namespace toolBar {

namespace {

const QString kModule = QStringLiteral("TOOLBAR");
using scenes::kArchive;
using scenes::kOrders;
constexpr double kLeastScroll = 5;
// Time for a move of one full view height or width; shorter moves take a proportional share.
constexpr double kScrollMsPerView = 400;

using oLib::OrderRecord;
using oLib::OrderTicket;
using oLib::PeggedTicket;

plat::Group *contentOf(plat::kit::ScrollView *view)
{
    return view ? view->content() : nullptr;
}

// The selected object, when it is one the actions may touch: a ticket on
// one of the grids or a cell on the peg board, whose order still exists. A
// selection that no longer names such an object is dropped, so nothing acts
// on a ticket that has gone.
struct Target {
    QGraphicsObject *object = nullptr;
    // In a Target returned by selectedTarget, ticket or cell is set and record is not null, so the
    // helpers use the record unchecked.
    OrderTicket *ticket = nullptr;
    PeggedTicket *cell = nullptr;
    QString key;
    OrderRecord *record = nullptr;
};

std::optional<Target> selectedTarget()
{
    QGraphicsObject *object = G.orderTicketSelected;
    if (!object) {
        // A ticket or row still marked without a selected object is a leftover, and is cleared
        // here.
        if (G.selectedItemTicket || G.selectedItemRow)
            oLib::clearSelection();
        return std::nullopt;
    }
    Target t;
    t.object = object;
    t.ticket = qobject_cast<OrderTicket *>(object);
    t.cell = qobject_cast<PeggedTicket *>(object);
    bool placed = false;
    if (t.ticket) {
        t.key = t.ticket->orderInd;
        QGraphicsItem *parent = t.ticket->parentItem();
        // The parent is tested for null first; otherwise an unparented ticket would match a scroll
        // view that does not exist, since contentOf gives null for it.
        placed = parent && (parent == contentOf(G.orderScrollView) || parent == contentOf(G.recallScrollView));
    } else if (t.cell) {
        t.key = t.cell->orderInd;
        placed = t.cell->parentItem() && t.cell->parentItem() == oLib::pegBoardContent();
    }
    t.record = t.key.isEmpty() ? nullptr : G.orderData.find(t.key);
    // An object that is neither a ticket nor a cell also ends here, because placed stays false and
    // the key stays empty.
    if (!placed || !t.record) {
        lprint(logging::tag(kModule, QStringLiteral("actionOrderTicket")),
               QStringLiteral("WARNING: the selected ticket is gone; the selection is cleared"));
        oLib::clearSelection();
        return std::nullopt;
    }
    return t;
}

// Takes a ticket or cell off the screen at once. A touch may be running in
// the object's own handler, so it is deleted later; the ticket timer's tick
// holds no touch, and its object goes at once.
void discard(QGraphicsObject *object, InputMethod method)
{
    if (method == InputMethod::FromTimer) {
        plat::destroyItem(object);
        return;
    }
    object->setVisible(false);
    object->setParentItem(nullptr);
    // An item removed from its scene is no longer owned by it, so the deleteLater below is what
    // frees the object once the event loop runs again.
    if (QGraphicsScene *scene = object->scene())
        scene->removeItem(object);
    object->deleteLater();
}

void scrollIntoView(QGraphicsObject *object)
{
    plat::kit::ScrollView *view = plat::kit::ScrollView::enclosing(object);
    plat::RectItem *bg = nullptr;
    if (auto *ticket = qobject_cast<OrderTicket *>(object))
        bg = ticket->bg;
    else if (auto *cell = qobject_cast<PeggedTicket *>(object))
        bg = cell->bg;
    if (!view || !bg)
        return;
    // Both the rectangle and the scroll offset must be in the content's coordinates for
    // scrollMoveFor to compare them.
    const QRectF rect = bg->mapRectToItem(view->content(), bg->rect());
    const std::optional<ScrollMove> move =
        scrollMoveFor(view->contentOffset(), QSizeF(view->viewWidth(), view->viewHeight()), rect);
    if (move)
        view->scrollToPosition(move->target, move->timeMs);
}

void finish(const Target &t, InputMethod method)
{
    OrderRecord &record = *t.record;
    // An order in any other state is left alone, and so are the selection and the finish mode.
    if (!oLib::isLiveOrRecalled(record.orderStatus) && record.orderStatus != oLib::OrderStatus::Pegged)
        return;
    if (G.config.boolean(QStringLiteral("timersEnabled"))) {
        if (record.timer)
            record.timer->running = false;
        else
            lprint(QStringLiteral("WARNING: Tried to cancel timer - orderData[thisTicket.orderInd].timer was nil"));
    }
    // The record is brought up to date before createOrderTicket runs, which is given only the key
    // and a length and so finds the order already finished.
    record.orderStatus = oLib::OrderStatus::Finished;
    record.timerValue = plat::clock().epochSeconds();
    record.wasPegged = true;

    oLib::TicketOptions options;
    options.index = t.key;
    if (t.ticket) {
        // The tiles and the length are read from the ticket here because discard may destroy it at
        // once.
        if (t.ticket->pos)
            oLib::releaseTiles({*t.ticket->pos, t.ticket->ticketLength, oLib::GridKind::Order});
        t.ticket->pos.reset();
        options.length = t.ticket->ticketLength;
    } else {
        oLib::freePegSpace(t.key);
        // A cell takes up peg space, not grid tiles, so the length of the new ticket is worked out
        // from the order.
        options.length = oLib::calculateTicketLength(t.key);
    }
    discard(t.object, method);
    oLib::createOrderTicket(options, oLib::FinishedPrint::Send);

    oLib::clearSelection();
    togglePressed(Mode::Finish, false);
    if (G.config.boolean(QStringLiteral("refreshOnFinish")))
        refreshButtonPress();
}

// EDIT with a ticket selected: every marked row flips its edit mark (a bump
// bar request keeps the marks) and shows the current highlight colour.
void editMarking(const Target &t, InputMethod method)
{
    // Pegged cells have no row list here, so edit mode leaves them unchanged.
    oLib::TicketList *list = t.ticket ? t.ticket->orderScrollView.data() : nullptr;
    if (!list)
        return;
    // Rows are numbered from 1 to rowCount() inclusive.
    for (int i = 1; i <= list->rowCount(); ++i) {
        oLib::TicketRowParams *row = list->params(i);
        if (!row || !row->selected)
            continue;
        if (method != InputMethod::InputDevice)
            row->edited = !row->edited;
        oLib::applyEditMark(*row, t.record);
        row->selected = false;
    }
    list->reload();
}

void pegOrUnpeg(const Target &t)
{
    const oLib::OrderStatus status = t.record->orderStatus;
    if (oLib::isLiveOrRecalled(status) && t.ticket)
        oLib::pegOrder(t.ticket);
    else if (status == oLib::OrderStatus::Pegged && t.cell)
        oLib::unpegOrder(t.cell);
    // Only the object is deselected; a ticket or row mark that remains is cleared by the next
    // selectedTarget call.
    G.orderTicketSelected = nullptr;
}

void recall(const Target &t, InputMethod method)
{
    OrderRecord &record = *t.record;
    // Pegged cells and orders that are not finished are ignored, and recall mode stays as it was.
    if (!t.ticket || record.orderStatus != oLib::OrderStatus::Finished)
        return;
    record.orderStatus = oLib::OrderStatus::Recalled;
    record.timerValue.reset();
    record.timestamp = oLib::OrderTimestamp(plat::clock().epochSeconds());
    if (t.ticket->pos)
        oLib::releaseTiles({*t.ticket->pos, t.ticket->ticketLength, oLib::GridKind::Archive});
    t.ticket->pos.reset();

    oLib::TicketOptions options;
    options.index = t.key;
    // Copied before discard, while the ticket is still certain to exist.
    options.length = t.ticket->ticketLength;
    discard(t.object, method);
    oLib::createOrderTicket(options);

    G.orderTicketSelected = nullptr;
    G.selectedItemTicket = nullptr;
    G.selectedItemRow.reset();
    togglePressed(Mode::Recall);
}

} // namespace

std::optional<ScrollMove> scrollMoveFor(QPointF offset, QSizeF view, const QRectF &object)
{
    // The content moves by the least that brings the object into view; an
    // object in view already leaves its axis where it is.
    auto target = [](double current, double visible, double pos, double size) {
        // The object starts before the visible part, so its near edge is aligned: offset -300 with
        // an object at 100 gives -100.
        if (current < -pos)
            return -pos;
        // The object ends past the visible part, so its far edge is aligned: offset 0, view 400
        // and an object at 500 of size 100 give 400 - 500 - 100 = -200.
        if (-pos - size < current - visible)
            return visible - pos - size;
        return current;
    };
    const double tx = target(offset.x(), view.width(), object.x(), object.width());
    const double ty = target(offset.y(), view.height(), object.y(), object.height());
    const double dx = std::abs(tx - offset.x());
    const double dy = std::abs(ty - offset.y());
    ScrollMove move;
    move.target = QPointF(tx, ty);
    // The vertical distance sets the time, and the horizontal one counts only when the vertical is
    // too small. A move of 200 in a view 400 high takes 200 / 400 * 400 = 200 ms. The target still
    // carries both axes.
    if (dy > kLeastScroll && view.height() > 0)
        move.timeMs = int(std::lround(dy / view.height() * kScrollMsPerView));
    else if (dx > kLeastScroll && view.width() > 0)
        move.timeMs = int(std::lround(dx / view.width() * kScrollMsPerView));
    else
        return std::nullopt;
    return move;
}

void actionOrderTicket(InputMethod method)
{
    logging::Trace trace("actionOrderTicket", kModule);
    const QString screen = plat::director().currentName();
    const bool pegging = G.config.boolean(QStringLiteral("peggingEnabled"));
    plat::kit::ScrollView *grid = screen == kArchive ? G.recallScrollView.data() : G.orderScrollView.data();

    // Everything is set back to black first, so that the yellow outline drawn below stays on the
    // selected object alone.
    oLib::outlineTickets(contentOf(grid), Qt::black);
    if (screen == kOrders && pegging)
        oLib::outlineTickets(oLib::pegBoardContent(), Qt::black);

    std::optional<Target> target = selectedTarget();
    bool actable = false;
    if (target && target->ticket) {
        actable = true;
        oLib::outlineTicket(target->ticket, Qt::yellow);
        if (target->ticket->orderScrollView)
            target->ticket->orderScrollView->reload();
    } else if (target && target->cell) {
        actable = true;
        oLib::outlineTicket(target->cell, Qt::yellow);
    }

    const Modes &modes = state().modes;
    bool pending = false;
    // Pending means that this request may change the order; without it the selection is only
    // outlined and perhaps scrolled to.
    switch (method) {
    case InputMethod::FromTimer:
        pending = true;
        break;
    case InputMethod::NewTicket:
        break;
    case InputMethod::PegModifier:
        pending = screen == kOrders && pegging;
        break;
    case InputMethod::Touch:
    case InputMethod::InputDevice:
        if (screen == kOrders)
            pending = modes.edit || modes.peg || modes.finish;
        else if (screen == kArchive)
            pending = modes.recall;
        break;
    }

    const bool autoScroll =
        G.config.boolean(QStringLiteral("autoScrollToNewTicket")) && screen == kOrders && !modes.finish;
    // Scrolling comes before the actions because they may delete the object. The bump bar scrolls
    // on any screen, even in finish mode.
    if (target && (method == InputMethod::InputDevice || autoScroll))
        scrollIntoView(target->object);

    if (actable && pending) {
        if (method == InputMethod::PegModifier) {
            // Tested before the armed modes, so a peg request never finishes or edits the ticket.
            pegOrUnpeg(*target);
        } else if (screen == kOrders || method == InputMethod::FromTimer) {
            if (state().modes.finish || method == InputMethod::FromTimer) {
                finish(*target, method);
                // finish may have deleted the object, so the old target is replaced; it is
                // normally empty now, and the edit and peg steps then have nothing to act on.
                target = selectedTarget();
            }
            if (state().modes.edit && target)
                editMarking(*target, method);
            if (state().modes.peg) {
                // The peg mode is released even when finishing has left nothing to peg.
                togglePressed(Mode::Peg, false);
                if (target)
                    pegOrUnpeg(*target);
            }
        } else if (screen == kArchive && state().modes.recall) {
            recall(*target, method);
        }
    } else if (!target && pending && screen == kArchive && modes.recall) {
        // With recall armed and nothing selected on the archive screen, the request leads back to
        // the orders screen.
        sceneMan::gotoScene(kOrders);
    }
    oLib::refreshMagPanel();
}

} // namespace toolBar
