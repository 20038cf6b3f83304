/*
 * Supplies the built-in colour themes, converts theme records to and from JSON, and answers colour
 * lookups for painting. The built-in list is made once and doubles as the fallback when a
 * configured colour cannot be parsed. `themeColour` reads the arranged colours in `G.themeColors`,
 * while `listedColour` reads the `currentTheme` object in `G.config`; both take positions counted
 * from 1.
 */
#include "modules/themes.h"

#include "globals.h"
#include "modules/flib.h"
#include "modules/logging.h"
#include "platform/display.h"

namespace {

QJsonArray toArray(const QStringList &l)
{
    return QJsonArray::fromStringList(l);
}

// All or nothing: one element that is not a string, or a count other than four, rejects the whole
// list. The digits themselves are not checked here; `listedColour` does that when a colour is
// used.
std::optional<QStringList> colourList(const QJsonValue &v)
{
    if (!v.isArray())
        return std::nullopt;
    QStringList out;
    for (const QJsonValue &c : v.toArray()) {
        if (!c.isString())
            return std::nullopt;
        out.append(c.toString());
    }
    if (out.size() != 4)
        return std::nullopt;
    return out;
}

std::vector<ThemeRecord> makeBuiltInThemes()
{
    const std::vector<std::pair<QString, QStringList>> rows{
        {QStringLiteral("Plovara"), {"ffffff", "10433e", "77d4c9", "000000"}},
        {QStringLiteral("Blue"), {"bce7ff", "619ab5", "ffffff", "000000"}},
        {QStringLiteral("Violet"), {"C3C3E5", "443266", "F1F0FF", "8C489F"}},
        {QStringLiteral("Sienna"), {"EECD86", "7A3E48", "E18942", "3D3242"}},
        {QStringLiteral("Pink"), {"CECFCE", "B58AA5", "FFFFFF", "000000"}},
        {QStringLiteral("DeepRed"), {"D46A6A", "801515", "FFAAAA", "550000"}},
        {QStringLiteral("Forest"), {"B2F3AB", "1F421B", "83BA7D", "061405"}},
        {QStringLiteral("TheGreys"), {"DBDBDB", "747474", "efefef", "000000"}},
        {QStringLiteral("Mustard"), {"FFF6AA", "807515", "D4CA6A", "554C00"}},
        {QStringLiteral("Brindleau"), {"282828", "db3a2d", "FFFFFF", "000000"}},
    };
    std::vector<ThemeRecord> themes;
    int num = 1;
    // Numbers follow the order of the rows, from 1 for "Plovara" to 10 for "Brindleau", so moving
    // a row changes the `num` of those around it.
    for (const auto &[name, colors] : rows)
        themes.push_back({num++, QStringLiteral("default"), name, colors, std::nullopt});
    themes.front().order = themes.front().colors;
    return themes;
}

} // namespace

QJsonObject ThemeRecord::toJson() const
{
    QJsonObject o{{"num", num}, {"themeType", themeType}, {"name", name}, {"colors", toArray(colors)}};
    if (order)
        o.insert(QStringLiteral("order"), toArray(*order));
    return o;
}

// Only the four colours are required. A missing `num` becomes 0, and a missing type or name
// becomes an empty string.
std::optional<ThemeRecord> ThemeRecord::fromJson(const QJsonValue &v)
{
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject o = v.toObject();
    auto colors = colourList(o.value(QStringLiteral("colors")));
    if (!colors)
        return std::nullopt;
    ThemeRecord t;
    t.num = o.value(QStringLiteral("num")).toInt();
    t.themeType = o.value(QStringLiteral("themeType")).toString();
    t.name = o.value(QStringLiteral("name")).toString();
    t.colors = *colors;
    // A missing or malformed order leaves the field unset and does not reject the theme.
    t.order = colourList(o.value(QStringLiteral("order")));
    return t;
}

namespace themes {

const std::vector<ThemeRecord> &builtInThemes()
{
    static const std::vector<ThemeRecord> themes = makeBuiltInThemes();
    return themes;
}

QJsonArray builtInThemesJson()
{
    QJsonArray out;
    for (const ThemeRecord &t : builtInThemes())
        out.append(t.toJson());
    return out;
}

QColor themeColour(int position, double alpha)
{
    // Position 0 or below wraps to a very large unsigned index, so the single comparison below
    // catches positions under 1 as well as those past the end.
    const size_t i = size_t(position - 1);
    return i < G.themeColors.size() ? G.themeColors[i].color(alpha) : plat::rgbF(0.5, 0.5, 0.5, alpha);
}

QColor listedColour(int n)
{
    const QJsonArray colors = G.config.object(QStringLiteral("currentTheme")).value(QStringLiteral("colors")).toArray();
    if (std::optional<Rgb> c = fLib::convertHexToRGB(colors.at(n - 1).toString()))
        return c->color();
    lprint(QStringLiteral("WARNING: colour %1 of the current theme is not six hexadecimal digits; the built-in colour is used")
               .arg(n));
    // `value` gives an empty string for an index outside the list where `[]` would assert, and the
    // grey below covers a colour that does not parse.
    const std::optional<Rgb> builtIn = fLib::convertHexToRGB(builtInThemes().front().colors.value(n - 1));
    return builtIn ? builtIn->color() : QColor(Qt::gray);
}

} // namespace themes
