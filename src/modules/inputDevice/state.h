#pragma once

// The bump-bar module's state, owned by G: the key table in force, the
// listener, the key-assignment page's hooks and the number entry between
// keys. Made on first use, with the horizontal layout.

#include "globals.h"
#include "modules/inputDevice.h"
#include "platform/clock.h"

#include "platform/kit/button.h"
#include "platform/kit/scrollview.h"

#include <QPointer>

#include <memory>
#include <vector>

struct Globals::InputDeviceState {
    inputDevices::KeyTable inputAssignments = inputDevices::horizontalLayout();
    int listener = 0;
    inputDevices::KeyReceiver keyWait;
    inputDevices::KeyReceiver echoLine;

    // Tens mode: the tens entered so far, reset 2000 ms after the last ten.
    int tens = 0;
    plat::TimerId tensReset = 0;
    // Direct entry: the digits entered so far, looked up 2000 ms after the last.
    QString digits;
    bool entryPending = false;
    plat::TimerId commit = 0;

    // The key-assignment page while it exists.
    struct AssignPage {
        int waitingRow = 0; // from 1; 0: none
        struct RowButtons {
            QPointer<plat::kit::Button> action;
            QPointer<plat::kit::Button> key;
        };
        std::vector<RowButtons> rowButtons; // by row position
        QPointer<plat::TextItem> assignLine;
        QPointer<plat::TextItem> actionLine;
        QPointer<plat::Group> pageGroup;
        QPointer<plat::Group> inner;
        QPointer<plat::kit::ScrollView> list;
        bool setupChanged = false;
    };
    AssignPage page;
};

namespace inputDevices {

extern const QString kModule; // "INPUTDEVICE"

Globals::InputDeviceState &moduleState();
// The state as a timer may hold it: the callback finds nothing once a fresh
// G has replaced it.
std::weak_ptr<Globals::InputDeviceState> stateHandle();

// The item list of a ticket, nullptr for a pegged cell or anything else.
oLib::TicketList *itemListOf(QGraphicsObject *object);

// Makes a ticket or pegged cell the selected one with row 1 as its cursor
// row, and hands it to the ticket actions, which may act on it at once (an
// armed mode) and so destroy it. NUM also sets the selected item row to 1.
enum class ItemRow { Keep, First };
void chooseTicket(QGraphicsObject *ticket, ItemRow itemRow);
// Marks the cursor row `selectedRowCount` of the list and scrolls the list
// to it at once; when the scroll is done, the row that is then the cursor
// row of the selected ticket goes through the row selection.
void setNewSelected(oLib::TicketList *list);

} // namespace inputDevices
