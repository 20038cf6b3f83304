#pragma once

// The colour themes: the built-in ones, and the theme colours the screens
// paint with.

#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// A colour theme: four colours of six hexadecimal digits and, on the theme
// in use, the order in which the screens use them as theme colours 1 to 4.
struct ThemeRecord {
    int num = 0;
    QString themeType; // "default" (built in) or "custom"
    QString name;
    QStringList colors;
    std::optional<QStringList> order;
    QJsonObject toJson() const;
    // Nothing when the value is not a record with four colours.
    static std::optional<ThemeRecord> fromJson(const QJsonValue &v);
};

namespace themes {

// The ten built-in themes, "Plovara" first; only the first carries an
// order, its colours as listed.
const std::vector<ThemeRecord> &builtInThemes();
// The built-in themes as the settings hold them.
QJsonArray builtInThemesJson();

// Theme colour `position` (1 to 4) of the current theme's arrangement
// (G.themeColors, filled by fillThemeColors); a middle grey while there is
// none at that position.
QColor themeColour(int position, double alpha = 1);
// Colour n (1 to 4) of the current theme as its list has them, not in their
// arrangement. A value that is not six hexadecimal digits is skipped with a
// warning and the built-in theme's colour n is used.
QColor listedColour(int n);

} // namespace themes
