#pragma once

// The one place where the option-menu builder and the text entry reach the
// settings beyond the bound controls of the settings registry: the value a
// text input shows and stores, and the writes the builder makes itself (a
// switch group, a segment number, a typed value).

#include "app/settings.h"

#include <QJsonValue>
#include <QString>

#include <optional>

namespace menus::setting {

// The value as `config` holds it, of whatever kind.
QJsonValue value(const QString &key);
// The setting holds a number: its row of the registry is a number row; a
// key only a settings file has holds a number when its value is one.
bool holdsNumber(const QString &key);
// Writes the setting and marks the settings changed, as the bound controls
// do. Nothing is saved.
void write(const QString &key, const QJsonValue &v);
// Why a typed value cannot be the setting; nothing when it can.
std::optional<QString> unusable(const QString &key, const QJsonValue &v);
// The range of a number setting: its bound keys as `config` holds them,
// else the fixed limits of its page.
std::optional<settings::Range> range(const QString &key);

} // namespace menus::setting
