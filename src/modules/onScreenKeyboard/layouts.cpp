/*
 * Works out where the keys of each keyboard layout lie, without needing a scene. A layout function
 * derives the key width from the content width, hands it to a Builder together with the margins
 * and the number of rows, adds its keys and takes the result from done(). The Builder derives the
 * key height and turns a row and an offset into a rectangle. Offsets are sums of key widths w and
 * gaps s, so a change to the width of one key must be carried into the offsets of the keys to its
 * right.
 */
#include "modules/onScreenKeyboard/layouts.h"

#include <QStringList>

#include <cmath>

namespace onscreenKeyboard {

namespace {

// Halves go up for negative values too: -2.5 gives -2, where std::round would give -3.
double roundHalfUp(double v)
{
    return std::floor(v + 0.5);
}

// Places the keys of one layout: n keys in its first row, R rows, the left
// margin L and the top edge T. Offsets are measured from L.
class Builder {
public:
    Builder(const LayoutMetrics &m, double left, double top, int n, int rows, double w)
        : m_left(left), m_top(top), m_s(m.keySpace), m_n(n), m_rows(rows)
    {
        m_out.keyWidth = w;
        // Every row is charged one gap, the last one included. With height 600, top 200, five rows
        // and a gap of 5, h is (600 - 200 - 25) / 5 = 75 and the last row ends at 595.
        m_out.keyHeight = (m.content.height() - top - rows * m_s) / rows;
    }

    double w() const { return m_out.keyWidth; }
    double s() const { return m_s; }

    // roundLeft: the key's left edge is rounded to a whole unit.
    void add(int row, double offset, double width, KeyKind kind, const QString &label,
             std::optional<QString> character, std::optional<int> next = std::nullopt, bool roundLeft = false)
    {
        const double h = m_out.keyHeight;
        // Rounding applies to the final position, margin included, not to the offset alone.
        double x = m_left + offset;
        if (roundLeft)
            x = roundHalfUp(x);
        m_out.keys.push_back(PlacedKey{kind, label, std::move(character), next,
                                     QRectF(x, m_top + row * (h + m_s), width, h)});
    }
    void character(int row, double offset, const QString &c, bool roundLeft = false)
    {
        add(row, offset, w(), KeyKind::Character, c, c, std::nullopt, roundLeft);
    }
    // A row of character keys side by side, from `offset`.
    void characters(int row, double offset, const QStringList &chars, bool roundLeft = false)
    {
        for (int j = 0; j < chars.size(); ++j)
            character(row, offset + j * (w() + m_s), chars.at(j), roundLeft);
    }

