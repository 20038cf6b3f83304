/*
 * Carries out the bump bar's button actions. Peg, finish and recall are passed to the toolbar,
 * while home, end and hold work on the selected ticket and cursor row kept in G. What recall, home
 * and hold do depends on the current screen.
 */
#include "modules/inputDevice.h"

#include "globals.h"
#include "modules/inputDevice/state.h"
#include "modules/logging.h"
#include "modules/orderLib/selection.h"
#include "modules/orderLib/ticketList.h"
#include "modules/toolbar/toolbar.h"
#include "platform/clock.h"
#include "platform/scene.h"
#include "scenes/sceneRegistry.h"

namespace inputDevices {

namespace {

constexpr int kHoldEditMs = 50;

QString currentScreen()
{
    return plat::director().currentName();
}

void logPress(const char *button)
{
    lprint(QStringLiteral("INPUT DEVICE ") + QString::fromLatin1(button) + QStringLiteral(" Button was pressed"));
}

} // namespace

void pressPegButton()
{
    logPress("Peg");
    toolBar::pegButtonPress();
}

void pressFinishButton()
{
    logPress("Finish");
    toolBar::finishButtonPress(false);
}

void pressRecallButton()
{
    logPress("Recall");
    const QString screen = currentScreen();
    if (screen == scenes::kOrders)
        toolBar::archiveButtonPress();
    else if (screen == scenes::kArchive)
        toolBar::recallButtonPress();
}

// Off the orders screen it just presses the toolbar's order button. On that screen, with nothing
// selected it picks the lowest ticket, and with a ticket selected the cursor returns to row 1.
void pressHomeButton()
{
    logPress("Home");
    if (currentScreen() != scenes::kOrders) {
        toolBar::orderButtonPress();
        return;
    }
    if (!G.orderTicketSelected) {
        if (QGraphicsObject *lowest = findTicket(1, Directive::Lowest))
            chooseTicket(lowest, ItemRow::Keep);
        return;
    }
    // A pegged cell has no rows to go back to.
    oLib::TicketList *list = itemListOf(G.orderTicketSelected);
    if (!list)
        return;
    setSelected(list, G.selectedRowCount.value_or(1), false);
    G.selectedRowCount = 1;
    setNewSelected(list);
}

void pressEndButton()
{
    logPress("End");
    // Unmarking needs the ticket still in G, so it comes before the ticket is cleared. The toolbar
    // is then called with nothing selected.
    if (G.orderTicketSelected)
        setSelected(itemListOf(G.orderTicketSelected), G.selectedRowCount.value_or(1), false);
    G.orderTicketSelected = nullptr;
    G.selectedItemTicket = nullptr;
    G.selectedItemRow.reset();
    toolBar::actionOrderTicket(toolBar::InputMethod::InputDevice);
}

void pressHoldButton()
{
    logPress("Hold");
    if (currentScreen() != scenes::kOrders || !G.selectedRowCount)
        return;
    oLib::TicketList *list = itemListOf(G.orderTicketSelected);
    const int row = *G.selectedRowCount;
    if (!list || !list->params(row))
        return;
    setSelected(list, row, true);
    // Edit mode is on while the row is handled and is switched off 50 ms later. The callback uses
    // neither the list nor the row, so it does not depend on the ticket still existing by then.
    toolBar::togglePressed(toolBar::Mode::Edit, true);
    oLib::doRowEvals(list, row);
    plat::clock().once(kHoldEditMs, [](plat::TimerId) { toolBar::togglePressed(toolBar::Mode::Edit, false); });
}

} // namespace inputDevices
