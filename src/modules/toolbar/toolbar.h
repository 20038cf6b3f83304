#pragma once

// The toolbar: the strip of square buttons along one edge of the screen with
// the mode buttons EDIT, FINISH, PEG and RECALL, the navigation buttons, the
// count tiles and the bar of highlight colours. It lies over every screen;
// no screen owns it. Its mode buttons only hold a mode: the one dispatcher,
// actionOrderTicket, acts on the selected ticket as the pressed mode asks.
//
// The parts it gathers are in this folder, one file pair per job; the
// toolbar's state in G is in state.h.

#include "modules/toolbar/buttonSets.h"
#include "modules/toolbar/geometry.h"
#include "modules/toolbar/items.h"
#include "modules/toolbar/modes.h"
#include "modules/toolbar/toolbarActions.h"
#include "platform/clock.h"

#include <QPointer>
#include <QString>

#include <optional>

class QGraphicsItem;

namespace toolBar {

// -- building --

// `create`: builds a new toolbar on the docked edge and sets the order-grid
// area of G. When the slots do not fit at `toolbarSize`, the size is lowered
// and the settings are saved. The caller removes the previous bar first.
void createToolbar();
// Removes the toolbar from the display and forgets it.
void removeToolbar();
NavBar *navBar();

// Shows or hides a display object; no state flips it. A missing object is
// ignored.
void toggleVisible(QGraphicsItem *object, std::optional<bool> state = std::nullopt);
// The whole bar fully drawn or transparent (the text entry overlay).
void show();
void hide();

// The mode flags. togglePressed with no state flips the mode; either way the
// button's face is redrawn.
bool isPressed(Mode mode);
void togglePressed(Mode mode, std::optional<bool> state = std::nullopt);

// -- presses, used by the buttons, the bump bar and the ticket timers --

// `fromTimer` is true when the ticket timer asks for the finish of the
// selected ticket: FINISH is then pressed (not flipped) and the finish acts
// whatever screen is shown.
void finishButtonPress(bool fromTimer = false);
void pegButtonPress();
void recallButtonPress();
void archiveButtonPress();
void orderButtonPress();
void summaryButtonPress();
// Re-enters the orders or archive screen, which packs its tickets anew;
// nothing during a start-up or re-initialisation or on other screens.
void refreshButtonPress();
// A release on EDIT: one release within the tap window switches edit mode,
// two switch it on with the colour bar shown (or off again).
void editButtonRelease();
// A swatch of the colour bar chose its colour.
void highlightColorPicker(int swatchId);

} // namespace toolBar