    Layout done()
    {
        const double w = m_out.keyWidth;
        const double h = m_out.keyHeight;
        // The panel starts one gap to the left of and above the keys and ends level with the last
        // row: with top 200, h 75, a gap of 5 and five rows it runs from 195 to 595.
        m_out.background = QRectF(m_left - m_s, m_top - m_s, (w + m_s) * m_n + 2 * m_s, (h + m_s) * m_rows);
        // Moves the layout out, so the Builder must not be used after this call.
        return std::move(m_out);
    }

private:
    double m_left, m_top, m_s;
    int m_n, m_rows;
    Layout m_out;
};

QStringList split(const QString &chars)
{
    QStringList out;
    for (QChar c : chars)
        out << QString(c);
    return out;
}

} // namespace

QString letterSpaceLabel()
{
    return QLatin1Char('[') + QString(17, QLatin1Char(' ')) + QLatin1Char(']');
}

QString padSpaceLabel()
{
    return QLatin1Char('[') + QString(9, QLatin1Char(' ')) + QLatin1Char(']');
}

Layout letterLayout(const LayoutMetrics &m, bool smallLetters, bool numberRow)
{
    const int n = 10;
    const double L = m.startX;
    const double s = m.keySpace;
    const double exact = (m.content.width() - 2 * L - (n - 1) * s) / n;
    // Whole-unit keys, rounded to the nearest unit; when rounding up would
    // carry the row past its right margin, the keys are rounded down instead.
    double w = roundHalfUp(exact);
    // For width 800, L = 0 and s = 5, exact is 75.5 and w becomes 76; 760 + 45 = 805 exceeds 800,
    // so w drops to 75. The 1e-9 keeps a row that fits exactly from being shrunk by a
    // floating-point error.
    if (L + n * w + (n - 1) * s > m.content.width() - L + 1e-9)
        w = std::floor(exact);
    Builder b(m, L, m.startY, n, numberRow ? 5 : 4, w);

    auto letters = [smallLetters](const char *row) {
        const QString t = QString::fromLatin1(row);
        return split(smallLetters ? t : t.toUpper());
    };
    int row = 0;
    if (numberRow)
        b.characters(row++, 0, split(QStringLiteral("1234567890")), true);
    b.characters(row++, 0, letters("qwertyuiop"), true);
    b.characters(row++, numberRow ? w / 2 : w / 2 + s, letters("asdfghjkl"), true);
    // SHIFT, seven letters and DEL fill the same width as ten keys. With w = 75 and s = 5, SHIFT
    // ends at 117.5, the letters start at 122.5 before rounding, and DEL runs from 682.5 to 795,
    // which is 10 * 75 + 9 * 5.
    b.add(row, 0, 1.5 * w + s, KeyKind::Shift, QStringLiteral("SHIFT"), std::nullopt,
          smallLetters ? letters_large : letters_small);
    b.characters(row, 1.5 * w + 2 * s, letters("zxcvbnm"), true);
    b.add(row++, 8.5 * w + 9 * s, 1.5 * w, KeyKind::Delete, QStringLiteral("DEL"), QString());
    // With the digits already present the change key goes straight to the signs, otherwise to the
    // number pad, which leads on to the signs. When it is suppressed its place stays empty and the
    // other keys do not move.
    if (!m.suppressChangeKeyboard) {
        if (numberRow)
            b.add(row, 0, 1.5 * w + s, KeyKind::Change, QStringLiteral("?!(..."), std::nullopt, signs);
        else
            b.add(row, 0, 1.5 * w + s, KeyKind::Change, QStringLiteral("123..."), std::nullopt, numbers);
    }
    // The letters layout always has its space key.
    b.add(row, 1.5 * w + 2 * s, 5 * w + 4 * s, KeyKind::Character, letterSpaceLabel(), QStringLiteral(" "));
    b.add(row, 6.5 * w + 7 * s, 2 * w + s, KeyKind::Cancel, QStringLiteral("CANCEL"), std::nullopt);
    b.add(row, 8.5 * w + 9 * s, 1.5 * w, KeyKind::Ok, QStringLiteral("OK"), QString());
    return b.done();
}

Layout numberLayout(const LayoutMetrics &m)
{
    const int n = 3;
    const double s = m.keySpace;
    const double w = (m.content.width() - 2 * m.startX_num - (n - 1) * s) / n;
    Builder b(m, m.startX_num, m.startY_num, n, 5, w);
    b.characters(0, 0, split(QStringLiteral("789")));
    b.characters(1, 0, split(QStringLiteral("456")));
    b.characters(2, 0, split(QStringLiteral("123")));
    // The 0 and the point stand under the 2 and the 3; the first column stays empty in this row.
    b.characters(3, w + s, split(QStringLiteral("0.")));
    if (!m.suppressChangeKeyboard)
        b.add(4, 0, w / 2, KeyKind::Change, QStringLiteral("?!(..."), std::nullopt, signs);
    if (!m.suppressSpaceKey)
        b.add(4, w / 2 + s, w / 2 - s, KeyKind::Character, padSpaceLabel(), QStringLiteral(" "));
    b.add(4, w + s, w, KeyKind::Delete, QStringLiteral("DEL"), QString());
    // CANCEL and OK share the third column. With w = 260 and s = 5, CANCEL runs from 530 to 660
    // and OK from 665 to 790, where the 9 ends as well.
    b.add(4, 2 * w + 2 * s, w / 2, KeyKind::Cancel, QStringLiteral("CANCEL"), std::nullopt);
    // OK ends under the right edge of the keys above it, not one gap beyond.
    b.add(4, 2.5 * w + 3 * s, w / 2 - s, KeyKind::Ok, QStringLiteral("OK"), QString());
    return b.done();
}

// The one layout with ENTER, and the one without CANCEL. Its change key leads back to the small
// letters, even if the capitals were in use before.
Layout signsLayout(const LayoutMetrics &m)
{
    const int n = 8;
    const double s = m.keySpace;
    const double w = (m.content.width() - 2 * m.startX - (n - 1) * s) / n;
    Builder b(m, m.startX, m.startY, n, 5, w);
    b.characters(0, 0, split(QStringLiteral("!?&$@%[]")));
    b.characters(1, 0, split(QStringLiteral("(){}/\\\",")));
    b.characters(2, 0, split(QStringLiteral(";:.~#'`*")));
    b.characters(3, 0, split(QStringLiteral("+-=<>|_")));
    if (!m.suppressChangeKeyboard)
        b.add(4, 0, 2.5 * w, KeyKind::Change, QStringLiteral("abc..."), std::nullopt, letters_small);
    if (!m.suppressSpaceKey)
        b.add(4, 2.5 * w + s, w, KeyKind::Character, padSpaceLabel(), QStringLiteral(" "));
    b.add(4, 3.5 * w + 2 * s, w, KeyKind::Delete, QStringLiteral("DEL"), QString());
    b.add(4, 4.5 * w + 3 * s, w, KeyKind::Enter, QStringLiteral("ENTER"), QStringLiteral("\n"));
    b.add(4, 5.5 * w + 4 * s, 2.5 * w + 2 * s, KeyKind::Ok, QStringLiteral("OK"), QString());
    return b.done();
}

} // namespace onscreenKeyboard
