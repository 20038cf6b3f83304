#pragma once

// The order ticket: the card of one order on the order grid (live or
// recalled) or the archive grid (finished). A ticket is a disposable view
// of its record in G.orderData: everything that must outlive it (status,
// ticket number, timer value, item marks) stays in the record, and the ticket
// is drawn anew after every change of place or status.

#include "modules/orderLib/grid.h"
#include "modules/orderLib/timers.h"
#include "modules/toolbar/toolbar.h"
#include "platform/display.h"

#include <QPointer>
#include <QString>

#include <optional>

namespace plat::kit {
class ListView;
}

namespace oLib {

class TicketFooter;
class TicketList;

// The ticket draws its covers line ("Covers:" and the covers) itself, as
// its one label, when the order has covers.
class OrderTicket : public plat::LabelGroup {
    Q_OBJECT
public:
    explicit OrderTicket(QGraphicsItem *parent = nullptr);

    QString name;     // "Ticket for " and the title
    QString title;    // the title its header shows
    QString orderInd; // the key of its record in G.orderData
    std::optional<GridPos> pos; // its top tile; none for the preview
    int ticketLength = 1;         // its height in tiles
    bool isFake = false;          // the theme preview

    // Children, owned by the ticket. Texts and lists may be taken away by
    // others (a screen removes the timer text of a ticket it stops), so they
    // are guarded.
    plat::RectItem *bg = nullptr;
    QPointer<plat::TextItem> orderNotxt;
    QPointer<plat::TextItem> ticketNumber;
    QPointer<plat::TextItem> timertxt; // running timer, or the finish stamp
    QPointer<plat::TextItem> recalltxt;
    QPointer<TicketFooter> footerGroup;
    QPointer<TicketList> orderScrollView;
    QPointer<TicketList> flipScrollView;
    plat::RectItem *moreMarker = nullptr;
    QPointer<plat::ImageItem> moreMarkerIcon;

    // What its timer text shows, kept while the ticket is out of view.
    TimerFaceState timerFace;

    // Set while the ticket is dragged.
    bool isFocus = false;
    double x0 = 0;
    double y0 = 0;
    std::optional<GridPos> dropTarget;

    // The ticket an item belongs to, looking up through its parents.
    static OrderTicket *of(QGraphicsItem *item);

protected:
    // A ticket that moves or changes grid finds out whether it is in view.
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
};

// How far below a drawn ticket's top its item list begins: the header band,
// (`headerTextSize` + `timerTextSize`) × 1.55, and the list's offset.
double spaceAboveItemList();

// Shows the side of a drawn ticket that G.flipTicketToggle asks for: its item
// list, or its customer list when flipped. The customer list is made the
// first time the ticket is shown flipped; most tickets never are.
void showTicketSide(OrderTicket *ticket);

// What selecting a ticket does to the cursor row of its item list.
enum class RowCursor { Keep, FirstRow };
// Makes the ticket the selected one (G.orderTicketSelected), with row 1 of
// its item list as the cursor row when asked, and hands it to the ticket
// action dispatcher with `method`, which outlines it and acts on it as an
// armed mode asks (no mode acts on a NewTicket selection). The ticket may be
// gone when it returns.
void selectTicket(OrderTicket *ticket, RowCursor cursor, toolBar::InputMethod method);
// Lets the selected ticket go: no selection, no cursor row, a black outline.
void deselectTicket(OrderTicket *ticket);

} // namespace oLib
