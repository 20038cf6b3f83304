/*
 * Builds the toolbar, wires its buttons and carries out their presses. createToolbar turns the
 * settings and the screen size into a geometry, makes the items from it and gives each button an
 * action through listen(). A press on a mode button goes through pressMode, and apply() then
 * stores the new modes, redraws the faces, adjusts the colour bar and, if asked, runs
 * actionOrderTicket; navigation presses clear the modes the same way and then change the screen.
 * Modes, tap gesture and the current bar are shared through state(), so the functions here look
 * the bar up again on each call and cope with there being none.
 */
#include "modules/toolbar/toolbar.h"

#include "app/startup.h"
#include "globals.h"
#include "modules/flib.h"
#include "modules/language.h"
#include "modules/logging.h"
#include "modules/themes.h"
#include "modules/toolbar/state.h"
#include "platform/scene.h"
#include "platform/stage.h"
#include "scenes/sceneManager.h"
#include "scenes/sceneRegistry.h"

#include <QGraphicsScene>

#include <algorithm>

namespace toolBar {

namespace {

const QString kModule = QStringLiteral("TOOLBAR");
using scenes::kArchive;
using scenes::kOrders;

// Between the screens (z 0) and the overlays (z 1000) of the stage.
constexpr double kBarZ = 500;

QString currentScreen()
{
    return plat::director().currentName();
}

bool peggingEnabled()
{
    return G.config.boolean(QStringLiteral("peggingEnabled"));
}

// Measures with a temporary text item that never joins a scene; createToolbar hands this function
// to barGeometry for fitting the labels.
double labelWidth(const QString &text, double size)
{
    plat::TextItem measure(text, size);
    return measure.width();
}

// Gives null when there is no bar or the bar lacks that button, as PEG does without pegging, so
// callers have to check.
ToolbarButton *buttonFor(Mode mode)
{
    NavBar *bar = state().navBar;
    if (!bar)
        return nullptr;
    switch (mode) {
    case Mode::Edit:
        return bar->editButton;
    case Mode::Finish:
        return bar->finishButton;
    case Mode::Peg:
        return bar->pegButton;
    case Mode::Recall:
        return bar->recallButton;
    }
    return nullptr;
}

// Returns a reference into the shared state, so writing to it changes the mode at once but redraws
// nothing. Recall leaves the switch and is answered by the last line, which gives every path a
// flag to return.
bool &flagOf(Mode mode)
{
    Modes &m = state().modes;
    switch (mode) {
    case Mode::Edit:
        return m.edit;
    case Mode::Finish:
        return m.finish;
    case Mode::Peg:
        return m.peg;
    case Mode::Recall:
        break;
    }
    return m.recall;
}

void redrawFaces()
{
    for (Mode mode : {Mode::Edit, Mode::Finish, Mode::Peg, Mode::Recall})
        if (ToolbarButton *b = buttonFor(mode))
            b->showMode(flagOf(mode));
}

void changeColourBar(ColourBarChange change)
{
    NavBar *bar = state().navBar;
    if (!bar || !bar->highlightBar || change == ColourBarChange::Keep)
        return;
    if (change == ColourBarChange::Show)
        bar->highlightBar->show();
    else
        bar->highlightBar->hide();
}

void apply(const PressOutcome &outcome, InputMethod method)
{
    // The modes must be stored before the dispatch: actionOrderTicket is passed only the input
    // method, not the modes.
    state().modes = outcome.modes;
    redrawFaces();
    changeColourBar(outcome.colourBar);
    if (outcome.dispatch)
        actionOrderTicket(method);
}

void clearTicketSelection()
{
    G.orderTicketSelected = nullptr;
}

void gotoScreen(const QString &name)
{
    sceneMan::gotoScene(name);
}

// Every toolbar button acts through this: nothing while input is blocked,
// and only on the phases the button listens to.
enum class Acts { OnEnd, OnEndOrCancel };
// The block flag is read when the event arrives, not when the button is wired, so blocking input
// takes effect on an existing bar immediately.
void listen(plat::kit::Button *button, Acts acts, const char *logLine, std::function<void()> action)
{
    const QString line = QString::fromLatin1(logLine);
    button->onEvent = [acts, line, action = std::move(action)](const plat::kit::ButtonEvent &e) {
        if (G.BLOCK_INPUT)
            return;
        const bool end = e.phase == plat::TouchEvent::Phase::Ended;
        const bool cancel = e.phase == plat::TouchEvent::Phase::Cancelled;
        // A cancelled touch counts as a press for OnEndOrCancel buttons such as FINISH, but not
        // for OnEnd ones such as ARCHIVED and the LIVE tile.
        if (!end && !(cancel && acts == Acts::OnEndOrCancel))
            return;
        lprint(line);
        action();
    };
}

ToolbarButton *makeButton(NavBar *bar, const QString &slot, int textId, const QString &icon, QPointF centre)
{
    QString label = language::text(textId);
    // A language without this text falls back to the slot name, so the button is not left without
    // a label.
    if (!G.language.has(textId))
        label = slot;
    auto *b = new ToolbarButton(slot, label, icon, bar->slotSize, bar->fontSize, bar);
    // The button's origin is its corner, so half the face is taken off the centre: 19.5 each way
    // for a slot of 40.
    b->setPos(centre - QPointF((bar->slotSize - 1) / 2, (bar->slotSize - 1) / 2));
    plat::toFront(b);
    return b;
}

void fillCountTiles(NavBar *bar)
{
    Globals::CountTiles &tiles = G.countTiles;
    // Emptied first so that no pointer to the previous bar's texts survives where the new bar has
    // no such tile.
    tiles = {};
    if (LiveTile *live = bar->liveStatsButton) {
        tiles.liveStatTxt = live->liveStatTxt;
        // Null when the tile was built without the peg count.
        tiles.pegStatTxt = live->pegStatTxt;
    }
    if (ArchiveTile *archive = bar->archiveStatsButton) {
        tiles.greenStatText = archive->greenStatText;
        tiles.amberStatText = archive->amberStatText;
        tiles.redStatText = archive->redStatText;
    }
}

} // namespace
// -- building --

void createToolbar()
{
    fLib::enterFunction(QStringLiteral("create"), kModule);
    // A tap gesture begun on the previous bar must not fire into the new one, so its timer and
    // count are dropped together with the modes.
    plat::clock().cancel(state().editTapTimer);
    state().editTapTimer = 0;
    state().editTouchCount = 0;
    state().modes = {};

    const bool pegging = peggingEnabled();
    // The strip's height is also reserved when only `clockForceEnabled` is set, though the PEG
    // button itself depends on pegging alone.
    const bool strip = pegging || G.config.boolean(QStringLiteral("clockForceEnabled"));
    const double pegStrip = strip ? G.config.memberNumber(QStringLiteral("pegBoard"), QStringLiteral("height")) : 0;
    const double size = G.config.number(QStringLiteral("toolbarSize"));
    const BarGeometry g = barGeometry({G.screenLeft, G.screenTop, G.screenWidth, G.screenHeight}, fLib::dockSide(),
                                      size, pegging, pegStrip, int(G.highlightColours.size()), labelWidth);

    auto *bar = new NavBar;
    plat::stage().scene()->addItem(bar);
    bar->setZValue(kBarZ);
    bar->side = g.side;
    bar->slotSize = g.slotSize;
    bar->fontSize = g.fontSize;
    // Registered before the items are made, because createColourPicker takes its parent from the
    // state.
    state().navBar = bar;

    bar->bg = new plat::RectItem(g.bar.x(), g.bar.y(), g.bar.width(), g.bar.height(), bar);
    bar->bg->setFill(themes::themeColour(4));
    bar->bg->setStroke(Qt::transparent, 0);
    plat::setObjectName(bar->bg, QStringLiteral("Toolbar Background"));

    QPointF at = g.firstSlot;
    // Hands out the current slot centre and moves on by one step, so the order of the calls below
    // is the order of the buttons on the bar. Without pegging no slot is taken for PEG, and the
    // later buttons move up by one.
    auto next = [&] {
        const QPointF here = at;
        at += g.step;
        return here;
    };
    bar->editButton = makeButton(bar, QStringLiteral("EDIT"), 1, QStringLiteral("edit-icon.png"), next());
    // Remembered before next() moves on, so RECALL can later be put on the same slot as FINISH.
    const QPointF finishAt = at;
    bar->finishButton = makeButton(bar, QStringLiteral("FINISH"), 2, QStringLiteral("finish-icon.png"), next());
    if (pegging)
        bar->pegButton = makeButton(bar, QStringLiteral("PEG"), 6, QStringLiteral("peg-icon.png"), next());
    // Kept for the second ORDERS button, which shares this slot with ARCHIVED.
    const QPointF archiveAt = at;
    bar->archiveButton = makeButton(bar, QStringLiteral("ARCHIVED"), 3, QStringLiteral("archive-icon.png"), next());

    const QPointF tileAt = next();
    const double s = g.slotSize;
    auto *live = new LiveTile(s, g.fontSize, pegging, bar);
    live->setPos(tileAt - QPointF((s - 1) / 2, (s - 1) / 2));
    plat::toFront(live);
    bar->liveStatsButton = live;
    auto *archive = new ArchiveTile(s, g.fontSize, bar);
    // No half-face offset here, since this tile is drawn around its centre; both tiles thus share
    // one slot, with the archive tile in front.
    archive->setPos(tileAt);
    plat::toFront(archive);
    bar->archiveStatsButton = archive;

    bar->refreshOrderButton = makeButton(bar, QStringLiteral("REFRESH"), 5, QStringLiteral("refresh-icon.png"), next());
    bar->setupButton = makeButton(bar, QStringLiteral("SETUP"), 8, QStringLiteral("setup-icon.png"), g.farEndSlot);
    bar->recallButton = makeButton(bar, QStringLiteral("RECALL"), 9, QStringLiteral("recall-icon.png"), finishAt);
    // SETUP and this ORDERS button share the far-end slot, so which of them shows depends on the
    // visible button set.
    bar->orderButton = makeButton(bar, QStringLiteral("ORDERS"), 10, QStringLiteral("orders-icon.png"), g.farEndSlot);
    bar->altOrderButton = makeButton(bar, QStringLiteral("ORDERS"), 10, QStringLiteral("orders-icon.png"), archiveAt);

    listen(bar->editButton, Acts::OnEndOrCancel, "EDIT Button was pressed", [] { editButtonRelease(); });
    listen(bar->finishButton, Acts::OnEndOrCancel, "FINISH Button was pressed", [] { finishButtonPress(false); });
    // The button exists only with pegging, and listen() uses its pointer without a check.
    if (bar->pegButton)
        listen(bar->pegButton, Acts::OnEndOrCancel, "PEG Button was pressed", [] { pegButtonPress(); });
    listen(bar->recallButton, Acts::OnEndOrCancel, "RECALL Button was pressed", [] { recallButtonPress(); });
    listen(bar->archiveButton, Acts::OnEnd, "ARCHIVE Button was pressed", [] { archiveButtonPress(); });
    listen(bar->orderButton, Acts::OnEndOrCancel, "Order Button was pressed", [] { orderButtonPress(); });
    listen(bar->altOrderButton, Acts::OnEndOrCancel, "Order Button was pressed", [] { orderButtonPress(); });
    listen(live, Acts::OnEnd, "SUMMARY Button was pressed", [] { summaryButtonPress(); });
    listen(bar->refreshOrderButton, Acts::OnEndOrCancel, "Refresh Orders Button was pressed",
           [] { refreshButtonPress(); });
    listen(bar->setupButton, Acts::OnEndOrCancel, "Setup Button was pressed", [] { gotoScreen(scenes::kNewSetup); });

    ColourPickerParams picker;
    picker.x = g.colourFrame.x();
    picker.y = g.colourFrame.y();
    picker.width = g.colourFrame.width();
    picker.height = g.colourFrame.height();
    picker.buttonSize = kSwatchSize;
    picker.margin = kSwatchMargin;
    // Made after the buttons and brought to the front, so that the open colour bar lies over them.
    ColourBar *colours = createColourPicker(picker);
    plat::toFront(colours);

    G.orderGridX = g.orderGrid.x();
    G.orderGridY = g.orderGrid.y();
    G.orderGridWidth = g.orderGrid.width();
    G.orderGridHeight = g.orderGrid.height();
    // Needs both tiles in place, as it copies their text pointers into G.
    fillCountTiles(bar);

    // The overlay buttons (RECALL over FINISH, the second ORDERS over
    // ARCHIVED) never stand over the buttons they cover: a new bar starts
    // with the orders screen's set, the one every screen is entered with in
    // normal use, so a rebuild that ends on a page which leaves these slots
    // alone (the control panel, a settings page) shows what it shows when
    // reached from the orders screen.
    showButtonsFor(currentScreen() == scenes::kColorThemes ? ButtonSet::ThemePage : ButtonSet::Orders);

    if (g.slotSize != size) {
        lprint(logging::tag(kModule, QStringLiteral("create")), "the buttons do not fit: toolbarSize lowered to",
               g.slotSize);
        // The lowered size replaces the setting, so the next build starts from the size that
        // fitted.
        G.config.set(QStringLiteral("toolbarSize"), g.slotSize);
        fLib::saveConfig();
    }
    fLib::exitFunction(QStringLiteral("create"), kModule);
}

void removeToolbar()
{
    // Cancelled before the bar goes, so a half-finished tap on EDIT does not act afterwards. The
    // mode flags are kept until createToolbar resets them.
    plat::clock().cancel(state().editTapTimer);
    state().editTapTimer = 0;
    state().editTouchCount = 0;
    if (NavBar *bar = state().navBar)
        plat::destroyItem(bar);
    state().navBar = nullptr;
}

Globals::ToolbarState &state()
{
    if (!G.toolbar)
        G.toolbar = std::make_shared<Globals::ToolbarState>();
    return *G.toolbar;
}

NavBar *navBar()
{
    return state().navBar;
}

void toggleVisible(QGraphicsItem *object, std::optional<bool> state)
{
    if (!object)
        return;
    // The parameter `state` hides the function of that name here; without a value the object's own
    // visibility is flipped.
    object->setVisible(state ? *state : !object->isVisible());
}

void show()
{
    if (NavBar *bar = state().navBar)
        bar->setOpacity(1);
}

void hide()
{
    if (NavBar *bar = state().navBar)
        bar->setOpacity(0);
}
bool isPressed(Mode mode)
{
    return flagOf(mode);
}

void togglePressed(Mode mode, std::optional<bool> state)
{
    // Changes this one flag only: unlike a press through apply(), it neither clears the competing
    // modes nor dispatches nor touches the colour bar.
    bool &flag = flagOf(mode);
    flag = state ? *state : !flag;
    if (ToolbarButton *b = buttonFor(mode))
        b->showMode(flag);
}

// -- presses --

void finishButtonPress(bool fromTimer)
{
    // The flag also selects the input method handed on, so the dispatcher can tell a timer's
    // finish from a touch.
    const Press press = fromTimer ? Press::FinishFromTimer : Press::Finish;
    apply(pressMode(state().modes, press, currentScreen(), peggingEnabled()),
          fromTimer ? InputMethod::FromTimer : InputMethod::Touch);
}

void pegButtonPress()
{
    apply(pressMode(state().modes, Press::Peg, currentScreen(), peggingEnabled()), InputMethod::Touch);
}

void recallButtonPress()
{
    apply(pressMode(state().modes, Press::Recall, currentScreen(), peggingEnabled()), InputMethod::Touch);
}

void archiveButtonPress()
{
    // The selection and the modes are dropped before the screen changes, so the archive screen is
    // not entered with a ticket or a pressed FINISH, PEG or EDIT left from the previous one.
    clearTicketSelection();
    apply(pressMode(state().modes, Press::Navigate, currentScreen(), peggingEnabled()), InputMethod::Touch);
    gotoScreen(kArchive);
}

void orderButtonPress()
{
    clearTicketSelection();
    apply(pressMode(state().modes, Press::Navigate, currentScreen(), peggingEnabled()), InputMethod::Touch);
    gotoScreen(kOrders);
}

void summaryButtonPress()
{
    clearTicketSelection();
    apply(pressMode(state().modes, Press::Navigate, currentScreen(), peggingEnabled()), InputMethod::Touch);
    // Alternates with each press: from false it becomes true and opens the summary, and the next
    // press returns to the orders screen.
    state().summaryToggle = !state().summaryToggle;
    gotoScreen(state().summaryToggle ? scenes::kOrderSummary : kOrders);
}

void refreshButtonPress()
{
    if (initInProgress())
        return;
    // Read at the press and captured by the timer, so the delayed call re-enters the screen the
    // press was made on.
    const QString screen = currentScreen();
    if (screen != kOrders && screen != kArchive)
        return;
    const int delay = G.config.integer(QStringLiteral("sceneDelay"));
    plat::clock().once(delay, [screen](plat::TimerId) {
        QVariantMap params;
        params.insert(QStringLiteral("recreateOrders"), false);
        params.insert(QStringLiteral("refreshOnly"), true);
        sceneMan::SceneOptions options;
        options.insert(QStringLiteral("time"), 0);
        options.insert(QStringLiteral("params"), params);
        sceneMan::gotoScene(screen, options);
    });
}

void editButtonRelease()
{
    Globals::ToolbarState &st = state();
    // The release is only counted here; the decision waits for the timer. One release in the
    // window gives 1 and a single tap, two give 2 and a double tap, three give 0 and nothing.
    st.editTouchCount = nextEditTapCount(st.editTouchCount);
    if (st.editTouchCount != 1)
        return;
    // The rules are applied to the screen of the first release, even if another one is showing
    // when the window closes.
    st.editTapScreen = currentScreen();
    st.editTapTimer = plat::clock().once(G.doubleTapDelay, [](plat::TimerId) {
        Globals::ToolbarState &s = state();
        s.editTapTimer = 0;
        const int count = std::min(s.editTouchCount, 2);
        // Reset before the outcome is applied, so the next release on EDIT starts a new gesture.
        s.editTouchCount = 0;
        if (count == 0)
            return;
        const Press press = count == 1 ? Press::EditTap : Press::EditDoubleTap;
        apply(pressMode(s.modes, press, s.editTapScreen, peggingEnabled()), InputMethod::Touch);
    });
}

void highlightColorPicker(int swatchId)
{
    NavBar *nav = state().navBar;
    ColourBar *bar = nav ? nav->highlightBar.data() : nullptr;
    if (!bar)
        return;
    const ColourBar::Swatch *chosen = nullptr;
    for (const ColourBar::Swatch &s : bar->swatches) {
        // Every border goes back to black before one is marked, which removes the mark of an
        // earlier choice.
        s.rect->setStroke(Qt::black, 1);
        if (s.id == swatchId)
            chosen = &s;
    }
    bar->frame->setStroke(Qt::black, 1);
    // An id that matches no swatch clears the marks but leaves the selected colour in G as it was.
    if (!chosen)
        return;
    G.highlightColorSelected = chosen->color;
    chosen->rect->setStroke(plat::rgbF(0, 1, 1), 1);
    // Neighbouring swatches share an edge, so the chosen one is raised to keep its cyan border
    // from being covered by the next one's black.
    plat::toFront(chosen->rect);
}

} // namespace toolBar
