#pragma once

// The one place where the option-menu builder and the text entry read and
// write the settings their controls are bound to.

#include <QJsonValue>
#include <QString>

#include <optional>

namespace menus::setting {

// The value as `config` holds it, of whatever kind.
QJsonValue value(const QString &key);
bool flag(const QString &key);
double number(const QString &key);
bool holdsNumber(const QString &key);

// Writes the setting and marks the settings changed. Nothing is saved.
void write(const QString &key, const QJsonValue &v);

// The range a stepper or slider gives a number setting when its item names
// none: the setting's bound keys as `config` holds them; nothing when it
// has none.
struct Range {
    double min = 0;
    double max = 0;
};
std::optional<Range> range(const QString &key);

} // namespace menus::setting
