/*
 * Gives the menus keyed access to single settings, passing reads and writes to G.config and checks
 * to the settings registry.
 */
#include "modules/menuConfigs/setting.h"

#include "app/settingsRegistry.h"
#include "globals.h"

namespace menus::setting {

QJsonValue value(const QString &key)
{
    return G.config.value(key);
}

bool holdsNumber(const QString &key)
{
    if (const settings::Row *row = settings::find(key))
        return row->kind == settings::Kind::Number;
    // The JSON type decides, not the content: a stored 5 is a number, a stored "5" is text.
    return G.config.value(key).isDouble();
}

void write(const QString &key, const QJsonValue &v)
{
    G.config.set(key, v);
    G.config.set(QStringLiteral("changed"), true);
}

std::optional<QString> unusable(const QString &key, const QJsonValue &v)
{
    return settings::unusable(key, v);
}

std::optional<settings::Range> range(const QString &key)
{
    return settings::range(G.config, key);
}

} // namespace menus::setting
