#pragma once

// The mag panel and the on-grid toggle buttons of the orders screen. Three
// small buttons at the bottom right of the order grid switch the tickets'
// alternative item texts, flip the tickets to their customer information,
// and show or hide the mag panel: a larger panel over the right half of the
// grid that can be dragged by its background and shows, in one of four
// modes, the selected ticket's item list, the same list with the other
// texts, its customer information, or the order summary of all open orders.
// The toggles and the mode live in G for the life of the process; the panel
// is made anew with every build of the orders screen.

#include "platform/display.h"

#include <QPointer>
#include <QString>

#include <array>

namespace oLib {

class InterfaceButton;

enum class MagPanelMode { OrderList, AltText, CustomerInfo, OrderSummary };
// The mode flags of G, in their order of precedence.
struct MagPanelFlags {
    bool orderList = false;
    bool altText = false;
    bool customerInfo = false;
    bool orderSummary = false;
};
// The first flag that is on, in the order above; CustomerInfo when none is.
MagPanelMode magPanelMode(const MagPanelFlags &flags);
// "ORDERLIST", "ALTTEXT", "CUSTOMERINFO" or "ORDERSUMMARY".
QString magPanelModeName(MagPanelMode mode);

class MagPanel : public plat::Group {
    Q_OBJECT
public:
    explicit MagPanel(QGraphicsItem *parent = nullptr) : plat::Group(parent) {}
    plat::RectItem *background = nullptr; // owned by the panel; takes its touches
    plat::RectItem *header = nullptr;
    QPointer<plat::Group> content; // the current list, rebuilt by doMagPanelContent
    QPointer<plat::Group> buttons; // the group of the mode buttons
    // The mode buttons, in the order of MagPanelMode.
    std::array<QPointer<InterfaceButton>, 4> modeButtons;

    // The drag in progress: where it began and the touch's offset from the
    // panel's position.
    bool isFocus = false;
    bool following = false;
    QPointF offset;
};

// The on-grid toggle buttons whose hide settings are off, in a group for
// the orders screen's view.
plat::Group *doInterfaceButtons();
// Removes the panel made before and makes a new, hidden one in G.magPanel,
// over the screens and under the toolbar.
void createMagPanel();
// The four mode buttons of the panel.
plat::Group *doMagInterfaceButtons(MagPanel *panel);
// Rebuilds the panel's content for its mode. Callers call it while the
// panel is visible.
void doMagPanelContent();
// The panel's touch listener: a drag of more than 10 units moves it. Every
// touch on it counts as handled.
bool onMagPanelTouch(const plat::TouchEvent &event);

// Rebuilds the content when the panel is visible; nothing otherwise.
void refreshMagPanel();
// The orders screen shows the panel as G.magPanelToggle says (rebuilding
// its content) once it has appeared, and hides it before it goes.
void showMagPanelAsToggled();
void hideMagPanel();
// Removes the panel from the display.
void removeMagPanel();

} // namespace oLib
