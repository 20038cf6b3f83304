#include "modules/toolbar/toolbar.h"

#include "app/startup.h"
#include "globals.h"
#include "modules/flib.h"
#include "modules/language.h"
#include "modules/logging.h"
#include "platform/files.h"
#include "platform/scene.h"
#include "platform/stage.h"
#include "scenes/sceneManager.h"

#include <QGraphicsScene>

#include <cmath>

namespace toolBar {

namespace {

const QString kModule = QStringLiteral("TOOLBAR");
const QString kOrders = QStringLiteral("scenes.orders");
const QString kArchive = QStringLiteral("scenes.archive");
const QString kSummary = QStringLiteral("scenes.orderSummary");
const QString kControlPanel = QStringLiteral("scenes.newSetup");
const QString kThemes = QStringLiteral("scenes.colorThemes");

// Between the screens (z 0) and the overlays (z 1000) of the stage.
constexpr double kBarZ = 500;
constexpr double kSwatchSize = 20;
constexpr double kSwatchMargin = 3;
constexpr double kCornerRadius = 4;

// Halves upward.
double rounded(double v)
{
    return std::floor(v + 0.5);
}

QColor themeColour(int position)
{
    const size_t i = size_t(position - 1);
    return i < G.themeColors.size() ? G.themeColors[i].color() : plat::rgbF(0.5, 0.5, 0.5);
}

QString currentScreen()
{
    return plat::director().currentName();
}

bool peggingEnabled()
{
    return G.config.booleanOr(QStringLiteral("peggingEnabled"), true);
}

double labelWidth(const QString &text, double size)
{
    plat::TextItem measure(text, size);
    return measure.width();
}

plat::TextItem *centredText(const QString &text, double size, const QColor &colour, QPointF centre,
                            QGraphicsItem *parent, bool bold = false)
{
    auto *t = new plat::TextItem(text, size, parent);
    t->setBold(bold);
    t->setColor(colour);
    plat::placeAnchored(t, centre, QPointF(0.5, 0.5));
    return t;
}

ToolbarButton *buttonFor(Mode mode)
{
    NavBar *bar = G.toolbar.navBar;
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

bool &flagOf(Mode mode)
{
    Modes &m = G.toolbar.modes;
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
    NavBar *bar = G.toolbar.navBar;
    if (!bar || !bar->highlightBar || change == ColourBarChange::Keep)
        return;
    if (change == ColourBarChange::Show)
        bar->highlightBar->show();
    else
        bar->highlightBar->hide();
}

void apply(const PressOutcome &outcome, InputMethod method)
{
    G.toolbar.modes = outcome.modes;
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
void listen(plat::kit::Button *button, Acts acts, const char *logLine, std::function<void()> action)
{
    const QString line = QString::fromLatin1(logLine);
    button->onEvent = [acts, line, action = std::move(action)](const plat::kit::ButtonEvent &e) {
        if (G.BLOCK_INPUT)
            return;
        const bool end = e.phase == plat::TouchEvent::Phase::Ended;
        const bool cancel = e.phase == plat::TouchEvent::Phase::Cancelled;
        if (!end && !(cancel && acts == Acts::OnEndOrCancel))
            return;
        lprint(line);
        action();
    };
}

ToolbarButton *makeButton(NavBar *bar, const QString &slot, int textId, const QString &icon, QPointF centre)
{
    QString label = language::text(textId);
    if (!G.language.has(textId))
        label = slot;
    auto *b = new ToolbarButton(slot, label, icon, bar->slotSize, bar->fontSize, bar);
    b->setPos(centre - QPointF((bar->slotSize - 1) / 2, (bar->slotSize - 1) / 2));
    plat::toFront(b);
    return b;
}

void fillCountTiles(NavBar *bar)
{
    Globals::CountTiles &tiles = G.countTiles;
    tiles = {};
    if (LiveTile *live = bar->liveStatsButton) {
        tiles.liveStatTxt = live->liveStatTxt;
        tiles.pegStatTxt = live->pegStatTxt;
    }
    if (ArchiveTile *archive = bar->archiveStatsButton) {
        tiles.greenStatText = archive->greenStatText;
        tiles.amberStatText = archive->amberStatText;
        tiles.redStatText = archive->redStatText;
    }
}

} // namespace

// -- the modes --

PressOutcome pressMode(const Modes &modes, Press press, const QString &screen, bool pegging)
{
    PressOutcome out;
    out.modes = modes;
    Modes &m = out.modes;
    switch (press) {
    case Press::Finish:
    case Press::FinishFromTimer:
        out.colourBar = ColourBarChange::Hide;
        m.finish = press == Press::FinishFromTimer ? true : !modes.finish;
        if (m.finish) {
            m.peg = false;
            m.edit = false;
            out.dispatch = true;
        }
        break;
    case Press::Peg:
        if (!pegging)
            break;
        out.colourBar = ColourBarChange::Hide;
        if (screen != kOrders)
            break;
        m.peg = !modes.peg;
        if (m.peg) {
            m.finish = false;
            m.edit = false;
            out.dispatch = true;
        }
        break;
    case Press::Recall:
        out.colourBar = ColourBarChange::Hide;
        m.recall = !modes.recall;
        if (screen == kArchive && m.recall) {
            m.edit = false;
            m.finish = false;
            m.peg = false;
            out.dispatch = true;
        }
        break;
    case Press::EditTap:
        if (screen != kOrders)
            break;
        m.edit = !modes.edit;
        m.finish = false;
        m.peg = false;
        out.colourBar = ColourBarChange::Hide;
        out.dispatch = true;
        break;
    case Press::EditDoubleTap:
        if (screen != kOrders)
            break;
        if (modes.edit) {
            m.edit = false;
            out.colourBar = ColourBarChange::Hide;
        } else {
            m.edit = true;
            m.finish = false;
            m.peg = false;
            out.colourBar = ColourBarChange::Show;
            out.dispatch = true;
        }
        break;
    case Press::Navigate:
        m.finish = false;
        m.peg = false;
        m.edit = false;
        break;
    }
    return out;
}

int nextEditTapCount(int count)
{
    return count >= 2 ? 0 : count + 1;
}

// -- the display --

ToolbarButton::ToolbarButton(const QString &slotName, const QString &label, const QString &iconFile, double s,
                             double f, QGraphicsItem *parent)
    : plat::kit::Button(QString(), s - 1, s - 1,
                        plat::kit::ButtonLook{.fill = themeColour(2),
                                              .fillOver = themeColour(2),
                                              .stroke = Qt::transparent,
                                              .strokeOver = Qt::transparent,
                                              .strokeWidth = 0,
                                              .cornerRadius = kCornerRadius},
                        parent),
      name(slotName)
{
    setId(slotName);
    plat::setObjectName(this, slotName + QStringLiteral(" Button"));
    bg = face();
    const double face = s - 1;
    const double side = std::max(1.0, s - 2 * f);
    img = new plat::ImageItem(plat::pathFor(QStringLiteral("images/") + iconFile, plat::Dir::Resources), side, side,
                              this);
    img->setTint(themeColour(3));
    plat::placeAnchored(img, QPointF(face / 2, face / 2 - 0.75 * f), QPointF(0.5, 0.5));
    txt = centredText(label, f, themeColour(3), QPointF(face / 2, face - f), this);
}

void ToolbarButton::showMode(bool pressed)
{
    bg->setOpacity(pressed ? 0.5 : 1);
}

LiveTile::LiveTile(double s, double f, bool withPegCount, QGraphicsItem *parent)
    : plat::kit::Button(QString(), s - 1, s - 1,
                        plat::kit::ButtonLook{.fill = themeColour(3),
                                              .fillOver = themeColour(3),
                                              .stroke = Qt::transparent,
                                              .strokeOver = Qt::transparent,
                                              .strokeWidth = 0,
                                              .cornerRadius = kCornerRadius},
                        parent)
{
    plat::setObjectName(this, QStringLiteral("LIVE Tile"));
    bg = face();
    const double c = (s - 1) / 2;
    const QColor red = plat::rgbF(1, 0, 0);
    liveLabelTxt = centredText(language::text(12), f, themeColour(2), QPointF(c, c - 0.55 * (s - 1) + f), this);
    const double liveY = c - (s - 1) / 2 + 1.9 * f;
    liveStatTxt = centredText(QStringLiteral("0"), 2 * f, red, QPointF(c, liveY), this, true);
    if (!withPegCount)
        return;
    const double pegLabelY = liveY + 1.35 * f;
    pegLabelTxt = centredText(language::text(13), f, themeColour(2), QPointF(c, pegLabelY), this);
    pegStatTxt = centredText(QStringLiteral("0"), 2 * f, red, QPointF(c, pegLabelY + 1.25 * f), this, true);
}

ArchiveTile::ArchiveTile(double s, double f, QGraphicsItem *parent) : plat::Group(parent)
{
    plat::setObjectName(this, QStringLiteral("Archive Tile"));
    bg = new plat::RectItem(-s / 2, -s / 2, s, s, this);
    bg->setFill(plat::rgbF(0.25, 0.25, 0.25));
    bg->setStroke(plat::rgbF(0.5, 0.5, 0.5), 1);
    amberStatText = centredText(QStringLiteral("0"), 2 * f, plat::rgbF(1, 0.75, 0), QPointF(0, 0), this, true);
    greenStatText = centredText(QStringLiteral("0"), 2 * f, plat::rgbF(0, 1, 0), QPointF(0, -1.9 * f), this, true);
    redStatText = centredText(QStringLiteral("0"), 2 * f, plat::rgbF(1, 0, 0), QPointF(0, 1.9 * f), this, true);
}

ColourBar::ColourBar(QGraphicsItem *parent) : plat::Group(parent)
{
    plat::setObjectName(this, QStringLiteral("Highlight Colour Bar"));
}

NavBar::NavBar(QGraphicsItem *parent) : plat::Group(parent)
{
    plat::setObjectName(this, QStringLiteral("navBar"));
}

ColourBar *createColourPicker(const ColourPickerParams &p)
{
    NavBar *nav = G.toolbar.navBar;
    auto *bar = new ColourBar(nav);
    bar->frame = new plat::RectItem(p.x, p.y, p.width, p.height, bar);
    bar->frame->setFill(QColor(Qt::white));
    bar->frame->setStroke(Qt::black, 1);
    const bool alongX = p.width > p.height;
    int id = 0;
    for (const QString &colour : G.highlightColours) {
        const double along = id * p.buttonSize;
        ++id;
        const double x = p.x + p.margin + (alongX ? along : 0);
        const double y = p.y + p.margin + (alongX ? 0 : along);
        auto *swatch = new plat::RectItem(x, y, p.buttonSize, p.buttonSize, bar);
        const std::optional<Rgb> rgb = fLib::convertHexToRGB(colour);
        swatch->setFill(rgb ? rgb->color() : QColor(Qt::white));
        swatch->setStroke(Qt::black, 1);
        plat::setObjectName(swatch, QStringLiteral("Highlight Swatch ") + colour);
        swatch->onTouch = [id](const plat::TouchEvent &e) {
            // The swatches take their touches while input is blocked too.
            if (e.phase == plat::TouchEvent::Phase::Ended)
                highlightColorPicker(id);
            return true;
        };
        bar->swatches.push_back({swatch, id, colour});
    }
    bar->hide();
    if (nav)
        nav->highlightBar = bar;
    return bar;
}

BarGeometry barGeometry(const ScreenRect &screen, const QString &side, double toolbarSize, bool pegging,
                        double pegStrip, int colours, const std::function<double(const QString &, double)> &width)
{
    BarGeometry g;
    g.side = side;
    g.slotCount = pegging ? 7 : 6;
    const bool across = side == QLatin1String("TOP") || side == QLatin1String("BOTTOM");
    const double edge = across ? screen.width : screen.height;
    double s = toolbarSize;
    if (edge < g.slotCount * (s + 1))
        s = rounded(edge / g.slotCount) - 1;
    g.slotSize = s;

    double f = rounded(s / 6);
    const double widest = rounded(0.98 * s);
    QList<int> labels{1, 2};
    if (pegging)
        labels << 6;
    labels << 3 << 4 << 4 << 5 << 12 << 13;
    for (int id : labels) {
        const QString text = language::text(id);
        while (f > 1 && width(text, f) > widest)
            f -= 1;
    }
    g.fontSize = std::max(1.0, f);

    const double L = screen.left;
    const double T = screen.top;
    const double W = screen.width;
    const double H = screen.height;
    const double R = L + W;
    const double B = T + H;
    const double along = colours * kSwatchSize + 2 * kSwatchMargin;
    const double thick = kSwatchSize + 2 * kSwatchMargin;
    if (side == QLatin1String("TOP")) {
        g.bar = QRectF(L, T, W, s);
        g.firstSlot = QPointF(L + s / 2, T + s / 2);
        g.step = QPointF(s, 0);
        g.farEndSlot = QPointF(R - s / 2, T + s / 2);
        g.orderGrid = QRectF(L, T + s, W, H - s - pegStrip);
        g.colourFrame = QRectF(L, T + s, along, thick);
    } else if (side == QLatin1String("BOTTOM")) {
        g.bar = QRectF(L, B - s, W, s);
        g.firstSlot = QPointF(L + s / 2, B - s / 2);
        g.step = QPointF(s, 0);
        g.farEndSlot = QPointF(R - s / 2, B - s / 2);
        g.orderGrid = QRectF(L, T, W, H - s - pegStrip);
        g.colourFrame = QRectF(L, B - s - thick, along, thick);
    } else if (side == QLatin1String("LEFT")) {
        g.bar = QRectF(L, T, s, H);
        g.firstSlot = QPointF(L + s / 2, T + s / 2);
        g.step = QPointF(0, s);
        g.farEndSlot = QPointF(L + s / 2, B - s / 2);
        g.orderGrid = QRectF(L + s, T, W - s, H - pegStrip);
        g.colourFrame = QRectF(L + s, 0, thick, along);
    } else {
        g.side = QStringLiteral("RIGHT");
        g.bar = QRectF(R - s, T, s, H);
        g.firstSlot = QPointF(R - s / 2, T + s / 2);
        g.step = QPointF(0, s);
        g.farEndSlot = QPointF(R - s / 2, B - s / 2);
        g.orderGrid = QRectF(L, T, W - s, H - pegStrip);
        g.colourFrame = QRectF(R - s - thick, 0, thick, along);
    }
    return g;
}

// -- building --

void createToolbar()
{
    fLib::enterFunction(QStringLiteral("create"), kModule);
    plat::clock().cancel(G.toolbar.editTapTimer);
    G.toolbar.editTapTimer = 0;
    G.toolbar.editTouchCount = 0;
    G.toolbar.modes = {};

    const bool pegging = peggingEnabled();
    const bool strip = pegging || G.config.booleanOr(QStringLiteral("clockForceEnabled"), true);
    const double pegStrip = strip ? G.config.member(QStringLiteral("pegBoard"), QStringLiteral("height")).toDouble() : 0;
    const double size = G.config.numberOr(QStringLiteral("toolbarSize"), 40);
    const BarGeometry g = barGeometry({G.screenLeft, G.screenTop, G.screenWidth, G.screenHeight}, fLib::dockSide(),
                                      size, pegging, pegStrip, int(G.highlightColours.size()), labelWidth);

    auto *bar = new NavBar;
    plat::stage().scene()->addItem(bar);
    bar->setZValue(kBarZ);
    bar->side = g.side;
    bar->slotSize = g.slotSize;
    bar->fontSize = g.fontSize;
    G.toolbar.navBar = bar;

    bar->bg = new plat::RectItem(g.bar.x(), g.bar.y(), g.bar.width(), g.bar.height(), bar);
    bar->bg->setFill(themeColour(4));
    bar->bg->setStroke(Qt::transparent, 0);
    plat::setObjectName(bar->bg, QStringLiteral("Toolbar Background"));

    QPointF at = g.firstSlot;
    auto next = [&] {
        const QPointF here = at;
        at += g.step;
        return here;
    };
    bar->editButton = makeButton(bar, QStringLiteral("EDIT"), 1, QStringLiteral("edit-icon.png"), next());
    const QPointF finishAt = at;
    bar->finishButton = makeButton(bar, QStringLiteral("FINISH"), 2, QStringLiteral("finish-icon.png"), next());
    if (pegging)
        bar->pegButton = makeButton(bar, QStringLiteral("PEG"), 6, QStringLiteral("peg-icon.png"), next());
    const QPointF archiveAt = at;
    bar->archiveButton = makeButton(bar, QStringLiteral("ARCHIVED"), 3, QStringLiteral("archive-icon.png"), next());

    const QPointF tileAt = next();
    const double s = g.slotSize;
    auto *live = new LiveTile(s, g.fontSize, pegging, bar);
    live->setPos(tileAt - QPointF((s - 1) / 2, (s - 1) / 2));
    plat::toFront(live);
    bar->liveStatsButton = live;
    auto *archive = new ArchiveTile(s, g.fontSize, bar);
    archive->setPos(tileAt);
    plat::toFront(archive);
    bar->archiveStatsButton = archive;

    bar->refreshOrderButton = makeButton(bar, QStringLiteral("REFRESH"), 5, QStringLiteral("refresh-icon.png"), next());
    bar->setupButton = makeButton(bar, QStringLiteral("SETUP"), 8, QStringLiteral("setup-icon.png"), g.farEndSlot);
    bar->recallButton = makeButton(bar, QStringLiteral("RECALL"), 9, QStringLiteral("recall-icon.png"), finishAt);
    bar->orderButton = makeButton(bar, QStringLiteral("ORDERS"), 10, QStringLiteral("orders-icon.png"), g.farEndSlot);
    bar->altOrderButton = makeButton(bar, QStringLiteral("ORDERS"), 10, QStringLiteral("orders-icon.png"), archiveAt);

    listen(bar->editButton, Acts::OnEndOrCancel, "EDIT Button was pressed", [] { editButtonRelease(); });
    listen(bar->finishButton, Acts::OnEndOrCancel, "FINISH Button was pressed", [] { finishButtonPress(false); });
    if (bar->pegButton)
        listen(bar->pegButton, Acts::OnEndOrCancel, "PEG Button was pressed", [] { pegButtonPress(); });
    listen(bar->recallButton, Acts::OnEndOrCancel, "RECALL Button was pressed", [] { recallButtonPress(); });
    listen(bar->archiveButton, Acts::OnEnd, "ARCHIVE Button was pressed", [] { archiveButtonPress(); });
    listen(bar->orderButton, Acts::OnEndOrCancel, "Order Button was pressed", [] { orderButtonPress(); });
    listen(bar->altOrderButton, Acts::OnEndOrCancel, "Order Button was pressed", [] { orderButtonPress(); });
    listen(live, Acts::OnEnd, "SUMMARY Button was pressed", [] { summaryButtonPress(); });
    listen(bar->refreshOrderButton, Acts::OnEndOrCancel, "Refresh Orders Button was pressed",
           [] { refreshButtonPress(); });
    listen(bar->setupButton, Acts::OnEndOrCancel, "Setup Button was pressed", [] { gotoScreen(kControlPanel); });

    ColourPickerParams picker;
    picker.x = g.colourFrame.x();
    picker.y = g.colourFrame.y();
    picker.width = g.colourFrame.width();
    picker.height = g.colourFrame.height();
    picker.buttonSize = kSwatchSize;
    picker.margin = kSwatchMargin;
    ColourBar *colours = createColourPicker(picker);
    plat::toFront(colours);

    G.orderGridX = g.orderGrid.x();
    G.orderGridY = g.orderGrid.y();
    G.orderGridWidth = g.orderGrid.width();
    G.orderGridHeight = g.orderGrid.height();
    fillCountTiles(bar);

    if (currentScreen() == kThemes)
        showButtonsFor(ButtonSet::ThemePage);

    if (g.slotSize != size) {
        lprint(logging::tag(kModule, QStringLiteral("create")), "the buttons do not fit: toolbarSize lowered to",
               g.slotSize);
        G.config.set(QStringLiteral("toolbarSize"), g.slotSize);
        fLib::saveConfig();
    }
    fLib::exitFunction(QStringLiteral("create"), kModule);
}

void removeToolbar()
{
    plat::clock().cancel(G.toolbar.editTapTimer);
    G.toolbar.editTapTimer = 0;
    G.toolbar.editTouchCount = 0;
    if (NavBar *bar = G.toolbar.navBar)
        plat::destroyItem(bar);
    G.toolbar.navBar = nullptr;
}

NavBar *navBar()
{
    return G.toolbar.navBar;
}

void toggleVisible(QGraphicsItem *object, std::optional<bool> state)
{
    if (!object)
        return;
    object->setVisible(state ? *state : !object->isVisible());
}

void show()
{
    if (NavBar *bar = G.toolbar.navBar)
        bar->setOpacity(1);
}

void hide()
{
    if (NavBar *bar = G.toolbar.navBar)
        bar->setOpacity(0);
}

void showButtonsFor(ButtonSet set)
{
    NavBar *bar = G.toolbar.navBar;
    if (!bar)
        return;
    auto shown = [](std::initializer_list<QGraphicsItem *> items, bool visible) {
        for (QGraphicsItem *item : items)
            toggleVisible(item, visible);
    };
    switch (set) {
    case ButtonSet::Orders:
        shown({bar->finishButton, bar->setupButton, bar->pegButton, bar->editButton, bar->archiveButton}, true);
        shown({bar->recallButton, bar->orderButton, bar->altOrderButton, bar->archiveStatsButton}, false);
        break;
    case ButtonSet::Archive:
        shown({bar->recallButton, bar->orderButton, bar->altOrderButton, bar->archiveStatsButton}, true);
        shown({bar->finishButton, bar->editButton, bar->pegButton, bar->setupButton, bar->archiveButton}, false);
        break;
    case ButtonSet::ControlPanel:
        shown({bar->orderButton}, true);
        shown({bar->setupButton, bar->archiveStatsButton}, false);
        break;
    case ButtonSet::LayoutPages:
        shown({bar->setupButton}, true);
        shown({bar->orderButton, bar->archiveStatsButton}, false);
        break;
    case ButtonSet::SettingsPages:
        shown({bar->setupButton}, true);
        shown({bar->orderButton}, false);
        break;
    case ButtonSet::ThemePage:
        shown({bar->setupButton, bar->archiveButton, bar->finishButton}, true);
        shown({bar->orderButton, bar->altOrderButton, bar->recallButton}, false);
        break;
    }
}

bool isPressed(Mode mode)
{
    return flagOf(mode);
}

void togglePressed(Mode mode, std::optional<bool> state)
{
    bool &flag = flagOf(mode);
    flag = state ? *state : !flag;
    if (ToolbarButton *b = buttonFor(mode))
        b->showMode(flag);
}

// -- presses --

void finishButtonPress(bool fromTimer)
{
    const Press press = fromTimer ? Press::FinishFromTimer : Press::Finish;
    apply(pressMode(G.toolbar.modes, press, currentScreen(), peggingEnabled()),
          fromTimer ? InputMethod::FromTimer : InputMethod::Touch);
}

void pegButtonPress()
{
    apply(pressMode(G.toolbar.modes, Press::Peg, currentScreen(), peggingEnabled()), InputMethod::Touch);
}

void recallButtonPress()
{
    apply(pressMode(G.toolbar.modes, Press::Recall, currentScreen(), peggingEnabled()), InputMethod::Touch);
}

void archiveButtonPress()
{
    clearTicketSelection();
    apply(pressMode(G.toolbar.modes, Press::Navigate, currentScreen(), peggingEnabled()), InputMethod::Touch);
    gotoScreen(kArchive);
}

void orderButtonPress()
{
    clearTicketSelection();
    apply(pressMode(G.toolbar.modes, Press::Navigate, currentScreen(), peggingEnabled()), InputMethod::Touch);
    gotoScreen(kOrders);
}

void summaryButtonPress()
{
    clearTicketSelection();
    apply(pressMode(G.toolbar.modes, Press::Navigate, currentScreen(), peggingEnabled()), InputMethod::Touch);
    G.toolbar.summaryToggle = !G.toolbar.summaryToggle;
    gotoScreen(G.toolbar.summaryToggle ? kSummary : kOrders);
}

void refreshButtonPress()
{
    if (initInProgress())
        return;
    const QString screen = currentScreen();
    if (screen != kOrders && screen != kArchive)
        return;
    const int delay = int(G.config.numberOr(QStringLiteral("sceneDelay"), 10));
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
    State &st = G.toolbar;
    st.editTouchCount = nextEditTapCount(st.editTouchCount);
    if (st.editTouchCount != 1)
        return;
    st.editTapScreen = currentScreen();
    st.editTapTimer = plat::clock().once(G.doubleTapDelay, [](plat::TimerId) {
        State &s = G.toolbar;
        s.editTapTimer = 0;
        const int count = std::min(s.editTouchCount, 2);
        s.editTouchCount = 0;
        if (count == 0)
            return;
        const Press press = count == 1 ? Press::EditTap : Press::EditDoubleTap;
        apply(pressMode(s.modes, press, s.editTapScreen, peggingEnabled()), InputMethod::Touch);
    });
}

void highlightColorPicker(int swatchId)
{
    NavBar *nav = G.toolbar.navBar;
    ColourBar *bar = nav ? nav->highlightBar.data() : nullptr;
    if (!bar)
        return;
    const ColourBar::Swatch *chosen = nullptr;
    for (const ColourBar::Swatch &s : bar->swatches) {
        s.rect->setStroke(Qt::black, 1);
        if (s.id == swatchId)
            chosen = &s;
    }
    bar->frame->setStroke(Qt::black, 1);
    if (!chosen)
        return;
    G.highlightColorSelected = chosen->color;
    chosen->rect->setStroke(plat::rgbF(0, 1, 1), 1);
    plat::toFront(chosen->rect);
}

} // namespace toolBar
