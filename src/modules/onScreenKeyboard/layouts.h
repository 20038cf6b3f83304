#pragma once

// The four layouts of the on-screen keyboard as plain data: which keys there
// are, what each does and where it lies in content units. The keyboard draws
// what these functions decide; a test reads them without a scene.

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

namespace onscreenKeyboard {

// The layout numbers.
enum KeyBoardMode : int { letters_small = 1, letters_large = 2, numbers = 3, signs = 4 };

enum class KeyKind {
    Character, // types its character (letters, digits, signs, the space)
    Delete,    // DEL: removes the last character
    Enter,     // ENTER: types a line break and is not reported
    Shift,     // SHIFT: swaps small letters and capitals
    Change,    // leads to another layout
    Cancel,
    Ok,
};

struct PlacedKey {
    KeyKind kind = KeyKind::Character;
    QString label;
    // What the key types: a letter, digit or sign, a blank for the space
    // keys, a line break for ENTER, empty for DEL and OK; none on SHIFT,
    // CANCEL and the change keys.
    std::optional<QString> character;
    std::optional<int> next; // SHIFT and change keys: the layout they lead to
    QRectF rect;             // in content units
};

// What a layout is sized from: the content area and the keyboard's margins.
struct LayoutMetrics {
    QSizeF content;
    double startX = 0;
    double startY = 0;
    double startX_num = 0;
    double startY_num = 0;
    double keySpace = 5;
    bool suppressChangeKeyboard = false;
    bool suppressSpaceKey = false;
};

struct Layout {
    QRectF background; // the opaque panel behind the keys
    std::vector<PlacedKey> keys;
    double keyWidth = 0;  // w
    double keyHeight = 0; // h
};

// The labels of the space keys: a bracket, 17 (9) blanks and a bracket.
QString letterSpaceLabel();
QString padSpaceLabel();

// Small letters or capitals, with or without the row of digits above them.
Layout letterLayout(const LayoutMetrics &m, bool smallLetters, bool numberRow);
// The number pad.
Layout numberLayout(const LayoutMetrics &m);
// The signs.
Layout signsLayout(const LayoutMetrics &m);

} // namespace onscreenKeyboard
