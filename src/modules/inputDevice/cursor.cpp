/*
 * Turns bump bar keys into moves of the cursor, which is a selected ticket plus a row in its item
 * list, both held in G. doNum gathers number keys into a ticket number, and doMove steps by ticket
 * or by row. Ticket moves go through findTicket, which searches the grid and perhaps the peg
 * board, and then chooseTicket, which shifts the selection and hands the ticket to the toolbar.
 * The old row must be unmarked while G still names it, because clearing a highlight reads the
 * ticket and row from G.
 */
#include "modules/inputDevice.h"

#include "globals.h"
#include "modules/inputDevice/state.h"
#include "modules/logging.h"
#include "modules/orderLib/pegboard.h"
#include "modules/orderLib/pegging.h"
#include "modules/orderLib/selection.h"
#include "modules/orderLib/ticket.h"
#include "modules/orderLib/ticketList.h"
#include "modules/toolbar/toolbar.h"
#include "platform/anim.h"
#include "platform/clock.h"
#include "platform/kit/scrollview.h"
#include "platform/scene.h"
#include "scenes/sceneRegistry.h"

#include <QPointer>

namespace inputDevices {

namespace {

const QString kDirectEntry = QStringLiteral("bumpBarDirectNumberEntry");
constexpr int kNumberEntryMs = 2000;
// Numbers are compared within this distance; it also bounds LOWEST.
constexpr int kNumberSpan = 9999;

// The number on a ticket's or pegged cell's ticket-number label, also when
// the label is hidden; nothing for anything else.
std::optional<int> ticketNumberOf(QGraphicsObject *object)
{
    plat::TextItem *label = nullptr;
    if (auto *ticket = qobject_cast<oLib::OrderTicket *>(object))
        label = ticket->ticketNumber;
    else if (auto *cell = qobject_cast<oLib::PeggedTicket *>(object))
        label = cell->ticketNumber;
    if (!label)
        return std::nullopt;
    // Text that is not a whole number, or is too big for an int, yields nothing, so such a ticket
    // is skipped by the search.
    bool ok = false;
    const int n = label->text().trimmed().toInt(&ok);
    return ok ? std::optional(n) : std::nullopt;
}

struct Found {
    QGraphicsObject *object = nullptr;
    int number = 0;
};

// The search of one group: its children with a ticket number, in group order.
std::optional<Found> searchGroup(const QGraphicsItem *group, int number, Directive directive)
{
    if (!group)
        return std::nullopt;
    std::vector<Found> numbered;
    for (QGraphicsItem *child : group->childItems()) {
        QGraphicsObject *object = child->toGraphicsObject();
        if (const std::optional<int> n = ticketNumberOf(object))
            numbered.push_back({object, *n});
    }
    std::vector<int> numbers;
    for (const Found &f : numbered)
        numbers.push_back(f.number);
    const std::optional<size_t> pick = pickTicketNumber(numbers, number, directive);
    return pick ? std::optional(numbered[*pick]) : std::nullopt;
}

const QGraphicsItem *contentOf(plat::kit::ScrollView *view)
{
    return view ? view->content() : nullptr;
}

// The row that is now the cursor row of the selected ticket goes through
// the row selection, which outlines it and sets the selection from it.
void onComplete()
{
    oLib::TicketList *list = itemListOf(G.orderTicketSelected);
    if (!list || !G.selectedRowCount || !list->params(*G.selectedRowCount))
        return;
    oLib::actionItemTouch(list, *G.selectedRowCount, true);
}

// The cursor row of the selected ticket loses its highlight.
void unsetHighlights()
{
    oLib::TicketList *list = itemListOf(G.orderTicketSelected);
    if (!list || !G.selectedRowCount || !list->params(*G.selectedRowCount))
        return;
    oLib::actionItemTouch(list, *G.selectedRowCount, false);
}

void unmarkCursorRow()
{
    if (G.orderTicketSelected)
        setSelected(itemListOf(G.orderTicketSelected), G.selectedRowCount.value_or(1), false);
}

// A number that matches no ticket leaves the cursor where it is. While typed digits await their
// timer nothing is looked up, so commitDigits has to clear entryPending before it calls this.
void lookUpNumber(int number)
{
    if (moduleState().entryPending)
        return;
    if (QGraphicsObject *found = findTicket(number, Directive::Exact)) {
        unmarkCursorRow();
        chooseTicket(found, ItemRow::First);
    }
}

void commitDigits()
{
    Globals::InputDeviceState &state = moduleState();
    bool ok = false;
    const int number = state.digits.toInt(&ok);
    // The entry is reset before the lookup, so the next key starts a new number whatever the
    // lookup does. Digits too long for an int make toInt fail, and the entry is dropped without a
    // search.
    state.digits.clear();
    state.entryPending = false;
    state.tens = 0;
    state.commit = 0;
    if (ok)
        lookUpNumber(number);
}

// MOVE LEFT and MOVE RIGHT: a step from the selected ticket's number,
// wrapping round; with nothing selected the walk starts at `start`.
void moveAcross(Directive step, Directive wrap, Directive start)
{
    QGraphicsObject *found = nullptr;
    if (G.orderTicketSelected) {
        // With tickets 3, 7 and 12 and 12 selected, MOVE RIGHT finds no next number and wraps to
        // 3; MOVE LEFT from 3 wraps to 12. Lowest and Highest ignore the number argument, so the 1
        // passed with the wrap has no effect.
        if (const std::optional<int> n = ticketNumberOf(G.orderTicketSelected))
            found = findTicket(*n, step);
        if (!found)
            found = findTicket(1, wrap);
        // Leaving before the unmark keeps the present cursor when there is nowhere to go, as on a
        // screen that findTicket does not search.
        if (!found)
            return;
        unmarkCursorRow();
    } else {
        found = findTicket(1, start);
    }
    // A scroll still running would land on the ticket left behind.
    plat::anim::cancelAll();
    if (found)
        chooseTicket(found, ItemRow::Keep);
}

// Wraps at the ends of the item list: with 5 rows, row 5 plus 1 gives 6 and becomes 1, and row 1
// minus 1 gives 0 and becomes 5. A pegged cell or an empty list has no row to move, yet the ticket
// is still passed to the toolbar.
void moveRows(int step)
{
    if (!G.orderTicketSelected)
        return;
    oLib::TicketList *list = itemListOf(G.orderTicketSelected);
    if (list && G.selectedRowCount && list->rowCount() > 0) {
        // Must come before G.selectedRowCount changes: setSelected clears the mark on the row it
        // is given, but the highlight on the row named by G.
        setSelected(list, *G.selectedRowCount, false);
        int row = *G.selectedRowCount + step;
        if (row <= 0)
            row = list->rowCount();
        else if (row > list->rowCount())
            row = 1;
        G.selectedRowCount = row;
        setNewSelected(list);
    }
    toolBar::actionOrderTicket(toolBar::InputMethod::InputDevice);
}

} // namespace

// Scores the candidates and returns the index of the lowest score, or nothing when none qualifies.
// Equal scores keep the earlier index because the comparison is strict. For 4, 9, 6 and number 5,
// Next scores 9 as 4 and 6 as 1, so index 2 wins, while Prev accepts just 4 and returns index 0.
std::optional<size_t> pickTicketNumber(const std::vector<int> &numbers, int number, Directive directive)
{
    std::optional<size_t> best;
    int bestScore = 0;
    for (size_t i = 0; i < numbers.size(); ++i) {
        const int n = numbers[i];
        std::optional<int> score; // lower is better
        switch (directive) {
        case Directive::Exact:
            if (n == number)
                return i;
            break;
        case Directive::Lowest:
            if (n < kNumberSpan)
                score = n;
            break;
        case Directive::Highest:
            if (n > 0)
                score = -n;
            break;
        case Directive::Prev:
            if (number - n >= 1 && number - n < kNumberSpan)
                score = number - n;
            break;
        case Directive::Next:
            if (n - number >= 1 && n - number < kNumberSpan)
                score = n - number;
            break;
        }
        if (score && (!best || *score < bestScore)) {
            best = i;
            bestScore = *score;
        }
    }
    return best;
}

// Settles a find in both places by the sense of the direction: for Next, grid 8 beats board 11,
// and for Prev, grid 11 beats board 8. Equal numbers go to the board, and so does Exact, where
// both numbers are the same anyway.
bool gridFindWins(int gridNumber, int pegNumber, Directive directive)
{
    switch (directive) {
    case Directive::Next:
    case Directive::Lowest:
        return gridNumber < pegNumber;
    case Directive::Prev:
    case Directive::Highest:
        return gridNumber > pegNumber;
    case Directive::Exact:
        break;
    }
    return false;
}

QGraphicsObject *findTicket(int number, Directive directive)
{
    logging::Trace trace("findTicket", kModule);
    const QString screen = plat::director().currentName();
    const QGraphicsItem *grid = nullptr;
    if (screen == scenes::kOrders)
        grid = contentOf(G.orderScrollView);
    else if (screen == scenes::kArchive)
        grid = contentOf(G.recallScrollView);
    else
        return nullptr;
    const std::optional<Found> onGrid = searchGroup(grid, number, directive);
    std::optional<Found> onBoard;
    if (screen == scenes::kOrders && G.config.boolean(QStringLiteral("peggingEnabled")))
        onBoard = searchGroup(oLib::pegBoardContent(), number, directive);
    if (onGrid && onBoard)
        return gridFindWins(onGrid->number, onBoard->number, directive) ? onGrid->object : onBoard->object;
    if (onGrid)
        return onGrid->object;
    return onBoard ? onBoard->object : nullptr;
}

// Changes the mark in the row's parameters, and on clearing it also removes the highlight. A row
// already in the wanted state is left alone, so a repeated unmark does no further work. A pegged
// cell has no list and ends at the log line.
void setSelected(oLib::TicketList *list, int row, bool state)
{
    if (!list) {
        logging::print(QStringLiteral("setSelected: the ticket has no item list"));
        return;
    }
    oLib::TicketRowParams *params = list->params(row);
    if (!params || params->selected == state)
        return;
    params->selected = state;
    if (!state)
        unsetHighlights();
}

void setNewSelected(oLib::TicketList *list)
{
    if (!list)
        return;
    const int row = G.selectedRowCount.value_or(1);
    setSelected(list, row, true);
    list->scrollToIndex(row, 0, onComplete);
}

void chooseTicket(QGraphicsObject *ticket, ItemRow itemRow)
{
    // A QPointer turns null if the object is deleted while the old row is being unmarked, so the
    // test below keeps a dead ticket out of G. A null argument ends there too, with the old row
    // already unmarked.
    const QPointer<QGraphicsObject> chosen(ticket);
    unmarkCursorRow();
    if (!chosen)
        return;
    G.orderTicketSelected = chosen.data();
    G.selectedItemTicket = chosen.data();
    G.selectedRowCount = 1;
    if (itemRow == ItemRow::First)
        G.selectedItemRow = 1;
    // The cursor is marked before the toolbar is called, because that call can destroy the ticket;
    // nothing may touch the ticket after it.
    setNewSelected(itemListOf(chosen));
    toolBar::actionOrderTicket(toolBar::InputMethod::InputDevice);
}

void doMove(const QString &key)
{
    logging::Trace trace("doMove", kModule);
    const InputAssignment *row = assignmentFor(inputAssignments(), key);
    const InputActionEntry *action = row ? inputAction(row->assign) : nullptr;
    if (!action)
        return;
    lprint(QStringLiteral("Doing action doMove! - ") + action->label() + QStringLiteral(" arguments was: ") + key);
    switch (action->id) {
    case InputAction::MoveLeft:
        moveAcross(Directive::Prev, Directive::Highest, Directive::Lowest);
        break;
    case InputAction::MoveRight:
        moveAcross(Directive::Next, Directive::Lowest, Directive::Highest);
        break;
    case InputAction::MoveUp:
        moveRows(-1);
        break;
    case InputAction::MoveDown:
        moveRows(1);
        break;
    default:
        break;
    }
}

void doNum(const QString &key)
{
    logging::Trace trace("doNum", kModule);
    if (!G.config.value(kDirectEntry).isBool())
        G.config.set(kDirectEntry, settings::builtIn(kDirectEntry));
    const InputAssignment *row = assignmentFor(inputAssignments(), key);
    if (!row || !row->value)
        return;
    const int value = *row->value;
    Globals::InputDeviceState &state = moduleState();
    const std::weak_ptr<Globals::InputDeviceState> handle = stateHandle();
    plat::Clock &clock = plat::clock();

    if (!G.config.boolean(kDirectEntry)) {
        clock.cancel(state.tensReset);
        state.tensReset = 0;
        if (value == 10) {
            state.tensReset = clock.once(kNumberEntryMs, [handle](plat::TimerId) {
                if (const auto s = handle.lock()) {
                    s->tens = 0;
                    s->tensReset = 0;
                }
            });
            // Keys worth 10, 10 and 3 look up 10, then 20, then 23, so the cursor follows the sum
            // as it grows. Each ten renews the timer, and a smaller value ends the sum.
            state.tens += 10;
            lookUpNumber(state.tens);
        } else {
            const int number = value + state.tens;
            state.tens = 0;
            lookUpNumber(number);
        }
        return;
    }
    state.entryPending = true;
    // Each key restarts the wait. Keys worth 1, 10 and 3 build the digits 103, as 10 stands for 0
    // here, and the ticket is looked up 2000 ms after the last of them.
    clock.cancel(state.commit);
    state.commit = clock.once(kNumberEntryMs, [handle](plat::TimerId) {
        // The lock fails once the state has been replaced; without the test commitDigits would go
        // on to work with the new state's digits.
        if (handle.lock())
            commitDigits();
    });
    state.digits += QString::number(value == 10 ? 0 : value);
}

} // namespace inputDevices
