/*
 * Builds the on-grid toggle buttons and the draggable mag panel, and fills the panel with a list
 * for its current mode. The buttons flip flags in G; doMagPanelContent reads the mode flags and
 * the selected order from there and replaces the old list with a new one. Since the state is kept
 * in G and not in the panel, the panel can be destroyed and rebuilt without losing its mode.
 * createMagPanel has to run before the other panel functions have any effect, as they find the
 * panel through G.magPanel and do nothing without it.
 */
#include "modules/orderLib/magPanel.h"

#include "globals.h"
#include "modules/logging.h"
#include "modules/orderLib/drag.h"
#include "modules/orderLib/helpers.h"
#include "modules/orderLib/pegging.h"
#include "modules/orderLib/summary.h"
#include "modules/orderLib/ticket.h"
#include "modules/orderLib/ticketList.h"
#include "modules/toolbar/toolbar.h"
#include "platform/kit/listview.h"
#include "platform/stage.h"

#include <QGraphicsScene>

#include <cmath>
#include <functional>

namespace oLib {

namespace {

// Over the screens, under the toolbar and the dialogs.
constexpr double kPanelZ = 400;

// A grid width of 1000 gives 25. A width below 40 would round down to 0, so the side is held at 1
// or more to keep the spacing of the buttons.
double buttonSide()
{
    return std::max(1.0, std::floor(G.orderGridWidth * 0.025));
}

// Gives nullptr when there is no panel, so callers test the result before use.
MagPanel *panel()
{
    return qobject_cast<MagPanel *>(G.magPanel.data());
}

// Returns a pointer into G, so callers can both read and write the flag.
bool *modeFlag(MagPanelMode mode)
{
    switch (mode) {
    case MagPanelMode::OrderList:
        return &G.magPanelOrderListToggle;
    case MagPanelMode::AltText:
        return &G.magPanelAltTextToggle;
    case MagPanelMode::CustomerInfo:
        return &G.magPanelCustomerInfoToggle;
    case MagPanelMode::OrderSummary:
        return &G.magPanelOrderSummaryToggle;
    }
    return &G.magPanelOrderSummaryToggle;
}

MagPanelFlags flagsOfG()
{
    return {G.magPanelOrderListToggle, G.magPanelAltTextToggle, G.magPanelCustomerInfoToggle,
            G.magPanelOrderSummaryToggle};
}

// The order key of the selected ticket or pegged cell; empty without one.
QString selectedOrder()
{
    // The selection may be either kind of item, so both casts are tried; a cleared selection fails
    // both and gives the empty key.
    QGraphicsObject *o = G.orderTicketSelected.data();
    if (auto *ticket = qobject_cast<OrderTicket *>(o))
        return ticket->orderInd;
    if (auto *cell = qobject_cast<PeggedTicket *>(o))
        return cell->orderInd;
    return {};
}

// A touch on a square button: it keeps the touch from "began" and acts at
// "ended" or "cancelled".
void listenToButton(InterfaceButton *button, std::function<void()> act)
{
    button->bg->onTouch = [act = std::move(act)](const plat::TouchEvent &e) {
        if (e.phase == plat::TouchEvent::Phase::Ended || e.phase == plat::TouchEvent::Phase::Cancelled)
            act();
        return true;
    };
}

InterfaceButton *gridButton(const char *label, const QString &icon, int k, bool on, plat::Group *group)
{
    lprint(QStringLiteral("Creating ") + QLatin1String(label) + QStringLiteral(" Toggle Button..."));
    const double s = buttonSide();
    // Places are counted upwards from the bottom right. With a side of 25, one place is 27 units,
    // so k = 1, 3 and 5 lie 27, 81 and 135 units above the bottom edge, with one empty place
    // between neighbours.
    InterfaceButton *button = createInterfaceButton(
        {icon, G.menuLeft + G.menuWidth - (s + 2), G.menuTop + G.orderGridHeight - k * (s + 2)});
    button->setParentItem(group);
    button->setOn(on);
    lprint(QStringLiteral("DONE Creating ") + QLatin1String(label) + QStringLiteral(" Toggle Button..."));
    return button;
}

void showModeLooks(MagPanel *p)
{
    // The casts from 0 to 3 rely on the enumerators of MagPanelMode having their default values; a
    // new mode needs this loop, the one in chooseMode and the size of modeButtons changed
    // together.
    for (int i = 0; i < 4; ++i) {
        if (InterfaceButton *b = p->modeButtons[size_t(i)])
            b->setOn(*modeFlag(MagPanelMode(i)));
    }
}

void chooseMode(MagPanelMode mode)
{
    // All flags are cleared before one is set, so exactly one is on afterwards. This has to come
    // before the looks and the content are refreshed, because both read the flags.
    for (int i = 0; i < 4; ++i)
        *modeFlag(MagPanelMode(i)) = false;
    *modeFlag(mode) = true;
    if (MagPanel *p = panel()) {
        showModeLooks(p);
        if (p->isVisible())
            doMagPanelContent();
    }
    toolBar::refreshButtonPress();
}

} // namespace

MagPanelMode magPanelMode(const MagPanelFlags &flags)
{
    if (flags.orderList)
        return MagPanelMode::OrderList;
    if (flags.altText)
        return MagPanelMode::AltText;
    if (flags.customerInfo)
        return MagPanelMode::CustomerInfo;
    if (flags.orderSummary)
        return MagPanelMode::OrderSummary;
    return MagPanelMode::CustomerInfo;
}

QString magPanelModeName(MagPanelMode mode)
{
    switch (mode) {
    case MagPanelMode::OrderList:
        return QStringLiteral("ORDERLIST");
    case MagPanelMode::AltText:
        return QStringLiteral("ALTTEXT");
    case MagPanelMode::CustomerInfo:
        return QStringLiteral("CUSTOMERINFO");
    case MagPanelMode::OrderSummary:
        return QStringLiteral("ORDERSUMMARY");
    }
    return QStringLiteral("CUSTOMERINFO");
}

plat::Group *doInterfaceButtons()
{
    struct Toggle {
        const char *hideSetting;
        const char *label;
        const char *icon;
        int k; // the button's place from the bottom of the column
        bool *flag;
        // Runs after the flag has been flipped and the button's look set, so it sees the new
        // state.
        void (*after)();
    };
    // Static because the touch handlers below keep references to its rows, which have to outlive
    // this function.
    static const Toggle toggles[] = {
        {"hideTranslateButton", "Alt PLU", "translate-icon.png", 1, &G.altTextToggle, [] { toolBar::refreshButtonPress(); }},
        {"hideFlipTicketButton", "Flip Ticket", "flip-icon.png", 3, &G.flipTicketToggle,
         [] { toolBar::refreshButtonPress(); }},
        {"hideMagPanelButton", "Mag Panel", "mag-icon.png", 5, &G.magPanelToggle,
         [] {
             // Without a panel the flag alone changes, and showMagPanelAsToggled applies it later.
             if (MagPanel *p = panel()) {
                 p->setVisible(G.magPanelToggle);
                 if (G.magPanelToggle)
                     doMagPanelContent();
             }
         }},
    };
    auto *group = new plat::Group;
    plat::setObjectName(group, QStringLiteral("On Grid Toggle Buttons"));
    for (const Toggle &t : toggles) {
        // The place k is fixed in the table, so leaving one button out does not move the others.
        if (G.config.boolean(QLatin1String(t.hideSetting)))
            continue;
        InterfaceButton *b = gridButton(t.label, QLatin1String(t.icon), t.k, *t.flag, group);
        // The handler holds a guarded pointer: should the button be gone, its look is skipped but
        // the flag still changes.
        const QPointer<InterfaceButton> self(b);
        listenToButton(b, [self, &t] {
            *t.flag = !*t.flag;
            if (self)
                self->setOn(*t.flag);
            t.after();
        });
    }
    return group;
}

void createMagPanel()
{
    // The old panel goes first, so that G.magPanel never leaves one behind on the scene.
    removeMagPanel();
    auto *p = new MagPanel;
    plat::setObjectName(p, QStringLiteral("Mag Panel"));
    // With a menu width of 1020, w is 500: the panel covers 500 to 1000 from the menu's left edge
    // and leaves 20 units free on the right. It starts 10 units below the top and is 30 shorter
    // than the grid, which leaves 20 free at the bottom.
    const double w = (G.menuWidth - 20) / 2;
    p->background = new plat::RectItem(G.menuLeft + w, G.menuTop + 10, w, G.orderGridHeight - 30, p);
    plat::setObjectName(p->background, QStringLiteral("Mag Panel Background"));
    p->background->setFill(plat::rgbF(0.85, 0.85, 0.85));
    p->background->setStroke(Qt::transparent, 0);
    p->header = new plat::RectItem(G.menuLeft + w, G.menuTop + 10, w, G.pageHeaderBackgroundHeight, p);
    p->header->setFill(plat::rgbF(0.75, 0.75, 0.75));
    p->header->setStroke(plat::rgbF(0.5, 0.5, 0.5), 1);
    p->background->onTouch = onMagPanelTouch;
    plat::stage().scene()->addItem(p);
    p->setZValue(kPanelZ);
    p->setVisible(false);
    G.magPanel = p;
    // Called after the background is made, because the mode buttons are placed from its rectangle.
    p->buttons = doMagInterfaceButtons(p);
    p->buttons->setParentItem(p);
}

plat::Group *doMagInterfaceButtons(MagPanel *p)
{
    struct Mode {
        MagPanelMode mode;
        const char *label;
        const char *icon;
        // With a side of 20 the buttons start at 10, 40, 70 and 140: half a side lies between the
        // first three, and a wider gap of 2.5 sides sets the summary button apart.
        double right; // from the background's left edge, in button sides
    };
    static const Mode modes[4] = {
        {MagPanelMode::OrderList, "Order List", "orders-icon.png", 0.5},
        {MagPanelMode::AltText, "Alt PLU", "translate-icon.png", 2},
        {MagPanelMode::CustomerInfo, "Customer Info", "cp-icon-user.png", 3.5},
        {MagPanelMode::OrderSummary, "Order Summary", "cp-icon-tickets.png", 7},
    };
    auto *group = new plat::Group;
    plat::setObjectName(group, QStringLiteral("Mag Panel Mode Buttons"));
    const double s = buttonSide();
    const QRectF bg = p->background->rect();
    for (const Mode &m : modes) {
        const QString label = QStringLiteral("Mag Panel ") + QLatin1String(m.label) + QStringLiteral(" Toggle Button...");
        lprint(QStringLiteral("Creating ") + label);
        InterfaceButton *b =
            createInterfaceButton({QLatin1String(m.icon), bg.left() + m.right * s, bg.top() + 0.5 * s});
        b->setParentItem(group);
        const MagPanelMode mode = m.mode;
        listenToButton(b, [mode] { chooseMode(mode); });
        // Stored by mode and not by place in the table, so the rows can be reordered without
        // breaking showModeLooks.
        p->modeButtons[size_t(mode)] = b;
        lprint(QStringLiteral("DONE Creating ") + label);
    }
    showModeLooks(p);
    return group;
}

void doMagPanelContent()
{
    MagPanel *p = panel();
    if (!p)
        return;
    const double m = G.magPanelListMargin;
    const double h = G.pageHeaderBackgroundHeight;
    const QRectF bg = p->background->rect();
    const MagPanelMode mode = magPanelMode(flagsOfG());

    TicketListParams params;
    params.isMagPanel = true;
    params.listWidth = std::max(0.0, bg.width() - 2 * m);
    // A background 600 high with a header of 40 and a margin of 10 gives a list of 540. Placed at
    // 50 below, it ends at 590 and keeps the margin at the bottom. The clamp keeps a very small
    // panel from asking for a negative size.
    params.listHeight = std::max(0.0, bg.height() - h - 2 * m);
    params.listX = bg.left() + m;
    params.listY = bg.top() + h;
    params.orderInd = selectedOrder();
    // A selected ticket may refer to an order that is not in G.orderData, so the key alone is not
    // enough.
    const bool selected = !params.orderInd.isEmpty() && G.orderData.contains(params.orderInd);

    // Stays null when a mode that needs an order has none; the panel then shows an empty content
    // group instead of the previous order's list.
    plat::kit::ListView *list = nullptr;
    if (mode == MagPanelMode::CustomerInfo && selected) {
        list = createFlipTicketList(params);
    } else if ((mode == MagPanelMode::OrderList || mode == MagPanelMode::AltText) && selected) {
        // Both modes use the same builder, and the parameters set here do not tell them apart.
        list = createTicketItemList(params);
    } else if (mode == MagPanelMode::OrderSummary) {
        G.config.set(QStringLiteral("superConsolidate"), false);
        list = consolidateAll(params);
    }

    // The old content is destroyed only now, after the new list has been built.
    if (p->content)
        plat::destroyItem(p->content.data());
    auto *content = new plat::Group(p);
    plat::setObjectName(content, QStringLiteral("Mag Panel Content"));
    content->setPos(bg.topLeft());
    p->content = content;
    if (list) {
        list->setParentItem(content);
        list->setPos(m, h + m);
    }
    // The content was added to the panel after the buttons and would otherwise cover them.
    if (p->buttons)
        plat::toFront(p->buttons);
    logging::print(QStringLiteral("DONE Creating MAG PANEL content!"));
}

bool onMagPanelTouch(const plat::TouchEvent &e)
{
    MagPanel *p = panel();
    if (!p)
        return true;
    switch (e.phase) {
    case plat::TouchEvent::Phase::Began:
        p->isFocus = true;
        p->following = false;
        // Keeps the grabbed point under the finger: a touch at x = 300 on a panel at 100 gives an
        // offset of 200, and a move to 350 then puts the panel at 150.
        p->offset = e.pos - p->pos();
        break;
    case plat::TouchEvent::Phase::Moved:
        // The distance is tested only until the drag starts. After that the panel follows small
        // moves too, even back to where the touch began.
        if (p->isFocus && (p->following || isDragMove(e.start, e.pos))) {
            p->following = true;
            p->setPos(e.pos - p->offset);
        }
        break;
    case plat::TouchEvent::Phase::Ended:
    // A cancelled drag leaves the panel where it is; it does not return to its old place.
    case plat::TouchEvent::Phase::Cancelled:
        p->isFocus = false;
        p->following = false;
        break;
    }
    return true;
}

void refreshMagPanel()
{
    if (MagPanel *p = panel(); p && p->isVisible())
        doMagPanelContent();
}

void showMagPanelAsToggled()
{
    MagPanel *p = panel();
    if (!p)
        return;
    p->setVisible(G.magPanelToggle);
    if (G.magPanelToggle)
        doMagPanelContent();
}

void hideMagPanel()
{
    if (MagPanel *p = panel())
        p->setVisible(false);
}

void removeMagPanel()
{
    if (MagPanel *p = panel())
        plat::destroyItem(p);
    G.magPanel = nullptr;
}

} // namespace oLib
