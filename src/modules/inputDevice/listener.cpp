/*
 * Receives key events and decides what a released key does. After the filters, a key goes to a
 * receiver waiting for it, or else through the key table: on the key-assignment screen its meaning
 * is echoed, elsewhere its action runs. start must run first to load the table and register the
 * listener. The module state behind all this lives in G and is made on first use.
 */
#include "modules/inputDevice.h"

#include "globals.h"
#include "modules/inputDevice/state.h"
#include "modules/language.h"
#include "modules/logging.h"
#include "modules/orderLib/ticket.h"
#include "modules/orderLib/ticketList.h"
#include "platform/app.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "scenes/sceneRegistry.h"

namespace inputDevices {

const QString kModule = QStringLiteral("INPUTDEVICE");

namespace {


bool onPhoneOrTablet()
{
    const QString platform = plat::platformName().toLower();
    return platform == QLatin1String("android") || platform == QLatin1String("winphone");
}

void runAction(const InputAssignment &row, const QString &key)
{
    switch (InputAction(row.assign)) {
    case InputAction::Num:
        doNum(key);
        break;
    case InputAction::MoveUp:
    case InputAction::MoveDown:
    case InputAction::MoveLeft:
    case InputAction::MoveRight:
        doMove(key);
        break;
    case InputAction::Peg:
        pressPegButton();
        break;
    case InputAction::Serve:
        pressFinishButton();
        break;
    case InputAction::Recall:
        pressRecallButton();
        break;
    case InputAction::Home:
        pressHomeButton();
        break;
    case InputAction::End:
        pressEndButton();
        break;
    case InputAction::Hold:
        pressHoldButton();
        break;
    }
}

} // namespace

Globals::InputDeviceState &moduleState()
{
    if (!G.inputDevices)
        G.inputDevices = std::make_shared<Globals::InputDeviceState>();
    return *G.inputDevices;
}

std::weak_ptr<Globals::InputDeviceState> stateHandle()
{
    // Makes the state if there is none yet; otherwise the handle would be empty and a timer's
    // callback would do nothing.
    moduleState();
    return G.inputDevices;
}

oLib::TicketList *itemListOf(QGraphicsObject *object)
{
    auto *ticket = qobject_cast<oLib::OrderTicket *>(object);
    return ticket ? ticket->orderScrollView.data() : nullptr;
}

void start()
{
    logging::Trace trace("start", kModule);
    loadConfig();
    Globals::InputDeviceState &state = moduleState();
    // A second start would otherwise leave two listeners, and one key release would act twice.
    if (state.listener)
        plat::input().removeKeyListener(state.listener);
    state.listener = plat::input().addKeyListener(onKeyEvent);
}

bool onKeyEvent(const plat::KeyEvent &e)
{
    // A held key repeats its press, and on some systems its release too;
    // only the one real release acts.
    if (e.phase != QLatin1String("up") || e.isAutoRepeat)
        return false;
    const QString &key = e.keyName;
    lprint(QStringLiteral("Key '") + key + QStringLiteral("' was pressed ") + e.phase);
    // The rebuild test stands before the waiting receiver, so a key released during a rebuild does
    // not use up the wait.
    if (!e.pressSeen) {
        lprint(QStringLiteral("IGNORING KEY RELEASED WITHOUT ITS PRESS IN THIS WINDOW ") + key);
    } else if (isIgnoredKey(key)) {
        lprint(QStringLiteral("IGNORING KEY INPUT! ") + key);
    } else if (G.rebuildingScreens) {
        lprint(QStringLiteral("IGNORING KEY INPUT DURING REBUILD ") + key);
    } else if (waitingForKey()) {
        // The receiver is taken out before it is called: it gets one key, and if it calls
        // waitForKey again its new wait is not wiped.
        const KeyReceiver receiver = std::exchange(moduleState().keyWait, {});
        receiver(key);
    } else {
        checkAssignedActions(key);
    }
    // True for the back key on these two platforms whatever became of it above, even when it was
    // ignored or has no action.
    return key == QLatin1String("back") && onPhoneOrTablet();
}

void checkAssignedActions(const QString &key)
{
    logging::Trace trace("checkAssignedActions", kModule);
    // A copy: an action may replace the table.
    const InputAssignment *found = assignmentFor(inputAssignments(), key);
    const std::optional<InputAssignment> row = found ? std::optional(*found) : std::nullopt;
    if (plat::director().currentName() == scenes::kDeviceAssign) {
        // With the horizontal layout, key a is echoed as "a - HOLD" and key 9 as "9 - NUM 1"; a
        // key without a row shows text 110 instead of an action.
        const QString echo = key + QStringLiteral(" - ") + (row ? echoName(*row) : language::text(110));
        if (const KeyReceiver show = moduleState().echoLine)
            show(echo);
        else
            lprint(logging::tag(kModule, QStringLiteral("checkAssignedActions")) + echo);
        return;
    }
    if (row)
        runAction(*row, key);
}

// One receiver can wait at a time: a new one replaces the old, and an empty one ends the wait.
void waitForKey(KeyReceiver receiver)
{
    moduleState().keyWait = std::move(receiver);
}

bool waitingForKey()
{
    return bool(moduleState().keyWait);
}

void setEchoLine(KeyReceiver show)
{
    moduleState().echoLine = std::move(show);
}

} // namespace inputDevices
