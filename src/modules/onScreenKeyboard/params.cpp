// The parameter record of a new keyboard: each entry is checked in turn; one
// that fails its check prints its console line and leaves its field as it was.

#include "modules/onScreenKeyboard.h"
#include "modules/flib.h"
#include "modules/logging.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMetaType>

#include <cmath>
#include <functional>
#include <limits>

namespace onscreenKeyboard {

namespace {

// Looks at the stored type, so the number 1 or the text "true" is refused rather than converted.
bool isBoolean(const QVariant &v)
{
    return v.metaType().id() == QMetaType::Bool;
}

// A finite number; texts and booleans are no numbers.
std::optional<double> number(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Float:
    case QMetaType::Double: {
        const double d = v.toDouble();
        // NaN has to be stopped here: each comparison with it is false, so it would pass the range
        // checks in colour and numberIn.
        if (std::isfinite(d))
            return d;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Exactly three numbers, each from 0 to 255, given as components of 0 to
// 255 and kept as the colour they make.
std::optional<QColor> colour(const QVariant &v)
{
    // The list may arrive as a Qt list or as a JSON array; both are brought to the same form
    // before the entries are checked.
    QVariantList list;
    if (v.metaType().id() == QMetaType::QVariantList)
        list = v.toList();
    else if (v.metaType().id() == QMetaType::QJsonArray)
        list = v.toJsonArray().toVariantList();
    else
        return std::nullopt;
    if (list.size() != 3)
        return std::nullopt;
    double c[3];
    for (int i = 0; i < 3; ++i) {
        const std::optional<double> d = number(list.at(i));
        if (!d || *d < 0 || *d > 255)
            return std::nullopt;
        // Scales to the range fromRgbF expects: 255 becomes 1 and 51 becomes 0.2.
        c[i] = *d / 255;
    }
    return QColor::fromRgbF(float(c[0]), float(c[1]), float(c[2]));
}

// The type is tested before the pointer is taken out. A null pointer or an object of another class
// gives null, which the PARENT check reports as wrong.
plat::Group *group(const QVariant &v)
{
    if (!v.metaType().flags().testFlag(QMetaType::PointerToQObject))
        return nullptr;
    return qobject_cast<plat::Group *>(v.value<QObject *>());
}

// The record as the console dump shows it; a display group has no JSON form.
QJsonObject printable(const QVariantMap &params)
{
    QJsonObject o;
    for (auto it = params.begin(); it != params.end(); ++it) {
        if (it.value().metaType().flags().testFlag(QMetaType::PointerToQObject))
            o.insert(it.key(), QStringLiteral("display group"));
        else
            o.insert(it.key(), QJsonValue::fromVariant(it.value()));
    }
    return o;
}

} // namespace

// Runs in the constructor after the default top edges are set, so an entry that is absent or
// refused leaves those defaults in force.
void OnScreenKeyboard::init(const QVariantMap &params)
{
    fLib::print_r(printable(params));

    // Each accepter sets its field and returns true, or returns false.
    auto check = [&params](const char *name, const std::function<bool(const QVariant &)> &accept) {
        // Names must match exactly, upper and lower case included. An absent entry is passed over
        // without a console line.
        const QString key = QString::fromLatin1(name);
        const auto it = params.constFind(key);
        if (it != params.constEnd() && !accept(it.value()))
            logging::print(QStringLiteral("param ") + key + QStringLiteral(" is wrong"));
    };
    // This and the next three helpers build accepters that refer to the member itself, so a value
    // that passes is written straight into m_f.
    auto flag = [](bool &field) {
        return [&field](const QVariant &v) {
            if (!isBoolean(v))
                return false;
            field = v.toBool();
            return true;
        };
    };
    // Keeps three states apart: an absent entry leaves the field unset, while an explicit false is
    // stored as false. Drawing treats both alike.
    auto optionalFlag = [](std::optional<bool> &field) {
        return [&field](const QVariant &v) {
            if (!isBoolean(v))
                return false;
            field = v.toBool();
            return true;
        };
    };
    auto colourOf = [](QColor &field) {
        return [&field](const QVariant &v) {
            const std::optional<QColor> c = colour(v);
            if (!c)
                return false;
            field = *c;
            return true;
        };
    };
    // Both bounds belong to the range unless minIncluded is false, which shuts out min itself. So
    // KEY_SPACE accepts 0, while MAX_TEXT_SIZE refuses it and accepts any finite number above it.
    auto numberIn = [](double &field, double min, double max, bool minIncluded) {
        return [&field, min, max, minIncluded](const QVariant &v) {
            const std::optional<double> d = number(v);
            if (!d || *d > max || *d < min || (!minIncluded && *d == min))
                return false;
            field = *d;
            return true;
        };
    };
    // As a bound this means no limit, because number() lets finite values through and nothing
    // else.
    constexpr double kAny = std::numeric_limits<double>::infinity();

    check("SUPPRESSCHANGEKEYBOARD", optionalFlag(m_f.suppressChangeKeyboard));
    check("SUPPRESSSPACEKEY", optionalFlag(m_f.suppressSpaceKey));
    check("BGCOLOR", colourOf(m_f.btnBgColor));
    check("FGCOLOR", colourOf(m_f.btnFgColor));
    check("ALPHA", numberIn(m_f.btnBgAlpha, 0, 1, true));
    check("START_X", numberIn(m_f.startX, -kAny, kAny, true));
    check("START_X_num", numberIn(m_f.startX_num, -kAny, kAny, true));
    check("START_Y", numberIn(m_f.startY, -kAny, kAny, true));
    check("START_Y_num", numberIn(m_f.startY_num, -kAny, kAny, true));
    check("KEY_SPACE", numberIn(m_f.keySpace, 0, kAny, true));
    check("MAX_TEXT_SIZE", numberIn(m_f.maxTextLength, 0, kAny, false));
    // The parent must be known before the constructor makes the display group, which is created
    // under it.
    check("PARENT", [this](const QVariant &v) {
        plat::Group *g = group(v);
        if (!g)
            return false;
        m_parent = g;
        return true;
    });
    // The constructor reads this flag right after init to decide whether to listen for orientation
    // events.
    check("IGNORE_ORIENTATION_CHANGES", flag(m_f.ignoreOrientationChanges));
}

} // namespace onscreenKeyboard
