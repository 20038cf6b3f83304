/*
 * Finds display objects among the direct children of a group, plays the numbered sounds and builds
 * square two-state buttons. The functions do not depend on one another; what they share is G,
 * which supplies the default container, the sound list and settings, and the grid width that sets
 * the button size.
 */
#include "modules/orderLib/helpers.h"

#include "globals.h"
#include "modules/logging.h"
#include "modules/orderLib/orderLib.h"
#include "modules/orderLib/ticket.h"
#include "platform/files.h"
#include "platform/kit/scrollview.h"
#include "platform/sound.h"

#include <cmath>

namespace oLib {

QGraphicsItem *getChildObjectByType(const QString &tag, const QGraphicsItem *group)
{
    if (!group)
        return nullptr;
    // Searched from the end, so of several children with that type the last one is returned.
    // Grandchildren are not looked at.
    const QList<QGraphicsItem *> children = group->childItems();
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        if (plat::objectType(*it) == tag)
            return *it;
    return nullptr;
}

OrderTicket *getTicketByID(const QString &orderInd, const QGraphicsItem *container)
{
    // Without a container only the order grid is searched; a ticket elsewhere is found only if its
    // container is passed.
    if (!container && G.orderScrollView)
        container = G.orderScrollView->content();
    if (!container)
        return nullptr;
    for (QGraphicsItem *child : container->childItems()) {
        auto *ticket = dynamic_cast<OrderTicket *>(child);
        if (ticket && ticket->orderInd == orderInd) {
            logging::print("Found Ticket Object by ID");
            return ticket;
        }
    }
    return nullptr;
}

void playSoundFile(int soundIndex)
{
    plat::Sound &sound = plat::sound();
    sound.setVolume(G.config.number(QStringLiteral("soundVolume")) / 100.0);
    const int busy = sound.playingCount();
    // Sound 1 plays nothing, though the volume has been set by then.
    if (soundIndex == 1)
        return;
    // The index comes from a settings file, which can hold anything.
    if (soundIndex < 1 || soundIndex > int(G.soundFiles.size())) {
        lprint(logging::tag(QStringLiteral("ORDERLIB"), QStringLiteral("playSoundFile")), "WARNING: no sound number",
               soundIndex);
        return;
    }
    // Sounds count from 1 and the list from 0: sound 3 is G.soundFiles[2].
    const QString file = G.soundFiles[size_t(soundIndex - 1)].name + QStringLiteral(".mp3");
    G.soundEffect = sound.load(plat::pathFor(QStringLiteral("sounds/") + file, plat::Dir::Resources));
    if (G.soundEffect && busy <= G.config.number(QStringLiteral("audioChannels")))
        sound.play(*G.soundEffect);
}

InterfaceButton::InterfaceButton(QGraphicsItem *parent) : plat::Group(parent) {}

// Square and picture take opposite colours, so the picture stays visible in both states.
void InterfaceButton::setOn(bool on)
{
    if (bg)
        bg->setFill(on ? QColor(Qt::black) : QColor(Qt::white));
    if (img)
        img->setTint(on ? QColor(Qt::white) : QColor(Qt::black));
}

InterfaceButton *createInterfaceButton(const InterfaceButtonParams &params)
{
    // A fortieth of the grid width, rounded down: 1000 gives 25, and anything under 40 would give
    // 0 and is raised to 1.
    const double side = std::max(1.0, std::floor(G.orderGridWidth * 0.025));
    // Made without a parent, so the caller has to place it in one. The square and the picture are
    // its children and carry the position themselves.
    auto *button = new InterfaceButton;
    button->bg = new plat::RectItem(params.xPos, params.yPos, side, side, button);
    button->bg->setStroke(plat::rgbF(0.5, 0.5, 0.5), 1);
    button->img = new plat::ImageItem(plat::pathFor(QStringLiteral("images/") + params.imageSrc, plat::Dir::Resources),
                                      side, side, button);
    button->img->setPos(params.xPos, params.yPos);
    // Must follow the creation of both children, since setOn() passes over one that is not set.
    button->setOn(false);
    return button;
}

} // namespace oLib
