/*
 * Turns the device's address into a text item near the top of the menu area: a missing address
 * gives a red notice, text that is no IP address gives nullptr, and otherwise the address is drawn
 * in a theme colour.
 */
#include "modules/flib.h"

#include "modules/language.h"
#include "modules/network.h"
#include "modules/themes.h"
#include "platform/display.h"

namespace fLib {

plat::TextItem *displayIP()
{
    return displayIP(net::findDeviceIP());
}

plat::TextItem *displayIP(const std::optional<QString> &address)
{
    const QPointF at(G.menuLeft + G.menuWidth / 2, G.screenTop + 12);
    if (!address) {
        auto *none = new plat::TextItem(language::text(122), 12);
        none->setColor(plat::rgbF(1, 0, 0));
        plat::placeAnchored(none, at, QPointF(1, 0.5));
        return none;
    }
    // No item exists yet at this point, so returning early leaves nothing behind.
    if (!isIpAddress(*address))
        return nullptr;
    lprint(QStringLiteral("This Plovara IP: "), *address);
    auto *text = new plat::TextItem(language::text(121) + QLatin1Char(' ') + *address, 12);
    text->setColor(themes::listedColour(2));
    plat::placeAnchored(text, at, QPointF(0.5, 0.5));
    return text;
}

} // namespace fLib
