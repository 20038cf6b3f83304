#include "modules/menuConfigs/setting.h"

#include "globals.h"

namespace menus::setting {

QJsonValue value(const QString &key)
{
    return G.config.value(key);
}

bool flag(const QString &key)
{
    return G.config.boolean(key);
}

double number(const QString &key)
{
    return G.config.number(key);
}

bool holdsNumber(const QString &key)
{
    return G.config.value(key).isDouble();
}

void write(const QString &key, const QJsonValue &v)
{
    G.config.set(key, v);
    G.config.set(QStringLiteral("changed"), true);
}

std::optional<Range> range(const QString &key)
{
    // Two bounds are named apart from the rest.
    QString lowKey = key + QStringLiteral("Min");
    QString highKey = key + QStringLiteral("Max");
    if (key == QLatin1String("numberDemoTickets")) {
        lowKey = QStringLiteral("minDemoTickets");
        highKey = QStringLiteral("maxDemoTickets");
    }
    const QJsonValue low = G.config.value(lowKey);
    const QJsonValue high = G.config.value(highKey);
    if (!low.isDouble() || !high.isDouble())
        return std::nullopt;
    return Range{low.toDouble(), high.toDouble()};
}

} // namespace menus::setting
