#pragma once

// Small services that the ticket code leans on: finding tagged children and
// tickets again, and the square icon buttons of the order screen.

#include "platform/display.h"

#include <QString>

namespace oLib {

class OrderTicket;

// The last-inserted direct child of `group` whose objectType is `tag`, or
// nullptr. The group may be missing.
QGraphicsItem *getChildObjectByType(const QString &tag, const QGraphicsItem *group);

// The first ticket among the direct children of `container` whose order key
// is `orderInd`, or nullptr. Without a container, the order grid's content
// is searched.
OrderTicket *getTicketByID(const QString &orderInd, const QGraphicsItem *container = nullptr);

// A square icon button of side floor(orderGridWidth x 0.025), its top-left
// corner at (xPos, yPos). The caller inserts it, listens to it and sets its
// look.
class InterfaceButton : public plat::Group {
    Q_OBJECT
public:
    explicit InterfaceButton(QGraphicsItem *parent = nullptr);
    plat::RectItem *bg = nullptr;    // owned by the button
    plat::ImageItem *img = nullptr;  // owned by the button
    // On: a black square with a white icon; off: white with a black icon.
    void setOn(bool on);
};
struct InterfaceButtonParams {
    QString imageSrc; // a file name under "images/"
    double xPos = 0;
    double yPos = 0;
};
InterfaceButton *createInterfaceButton(const InterfaceButtonParams &params);

} // namespace oLib
