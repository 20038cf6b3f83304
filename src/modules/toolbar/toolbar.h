#pragma once

// The toolbar: the strip of square buttons along one edge of the screen with
// the mode buttons EDIT, FINISH, PEG and RECALL, the navigation buttons, the
// count tiles and the bar of highlight colours. It lies over every screen;
// no screen owns it. Its mode buttons only hold a mode: the one dispatcher,
// actionOrderTicket, acts on the selected ticket as the pressed mode asks.
//
// This header is included by globals.h for the toolbar's state in G, so it
// must not include globals.h itself.

#include "platform/clock.h"
#include "platform/kit/button.h"

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace toolBar {

// -- the modes --

enum class Mode { Edit, Finish, Peg, Recall };

struct Modes {
    bool edit = false;
    bool finish = false;
    bool peg = false;
    bool recall = false;
    friend bool operator==(const Modes &, const Modes &) = default;
};

// The presses that change the modes. EditTap and EditDoubleTap are the
// decisions of EDIT's tap gesture; Navigate is ARCHIVED, either ORDERS and
// the LIVE tile.
enum class Press { Finish, FinishFromTimer, Peg, Recall, EditTap, EditDoubleTap, Navigate };
enum class ColourBarChange { Keep, Show, Hide };
struct PressOutcome {
    Modes modes;
    bool dispatch = false; // actionOrderTicket runs with the new modes
    ColourBarChange colourBar = ColourBarChange::Keep;
};
// The rules of the mode buttons, apart from any drawing: FINISH, PEG and
// EDIT exclude one another; PEG acts only on the orders screen and only with
// pegging on; RECALL flips on any screen but dispatches only on the archive
// screen; EDIT's decisions act only on the orders screen.
PressOutcome pressMode(const Modes &modes, Press press, const QString &screen, bool peggingEnabled);

// EDIT's tap gesture counts releases: 1, 2, then back to 0.
int nextEditTapCount(int count);

// -- the display --

// One square button of the bar: a kit button whose face is `bg`, with an
// icon and a label. Its face is drawn at half opacity while its mode is on.
class ToolbarButton : public plat::kit::Button {
    Q_OBJECT
public:
    ToolbarButton(const QString &slotName, const QString &label, const QString &iconFile, double slotSize,
                  double fontSize, QGraphicsItem *parent = nullptr);

    QString name; // the slot name: "EDIT", "FINISH", "PEG", ...
    plat::RectItem *bg = nullptr;
    plat::ImageItem *img = nullptr;
    plat::TextItem *txt = nullptr;

    void showMode(bool pressed);
};

// The LIVE count tile; a touch on it opens the order summary.
class LiveTile : public plat::kit::Button {
    Q_OBJECT
public:
    LiveTile(double slotSize, double fontSize, bool withPegCount, QGraphicsItem *parent = nullptr);
    plat::RectItem *bg = nullptr;
    plat::TextItem *liveLabelTxt = nullptr;
    plat::TextItem *liveStatTxt = nullptr;
    plat::TextItem *pegLabelTxt = nullptr; // only with pegging
    plat::TextItem *pegStatTxt = nullptr;
};

// The archive count tile over the LIVE tile: the finished orders by the
// colour of their last timer. It takes no touches; they reach the LIVE tile.
class ArchiveTile : public plat::Group {
    Q_OBJECT
public:
    ArchiveTile(double slotSize, double fontSize, QGraphicsItem *parent = nullptr);
    plat::RectItem *bg = nullptr;
    plat::TextItem *greenStatText = nullptr;
    plat::TextItem *amberStatText = nullptr;
    plat::TextItem *redStatText = nullptr;
};

// The bar of highlight colours that a double tap on EDIT shows.
class ColourBar : public plat::Group {
    Q_OBJECT
public:
    explicit ColourBar(QGraphicsItem *parent = nullptr);
    struct Swatch {
        plat::RectItem *rect = nullptr;
        int id = 0;    // its position, from 1
        QString color; // six hexadecimal digits
    };
    plat::RectItem *frame = nullptr;
    std::vector<Swatch> swatches;
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
};

struct ColourPickerParams {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double buttonSize = 20;
    double margin = 3;
};
// Builds the colour bar into the toolbar, hidden, as its last object.
ColourBar *createColourPicker(const ColourPickerParams &params);

// The toolbar group, `navBar` of the program.
class NavBar : public plat::Group {
    Q_OBJECT
public:
    explicit NavBar(QGraphicsItem *parent = nullptr);

    QString side;        // "TOP", "BOTTOM", "LEFT" or "RIGHT"
    double slotSize = 0; // the effective slot side
    double fontSize = 0; // of every label
    plat::RectItem *bg = nullptr;
    QPointer<ColourBar> highlightBar;

    QPointer<ToolbarButton> editButton;
    QPointer<ToolbarButton> finishButton;
    QPointer<ToolbarButton> pegButton; // none without pegging
    QPointer<ToolbarButton> archiveButton;
    QPointer<ToolbarButton> refreshOrderButton;
    QPointer<LiveTile> liveStatsButton;
    QPointer<ArchiveTile> archiveStatsButton;
    QPointer<ToolbarButton> setupButton;
    QPointer<ToolbarButton> recallButton;
    QPointer<ToolbarButton> orderButton;
    QPointer<ToolbarButton> altOrderButton;
};

// The layout of a bar for a screen and a dock side: the effective slot size,
// the label font size, where the slots and the colour bar stand and the
// order-grid area left beside the bar. Plain numbers, so it can be checked
// without drawing.
struct BarGeometry {
    QString side;
    int slotCount = 6;
    double slotSize = 40;
    double fontSize = 7;
    QRectF bar;         // the bar background
    QPointF firstSlot;  // centre of the first slot
    QPointF step;       // from one slot's centre to the next
    QPointF farEndSlot; // centre of the SETUP slot
    QRectF orderGrid;
    QRectF colourFrame;
};
struct ScreenRect {
    double left = 0;
    double top = 0;
    double width = 320;
    double height = 480;
};
// `labelWidth` measures a label at a font size; the fitting lowers the size
// until every label of the bar fits its slot, never below 1.
BarGeometry barGeometry(const ScreenRect &screen, const QString &side, double toolbarSize, bool peggingEnabled,
                        double pegStrip, int highlightColours,
                        const std::function<double(const QString &, double)> &labelWidth);

// The toolbar's state in G. The modes are made anew with every bar; the
// summary toggle lives as long as the process.
struct State {
    Modes modes;
    bool summaryToggle = false;
    int editTouchCount = 0;
    plat::TimerId editTapTimer = 0;
    QString editTapScreen; // the screen of the gesture's first release
    QPointer<NavBar> navBar;
};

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

// The sets of buttons each screen shows.
enum class ButtonSet {
    Orders,         // the orders screen, and the archive screen as it starts to hide
    Archive,        // the archive screen
    ControlPanel,   // the control panel's main page
    LayoutPages,    // layout, theme and ticket panels, clock and pegging pages
    SettingsPages,  // every other settings page
    ThemePage,      // a bar built while the theme page is shown
};
void showButtonsFor(ButtonSet set);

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

// -- the ticket actions --

// How an action was asked for: a touch, the bump bar, the ticket timer's
// automatic finish (which acts on any screen), a new ticket selected on its
// arrival (drawn as selected, but no armed mode acts on it), or the peg
// modifier of a new order (which pegs it, whatever mode is armed).
enum class InputMethod { Touch, InputDevice, FromTimer, NewTicket, PegModifier };

// The one dispatcher that acts on the selected ticket or pegged cell
// (G.orderTicketSelected): outlines the selection and, when a mode is
// pending, finishes, edit-marks, pegs or unpegs, or recalls it. The selected
// object may be gone when it returns.
void actionOrderTicket(InputMethod method = InputMethod::Touch);

// Where a scroll view must move to show an object: `offset` is its content
// offset (negative once scrolled), `view` its size and `object` the
// object's rectangle in the content. Nothing when the object is in view or
// the move is 5 units or less.
struct ScrollMove {
    QPointF target;
    int timeMs = 0;
};
std::optional<ScrollMove> scrollMoveFor(QPointF offset, QSizeF view, const QRectF &object);

} // namespace toolBar
