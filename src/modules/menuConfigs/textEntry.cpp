/*
 * Opens the text entry overlay for a setting and brings the typed result back into the settings.
 * The parameters travel to the overlay as a variant map, which fromVariant turns back into a
 * record using the same keys. When the entry ends, closeOverlay closes the overlay, converts and
 * checks the text, and only then updates the label, writes the setting and saves. A refused text
 * leaves the setting alone and puts the old value back on the label.
 */
#include "modules/menuConfigs.h"

#include "modules/flib.h"
#include "modules/logging.h"
#include "modules/menuConfigs/setting.h"
#include "platform/scene.h"
#include "scenes/sceneRegistry.h"
#include "scenes/textEntryOverlay.h"

#include <cmath>

namespace menus {

namespace {

QString tag()
{
    return logging::tag(kModule, QStringLiteral("closeOverlay"));
}

// The number a typed text stands for; nothing for a text that is no number.
std::optional<double> typedNumber(const QString &typed)
{
    bool ok = false;
    const double n = typed.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(n))
        return std::nullopt;
    return n;
}

} // namespace

QString shownValue(const QJsonValue &value, bool isPassword)
{
    QString text;
    if (value.isString())
        text = value.toString();
    else if (!value.isUndefined() && !value.isNull())
        text = logging::logText(value);
    // One asterisk stands for each UTF-16 unit, so the length stays visible but the text does not.
    return isPassword ? QString(text.size(), QLatin1Char('*')) : text;
}

QVariantMap TextEntryParams::toVariant() const
{
    return {
        {QStringLiteral("field"), field},
        {QStringLiteral("name"), name},
        {QStringLiteral("caption"), caption},
        {QStringLiteral("textLabel"), QVariant::fromValue<QObject *>(textLabel.data())},
        {QStringLiteral("keyboardMode"), keyboardMode},
        {QStringLiteral("keyboardParams"),
         QVariantMap{{QStringLiteral("SUPPRESSCHANGEKEYBOARD"), keyboardParams.suppressChangeKeyboard},
                     {QStringLiteral("SUPPRESSSPACEKEY"), keyboardParams.suppressSpaceKey}}},
        {QStringLiteral("isPassword"), isPassword},
        {QStringLiteral("prevValue"), isPassword ? QVariant() : prevValue.toVariant()},
    };
}

TextEntryParams TextEntryParams::fromVariant(const QVariantMap &params)
{
    TextEntryParams p;
    p.field = params.value(QStringLiteral("field")).toString();
    p.name = params.value(QStringLiteral("name")).toString();
    p.caption = params.value(QStringLiteral("caption")).toString();
    // A missing entry or an object of another type becomes null here, and closeOverlay then skips
    // the label.
    p.textLabel = qobject_cast<plat::TextItem *>(params.value(QStringLiteral("textLabel")).value<QObject *>());
    p.keyboardMode = params.value(QStringLiteral("keyboardMode")).toString();
    const QVariantMap kb = params.value(QStringLiteral("keyboardParams")).toMap();
    p.keyboardParams.suppressChangeKeyboard = kb.value(QStringLiteral("SUPPRESSCHANGEKEYBOARD")).toBool();
    p.keyboardParams.suppressSpaceKey = kb.value(QStringLiteral("SUPPRESSSPACEKEY")).toBool();
    p.isPassword = params.value(QStringLiteral("isPassword")).toBool();
    // toVariant leaves a password's previous value out of the map, so prevValue keeps its default.
    if (!p.isPassword)
        p.prevValue = QJsonValue::fromVariant(params.value(QStringLiteral("prevValue")));
    return p;
}

void openTextEntry(const TextEntryParams &params)
{
    plat::Director &director = plat::director();
    // The scene is registered on the first opening only; later openings reuse that registration.
    if (!director.isRegistered(scenes::kTextEntryOverlay))
        director.registerScene(scenes::kTextEntryOverlay, [] { return std::make_unique<TextEntryOverlay>(); });
    director.showOverlay(scenes::kTextEntryOverlay, params.toVariant());
}

void closeOverlay(const std::optional<QString> &value, const QString &field, plat::TextItem *textLabel, Entry entry,
                  const QString &caller, bool isPassword)
{
    logging::print(QStringLiteral("closeOverlay called from ") + caller);
    // Closing comes before every early return below, so a cancelled or refused entry also ends the
    // overlay. The cast gives null when there is no such scene.
    if (auto *overlay = dynamic_cast<TextEntryOverlay *>(plat::director().scene(scenes::kTextEntryOverlay)))
        overlay->close();
    if (entry == Entry::Cancelled) {
        lprint(QStringLiteral("closeOverlay: Entry was cancelled..."));
        return;
    }
    if (field.isEmpty())
        return;
    // Only an absent value stops here. An empty text goes on, and for a number setting it is
    // refused below.
    if (!value) {
        lprint(tag() + QStringLiteral("nothing was typed: ") + field + QStringLiteral(" stays as it was"));
        return;
    }
    const QJsonValue before = setting::value(field);
    const bool secret = isPassword || isSecretKey(field);
    // The old value stays, and the value text shows it again.
    auto refuse = [&](const QString &why) {
        const QString typed = secret ? logging::kMasked : QLatin1Char('\'') + *value + QLatin1Char('\'');
        lprint(tag() + QStringLiteral("WARNING: ") + typed + QLatin1Char(' ') + why + QStringLiteral(": ") + field +
               QStringLiteral(" keeps ") + (secret ? logging::kMasked : shownValue(before, false)));
        if (textLabel)
            textLabel->setText(shownValue(before, isPassword));
    };
    QJsonValue stored(*value);
    if (setting::holdsNumber(field)) {
        const std::optional<double> n = typedNumber(*value);
        if (!n) {
            refuse(QStringLiteral("is not a number"));
            return;
        }
        stored = *n;
    }
    // Checked after the conversion, so a number setting is judged as a number, not as text.
    if (const std::optional<QString> why = setting::unusable(field, stored)) {
        refuse(*why);
        return;
    }
    // The label shows the text as typed: "007" stays "007" while 7 is stored.
    if (textLabel)
        textLabel->setText(isPassword ? QString(value->size(), QLatin1Char('*')) : *value);
    setting::write(field, stored);
    fLib::saveConfig();
}

void getMenuData() {}

} // namespace menus
