#include "modules/flib.h"

#include "modules/language.h"
#include "modules/network.h"
#include "platform/display.h"

#include <QJsonArray>

namespace fLib {

QColor currentThemeColour(int position, const QColor &fallback)
{
    const QJsonArray colours =
        G.config.object(QStringLiteral("currentTheme")).value(QStringLiteral("colors")).toArray();
    if (position < 1 || position > colours.size())
        return fallback;
    const std::optional<Rgb> rgb = convertHexToRGB(colours.at(position - 1).toString());
    return rgb ? rgb->color() : fallback;
}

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
    if (!isIpAddress(*address))
        return nullptr;
    lprint(QStringLiteral("This Plovara IP: "), *address);
    auto *text = new plat::TextItem(language::text(121) + QLatin1Char(' ') + *address, 12);
    text->setColor(currentThemeColour(2, plat::rgbF(0.5, 0.5, 0.5)));
    plat::placeAnchored(text, at, QPointF(0.5, 0.5));
    return text;
}

} // namespace fLib
