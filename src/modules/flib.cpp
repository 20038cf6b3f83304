/*
 * Converts colours, sizes, addresses, Base64 and times between their stored and displayed forms,
 * and dumps JSON values to the console. The conversions depend on their arguments alone, while
 * fillThemeColors and updateClock read the settings and leave their results in G. convertHexToRGB
 * is the common gate for colour texts: the theme colours and contrastHex both go through it and
 * supply their own substitute when it gives nothing.
 */
#include "modules/flib.h"

#include "app/dates.h"
#include "modules/themes.h"
#include "platform/display.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <cmath>

namespace fLib {

namespace {

// Must stay a multiple of both 3 and 4. Then 384 bytes encode to 512 characters without padding,
// and 384 characters decode to 288 bytes, so the joined slices equal a single pass.
constexpr qsizetype kBase64Slice = 384;

QString atLeastTwoDigits(double v)
{
    return QStringLiteral("%1").arg(qint64(v), 2, 10, QLatin1Char('0'));
}

void dumpEntries(const QJsonValue &table, const QString &indent, QStringList &out)
{
    auto entry = [&](const QString &key, const QJsonValue &value) {
        const QString head = indent + QLatin1Char('[') + key + QStringLiteral("] => ");
        // The key is tested before the kind of value, so a whole table under a secret key is
        // masked, not walked.
        if (isSecretKey(key)) {
            out << head + QLatin1Char('"') + logging::kMasked + QLatin1Char('"');
        } else if (value.isObject() || value.isArray()) {
            out << head + QStringLiteral("table {");
            // The head adds key length + 6 characters to the indent, so the closing brace lands
            // under the "t" of "table" and the entries two further in. For the key "abc" that is 9
            // and 11.
            dumpEntries(value, indent + QString(key.size() + 8, QLatin1Char(' ')), out);
            out << indent + QString(key.size() + 6, QLatin1Char(' ')) + QLatin1Char('}');
        } else if (value.isString()) {
            out << head + QLatin1Char('"') + value.toString() + QLatin1Char('"');
        } else {
            out << head + logging::logText(value);
        }
    };
    if (table.isObject()) {
        const QJsonObject o = table.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            entry(it.key(), it.value());
    } else {
        const QJsonArray a = table.toArray();
        for (qsizetype i = 0; i < a.size(); ++i)
            entry(QString::number(i + 1), a.at(i));
    }
}

} // namespace

const std::vector<Rgb> &fillThemeColors()
{
    G.themeColors.clear();
    const QJsonObject theme = G.config.object(QStringLiteral("currentTheme"));
    QJsonArray order = theme.value(QStringLiteral("order")).toArray();
    if (order.size() < 4)
        order = theme.value(QStringLiteral("colors")).toArray();
    const QStringList fallback = *themes::builtInThemes().front().order;
    for (int i = 0; i < 4; ++i) {
        // Reading past the end of the array gives an empty text, which is no colour, so short
        // lists are filled from the built-in theme too. The result has four entries, provided that
        // theme's order has four valid ones.
        std::optional<Rgb> c = convertHexToRGB(order.at(i).toString());
        if (!c) {
            lprint(logging::tag(QStringLiteral("FLIB"), QStringLiteral("fillThemeColors")),
                   QStringLiteral("WARNING: theme colour %1 is not a colour, using the built-in one").arg(i + 1));
            c = convertHexToRGB(fallback.at(i));
        }
        G.themeColors.push_back(*c);
    }
    return G.themeColors;
}

std::optional<Rgb> convertHexToRGB(const QString &hex)
{
    static const QRegularExpression sixHexDigits(QStringLiteral("^[0-9A-Fa-f]{6}$"));
    if (!sixHexDigits.match(hex).hasMatch())
        return std::nullopt;
    auto part = [&](int at) { return hex.mid(at, 2).toInt(nullptr, 16) / 255.0; };
    return Rgb{part(0), part(2), part(4)};
}

QString convertRGBToHex(const Rgb &c)
{
    auto part = [](double f) {
        // Fractions outside 0 to 1 are clamped: 0.5 gives 127, "7F", and 1.2 gives 255, "FF".
        const int v = std::clamp(int(std::floor(f * 255)), 0, 255);
        return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper();
    };
    return part(c.r) + part(c.g) + part(c.b);
}

QString convertRGBToHex(double r, double g, double b)
{
    return convertRGBToHex(Rgb{r, g, b});
}

int contrastHex(const QString &hex)
{
    // A text that is no colour counts as black and gives 1. Near the limit, "808080" has luminance
    // 0.502 and gives 0, while "7F7F7F" has 0.498 and gives 1.
    const Rgb c = convertHexToRGB(hex).value_or(Rgb{});
    const double luminance = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
    return 1 - luminance < 0.5 ? 0 : 1;
}

QSizeF fitInBox(double width, double height, double maxWidth, double maxHeight, bool allowUpscale)
{
    if (width <= 0 || height <= 0)
        return QSizeF(width, height);
    const double ratio = width / height;
    double w = width;
    double h = height;
    // The width is fitted first, then the height corrects it if still too tall. 200 x 400 in a 100
    // x 100 box becomes 100 x 200, then 50 x 100. A small 50 x 20 grows to 100 x 40 unless
    // upscaling is off.
    if (maxWidth < w || h < maxHeight) {
        w = maxWidth;
        h = std::floor(w / ratio);
    }
    if (maxHeight < h || w < maxWidth) {
        h = maxHeight;
        w = std::floor(h * ratio);
    }
    if (!allowUpscale && (width <= w || height <= h))
        return QSizeF(width, height);
    return QSizeF(w, h);
}

bool isIpAddress(const QString &text)
{
    static const QRegularExpression dotted(QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"));
    const QRegularExpressionMatch m = dotted.match(text);
    if (!m.hasMatch())
        return false;
    for (int i = 1; i <= 4; ++i) {
        if (m.captured(i).toInt() > 255)
            return false;
    }
    return true;
}

QByteArray base64encode(const QByteArray &data)
{
    QByteArray out;
    for (qsizetype at = 0; at < data.size(); at += kBase64Slice)
        out += plat::base64Encode(data.mid(at, kBase64Slice));
    return out;
}

QByteArray base64decode(const QByteArray &text)
{
    QByteArray out;
    for (qsizetype at = 0; at < text.size(); at += kBase64Slice)
        out += plat::base64Decode(text.mid(at, kBase64Slice));
    return out;
}

double distance(QPointF a, QPointF b)
{
    return std::sqrt((a.x() - b.x()) * (a.x() - b.x()) + (a.y() - b.y()) * (a.y() - b.y()));
}

QString SecondsToClock(double seconds, bool withHours)
{
    if (!std::isfinite(seconds) || seconds == 0)
        return QStringLiteral("00:00");
    if (seconds < 0)
        return QLatin1Char('-') + SecondsToClock(-seconds, withHours);
    // 3725 seconds split into 1 hour, 2 minutes and 5 seconds: "01:02:05", or "02:05" without
    // hours.
    const double hours = std::floor(seconds / 3600);
    const double minutes = std::floor(seconds / 60 - hours * 60);
    const double secs = std::floor(seconds - hours * 3600 - minutes * 60);
    const QString ms = atLeastTwoDigits(minutes) + QLatin1Char(':') + atLeastTwoDigits(secs);
    return withHours ? atLeastTwoDigits(hours) + QLatin1Char(':') + ms : ms;
}

void updateClock()
{
    // The 24-hour setting wins over the suffix setting. The format is stored even when there is no
    // clock to update.
    if (G.config.boolean(QStringLiteral("clockHours24")))
        G.clockFormat = QStringLiteral("%H:%M");
    else if (G.config.boolean(QStringLiteral("clockSuffix")))
        G.clockFormat = QStringLiteral("%l:%M%p");
    else
        G.clockFormat = QStringLiteral("%l:%M");
    if (G.clock)
        G.clock->setText(formatDate(G.clockFormat));
}

void print_r(const QJsonValue &v)
{
    QStringList out;
    if (v.isObject() || v.isArray()) {
        out << QStringLiteral("table {");
        dumpEntries(v, QStringLiteral("  "), out);
        out << QStringLiteral("}");
    } else {
        out << QStringLiteral("  ") + logging::logText(v);
    }
    out << QString();
    for (const QString &line : out)
        logging::print(line);
}

} // namespace fLib
