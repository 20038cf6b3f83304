// Draws the program's icons, start-up logo and built-in background into
// images/. Every icon is a flat white glyph on a transparent ground, drawn on a
// 64 x 64 grid and written at 64 and 128 pixels ("@2x"); the program tints
// them as it needs. Built and run by tools/make-images.sh, never by the build.

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace {

// Glyphs are painted in white and differ only in alpha, because the later tinting leaves no other
// way to tell their parts apart. Painters take their ink from here through pen(), stroke() and
// fill().
const QColor kWhite(255, 255, 255);
// Alpha 150 of 255 is about 59 % opacity, used for secondary parts such as the text lines on a
// page.
const QColor kSoft(255, 255, 255, 150);

// Round caps and joins make a line reach half its width past its end points. A 6 unit line from x
// = 50 to x = 16 therefore covers 53 to 13, which matters when placing shapes near the edge of the
// grid.
QPen pen(double width, const QColor &c = kWhite)
{
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Switches the painter to outlines. Clearing the brush matters as much as setting the pen, since a
// brush left by fill() would flood the next closed shape. The setting stays until something
// replaces it.
void stroke(QPainter &p, double width)
{
    p.setPen(pen(width));
    p.setBrush(Qt::NoBrush);
}

// The counterpart of stroke(): with no pen, a shape covers exactly its own geometry and gains no
// half pen width round the edge.
void fill(QPainter &p, const QColor &c = kWhite)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
}

// An arrow head at `tip` pointing along `angleDeg` (0 = right, 90 = down).
void arrowHead(QPainter &p, QPointF tip, double angleDeg, double size)
{
    // Screen y grows downwards, so angles run clockwise here. A head with its tip at (58, 32),
    // angle 0 and size 11 has its back corners at (47, 40.25) and (47, 23.75): as long as `size`,
    // and one and a half times as wide.
    const double a = qDegreesToRadians(angleDeg);
    const QPointF back(-std::cos(a) * size, -std::sin(a) * size);
    const QPointF side(-std::sin(a) * size * 0.75, std::cos(a) * size * 0.75);
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(tip + back + side);
    head.lineTo(tip + back - side);
    head.closeSubpath();
    // Saving the painter keeps the caller's pen and brush, so a caller can draw a shaft, a head
    // and another shaft without calling stroke() again.
    p.save();
    fill(p);
    p.drawPath(head);
    p.restore();
}

// A circular arrow round (32, 32): an arc from `startDeg` over `spanDeg`
// (Qt's convention: counter-clockwise positive), with a head at its end.
void circularArrow(QPainter &p, double radius, double startDeg, double spanDeg, double width)
{
    const QRectF r(32 - radius, 32 - radius, 2 * radius, 2 * radius);
    stroke(p, width);
    // drawArc() counts in sixteenths of a degree, hence the factor 16.
    p.drawArc(r, int(startDeg * 16), int(spanDeg * 16));
    // The sine is subtracted because arc angles run counter-clockwise while y points down. For
    // start 120 and span -300 the arc ends at -180 degrees, the leftmost point of the circle; the
    // direction then works out as 270, which is upwards on screen and right for clockwise travel.
    const double end = qDegreesToRadians(startDeg + spanDeg);
    const QPointF tip(32 + radius * std::cos(end), 32 - radius * std::sin(end));
    // Tangent direction of travel, in screen coordinates.
    const double dir = spanDeg > 0 ? -(startDeg + spanDeg) - 90 : -(startDeg + spanDeg) + 90;
    // The head is 8 long and its tip is pushed 4 beyond the arc's end, so it sits half over the
    // line and half in front of it.
    arrowHead(p, tip + QPointF(std::cos(qDegreesToRadians(dir)), std::sin(qDegreesToRadians(dir))) * 4, dir, 8);
}

// Draws white text centred in `box`. The size is in grid units as a pixel size, so it grows with
// the painter's scale and not with the screen's DPI; a fraction is cut off. The pen is left white,
// so callers must set their own again before drawing lines.
void text(QPainter &p, const QRectF &box, const QString &s, double size, bool bold = true)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(int(size));
    f.setBold(bold);
    p.setFont(f);
    p.setPen(kWhite);
    p.drawText(box, Qt::AlignCenter, s);
}

// Builds the outline tooth by tooth as one closed polygon, then cuts the axle hole out of it so
// that the background shows through.
void gear(QPainter &p, QPointF c, double outer, double inner, int teeth, double hole)
{
    QPainterPath g;
    // With 8 teeth a step is 45 degrees. Tooth 0 has its flat top from -9.9 to 9.9 degrees and the
    // valley after it runs from 13.5 to 31.5; the next top starts at 35.1, so both flanks span 3.6
    // degrees.
    const double step = 360.0 / teeth;
    for (int i = 0; i < teeth; ++i) {
        const double a0 = qDegreesToRadians(i * step - step * 0.22);
        const double a1 = qDegreesToRadians(i * step + step * 0.22);
        const double b0 = qDegreesToRadians(i * step + step * 0.30);
        const double b1 = qDegreesToRadians((i + 1) * step - step * 0.30);
        auto at = [&](double a, double r) { return c + QPointF(std::cos(a) * r, std::sin(a) * r); };
        // Only the first point may start the path; another moveTo() would split the gear into
        // separate pieces.
        if (i == 0)
            g.moveTo(at(a0, outer));
        else
            g.lineTo(at(a0, outer));
        g.lineTo(at(a1, outer));
        g.lineTo(at(b0, inner));
        g.lineTo(at(b1, inner));
    }
    g.closeSubpath();
    QPainterPath h;
    h.addEllipse(c, hole, hole);
    fill(p);
    p.drawPath(g.subtracted(h));
}

// Both states share the body and differ only in the shackle, so the two icons line up when one
// replaces the other.
void padlock(QPainter &p, bool open)
{
    fill(p);
    QPainterPath body;
    body.addRoundedRect(QRectF(14, 29, 36, 27), 4, 4);
    QPainterPath keyhole;
    keyhole.addEllipse(QPointF(32, 40), 4, 4);
    keyhole.addRect(QRectF(30.5, 41, 3, 8));
    p.drawPath(body.subtracted(keyhole));
    stroke(p, 5);
    QPainterPath shackle;
    if (open) {
        // The arc starts at the left end of its box, (22, 15), and a negative span takes it
        // clockwise over the top to (42, 15). The right leg then stops at y = 20, 9 units above
        // the body, which is what makes the lock look open.
        shackle.moveTo(22, 29);
        shackle.lineTo(22, 16);
        shackle.arcTo(QRectF(22, 5, 20, 20), 180, -180);
        shackle.lineTo(42, 20);
    } else {
        // The same bow sits 5 units lower here, and both legs run down to the body's top edge at y
        // = 29.
        shackle.moveTo(22, 29);
        shackle.lineTo(22, 20);
        shackle.arcTo(QRectF(22, 10, 20, 20), 180, -180);
        shackle.lineTo(42, 29);
    }
    p.drawPath(shackle);
}

void pushpin(QPainter &p)
{
    // Turns the drawing 35 degrees clockwise about the grid's centre: points are moved to the
    // origin, rotated and moved back. The transform is not undone, so anything drawn afterwards
    // would be tilted as well.
    p.translate(32, 32);
    p.rotate(35);
    p.translate(-32, -32);
    fill(p);
    QPainterPath head;
    head.addRoundedRect(QRectF(22, 6, 20, 7), 3, 3);
    head.addRect(QRectF(26, 12, 12, 14));
    QPainterPath base;
    base.moveTo(17, 34);
    base.lineTo(47, 34);
    base.lineTo(40, 24);
    base.lineTo(24, 24);
    base.closeSubpath();
    p.drawPath(head.united(base));
    stroke(p, 3.5);
    p.drawLine(QPointF(32, 34), QPointF(32, 57));
}

// The sheet outline shared by the header and footer icons. Their filled bands repeat its left
// edge, width and top or bottom edge, so a change to this rectangle has to be made there too.
void page(QPainter &p)
{
    stroke(p, 4);
    p.drawRoundedRect(QRectF(13, 8, 38, 48), 4, 4);
}

void monitor(QPainter &p)
{
    stroke(p, 4.5);
    p.drawRoundedRect(QRectF(7, 11, 50, 33), 4, 4);
    // The stand ends at y = 52 and the foot lies at 54; the 4.5 wide pen with its round cap closes
    // the space between them.
    p.drawLine(QPointF(32, 44), QPointF(32, 52));
    p.drawLine(QPointF(20, 54), QPointF(44, 54));
}

// Draws one row per entry, with only the bullet in the given colour. Rows lie at y = 16, 32 and
// 48, so three fill the grid and a fourth would fall on its lower edge.
void listLines(QPainter &p, const std::vector<QColor> &bullets)
{
    for (size_t i = 0; i < bullets.size(); ++i) {
        const double y = 16 + i * 16;
        fill(p, bullets[i]);
        p.drawRoundedRect(QRectF(9, y - 4.5, 9, 9), 2, 2);
        stroke(p, 5);
        p.drawLine(QPointF(26, y), QPointF(55, y));
    }
}

using Painter = std::function<void(QPainter &)>;

// Pairs a file name, without its ending, with the function that paints the glyph. Each function is
// run once per output size, so it must work purely in the 64 unit grid. It may leave pens,
// transforms or composition modes changed, because render() gives every run a new painter.
std::vector<std::pair<QString, Painter>> icons()
{
    return {
        {"cp-icon-back", [](QPainter &p) {
             stroke(p, 6);
             p.drawLine(QPointF(50, 32), QPointF(16, 32));
             p.drawPolyline(QPolygonF{QPointF(31, 16), QPointF(15, 32), QPointF(31, 48)});
         }},
        {"cp-icon-settings", [](QPainter &p) { gear(p, {32, 32}, 27, 20, 8, 8); }},
        {"setup-icon", [](QPainter &p) {
             for (int i = 0; i < 3; ++i) {
                 const double y = 14 + i * 18;
                 // The knobs stand at x = 22, 40 and 30 from top to bottom, so that the rows look
                 // like sliders at different settings.
                 const double knob = (i == 1) ? 40 : (i == 0 ? 22 : 30);
                 stroke(p, 4);
                 p.drawLine(QPointF(8, y), QPointF(56, y));
                 fill(p);
                 p.drawEllipse(QPointF(knob, y), 7, 7);
             }
         }},
        {"moremarker", [](QPainter &p) {
             stroke(p, 7);
             p.drawPolyline(QPolygonF{QPointF(14, 14), QPointF(32, 30), QPointF(50, 14)});
             p.drawPolyline(QPolygonF{QPointF(14, 34), QPointF(32, 50), QPointF(50, 34)});
         }},
        {"padlock-locked", [](QPainter &p) { padlock(p, false); }},
        {"padlock-unlocked", [](QPainter &p) { padlock(p, true); }},
        {"cp-icon-tickets", [](QPainter &p) {
             stroke(p, 4);
             p.drawRoundedRect(QRectF(20, 6, 34, 42), 3, 3);
             QPainterPath t;
             t.moveTo(10, 16);
             t.lineTo(44, 16);
             t.lineTo(44, 52);
             // Cuts the torn lower edge from right to left. Six teeth of 5.67 units cover 34.02,
             // which brings the line from x = 44 back to about 10, where the ticket's left edge
             // is; the points reach y = 57 and the notches 52.
             for (int i = 0; i < 6; ++i) {
                 t.lineTo(44 - i * 5.67 - 2.83, 57);
                 t.lineTo(44 - (i + 1) * 5.67, 52);
             }
             t.closeSubpath();
             // The colour has no effect in Clear mode, but a brush has to be set or drawPath()
             // would cover no area.
             fill(p, QColor(0, 0, 0, 0));
             // Erases the part of the rear ticket that lies under the front one. Otherwise its
             // outline would show through the unfilled front ticket.
             p.setCompositionMode(QPainter::CompositionMode_Clear);
             p.drawPath(t);
             // Back to normal painting before the outline is drawn, since in Clear mode the
             // outline would erase as well.
             p.setCompositionMode(QPainter::CompositionMode_SourceOver);
             stroke(p, 4);
             p.drawPath(t);
             p.setPen(pen(3.5, kSoft));
             for (double y : {25.0, 33.0, 41.0})
                 p.drawLine(QPointF(16, y), QPointF(38, y));
         }},
        {"cp-icon-user", [](QPainter &p) {
             fill(p);
             p.drawEllipse(QPointF(32, 21), 12, 12);
             QPainterPath body;
             body.moveTo(10, 58);
             // The curve only approaches its control points at y = 38: its top is at 43, which
             // leaves a 10 unit gap below the head, whose lower edge is at 33.
             body.cubicTo(10, 38, 54, 38, 54, 58);
             body.closeSubpath();
             p.drawPath(body);
         }},
        {"flip-icon", [](QPainter &p) {
             // A card turning over: its face, its edge-on back, and the turn.
             stroke(p, 4.5);
             p.drawRoundedRect(QRectF(8, 26, 26, 32), 3, 3);
             fill(p, kSoft);
             QPainterPath back;
             back.moveTo(42, 28);
             back.lineTo(56, 22);
             back.lineTo(56, 54);
             back.lineTo(42, 58);
             back.closeSubpath();
             p.drawPath(back);
             stroke(p, 4.5);
             QPainterPath turn;
             turn.moveTo(18, 18);
             turn.cubicTo(22, 4, 42, 4, 47, 14);
             p.drawPath(turn);
             // The head is 9 long and points steeply down to the right, so the middle of its back
             // falls near (46, 13), next to the curve's end at (47, 14).
             arrowHead(p, QPointF(50, 21), 65, 9);
         }},
        {"mag-icon", [](QPainter &p) {
             stroke(p, 6);
             p.drawEllipse(QPointF(27, 27), 16, 16);
             // Only the pen changes, for a thicker handle. The lens ring passes through about
             // (38.3, 38.3) on the diagonal, so a handle starting at (40, 40) joins it without
             // entering the glass.
             p.setPen(pen(9));
             p.drawLine(QPointF(40, 40), QPointF(54, 54));
         }},
        {"orders-icon", [](QPainter &p) { listLines(p, {kWhite, kWhite, kWhite}); }},
        {"cp-icon-itemcolours", [](QPainter &p) { listLines(p, {kWhite, kSoft, QColor(255, 255, 255, 90)}); }},
        {"translate-icon", [](QPainter &p) {
             stroke(p, 3.5);
             QPainterPath a;
             a.addRoundedRect(QRectF(5, 6, 30, 26), 4, 4);
             // Starting a new subpath leaves the bubble's tail as an open line hanging from its
             // lower edge.
             a.moveTo(12, 32);
             a.lineTo(10, 40);
             a.lineTo(20, 32);
             p.drawPath(a);
             text(p, QRectF(5, 6, 30, 26), QStringLiteral("A"), 20);
             fill(p);
             p.drawRoundedRect(QRectF(29, 28, 30, 26), 4, 4);
             QPainterPath tail;
             tail.moveTo(50, 54);
             tail.lineTo(53, 61);
             tail.lineTo(43, 54);
             p.drawPath(tail);
             // In Clear mode the letter is cut out of the solid bubble instead of painted, as
             // white on white could not be seen. The white pen set by text() makes no difference
             // here.
             p.setCompositionMode(QPainter::CompositionMode_Clear);
             text(p, QRectF(29, 28, 30, 26), QString(QChar(0x042F)), 20);
             p.setCompositionMode(QPainter::CompositionMode_SourceOver);
         }},
        {"archive-icon", [](QPainter &p) {
             fill(p);
             p.drawRoundedRect(QRectF(6, 10, 52, 12), 3, 3);
             stroke(p, 4.5);
             p.drawRoundedRect(QRectF(10, 24, 44, 31), 3, 3);
             p.setPen(pen(5));
             p.drawLine(QPointF(25, 34), QPointF(39, 34));
         }},
        {"cp-icon-appinfo", [](QPainter &p) {
             stroke(p, 4.5);
             p.drawEllipse(QPointF(32, 32), 25, 25);
             fill(p);
             p.drawEllipse(QPointF(32, 19), 4, 4);
             p.drawRoundedRect(QRectF(28.5, 27, 7, 21), 2, 2);
         }},
        {"cp-icon-bumpbar", [](QPainter &p) {
             stroke(p, 4);
             p.drawRoundedRect(QRectF(4, 20, 56, 24), 5, 5);
             fill(p);
             // Five keys, 9.6 apart, start at x = 9.5 and end at 54.9, inside the frame's inner
             // edges at 6 and 58.
             for (int i = 0; i < 5; ++i)
                 p.drawRoundedRect(QRectF(9.5 + i * 9.6, 26, 7, 12), 1.5, 1.5);
         }},
        {"cp-icon-clock", [](QPainter &p) {
             stroke(p, 4.5);
             p.drawEllipse(QPointF(32, 32), 25, 25);
             p.drawLine(QPointF(32, 32), QPointF(32, 16));
             p.drawLine(QPointF(32, 32), QPointF(43, 38));
         }},
        {"cp-icon-timers", [](QPainter &p) {
             stroke(p, 4.5);
             p.drawEllipse(QPointF(32, 36), 21, 21);
             p.drawLine(QPointF(32, 36), QPointF(40, 26));
             p.drawLine(QPointF(26, 7), QPointF(38, 7));
             p.drawLine(QPointF(32, 8), QPointF(32, 15));
             p.drawLine(QPointF(49, 16), QPointF(53, 12));
         }},
        {"cp-icon-colours", [](QPainter &p) {
             // Three overlapping discs stand for different colours by opacity alone: full, about
             // 59 % and about 35 %.
             fill(p);
             p.drawEllipse(QPointF(32, 21), 14, 14);
             fill(p, kSoft);
             p.drawEllipse(QPointF(21, 41), 14, 14);
             fill(p, QColor(255, 255, 255, 90));
             p.drawEllipse(QPointF(43, 41), 14, 14);
         }},
        {"cp-icon-demo", [](QPainter &p) {
             stroke(p, 4.5);
             p.drawRoundedRect(QRectF(7, 10, 50, 44), 6, 6);
             fill(p);
             p.drawPolygon(QPolygonF{QPointF(26, 21), QPointF(43, 32), QPointF(26, 43)});
         }},
        {"cp-icon-display", [](QPainter &p) {
             monitor(p);
             p.setPen(pen(3.5, kSoft));
             p.drawPolyline(QPolygonF{QPointF(15, 24), QPointF(15, 18), QPointF(21, 18)});
             p.drawPolyline(QPolygonF{QPointF(43, 18), QPointF(49, 18), QPointF(49, 24)});
             p.drawPolyline(QPolygonF{QPointF(15, 31), QPointF(15, 37), QPointF(21, 37)});
             p.drawPolyline(QPolygonF{QPointF(43, 37), QPointF(49, 37), QPointF(49, 31)});
         }},
        {"cp-icon-wendary", [](QPainter &p) {
             fill(p);
             QPainterPath dome;
             dome.moveTo(10, 44);
             // The dome's top comes out at y = 24.5, well below the control points at 18, so a gap
             // remains under the knob that ends at y = 20.
             dome.cubicTo(10, 18, 54, 18, 54, 44);
             dome.closeSubpath();
             p.drawPath(dome);
             p.drawRoundedRect(QRectF(5, 47, 54, 6), 2, 2);
             p.drawRoundedRect(QRectF(28, 14, 8, 6), 2, 2);
         }},
        {"cp-icon-editlocks", [](QPainter &p) {
             // Shrinks the padlock to 85 % and shifts it, so its body spans x from 5.9 to 36.5
             // instead of 14 to 50. The restore() is needed because the pencil is placed from the
             // unscaled grid.
             p.save();
             p.translate(-6, 2);
             p.scale(0.85, 0.85);
             padlock(p, false);
             p.restore();
             // The origin moves to the pencil's middle, then turns 45 degrees. The tip at (0, 16)
             // lands near (24.7, 47.3), so the pencil points down and to the left.
             p.translate(36, 36);
             p.rotate(45);
             fill(p);
             p.drawRect(QRectF(-4.5, -22, 9, 28));
             p.drawPolygon(QPolygonF{QPointF(-4.5, 8), QPointF(4.5, 8), QPointF(0, 16)});
         }},
        {"cp-icon-email", [](QPainter &p) {
             stroke(p, 4.5);
             p.drawRoundedRect(QRectF(6, 14, 52, 36), 4, 4);
             p.drawPolyline(QPolygonF{QPointF(8, 17), QPointF(32, 35), QPointF(56, 17)});
         }},
        {"cp-icon-fonts", [](QPainter &p) {
             text(p, QRectF(0, 4, 40, 56), QStringLiteral("A"), 44);
             text(p, QRectF(30, 18, 32, 42), QStringLiteral("a"), 30);
         }},
        {"cp-icon-header", [](QPainter &p) {
             page(p);
             fill(p);
             // The band covers the top 13 units of page()'s outline, down to y = 21, and the text
             // lines start clear of it at y = 30.
             p.drawRoundedRect(QRectF(13, 8, 38, 13), 4, 4);
             p.setPen(pen(3.5, kSoft));
             for (double y : {30.0, 38.0, 46.0})
                 p.drawLine(QPointF(20, y), QPointF(44, y));
         }},
        {"cp-icon-footer", [](QPainter &p) {
             page(p);
             fill(p);
             // The header icon mirrored: the band starts at y = 43 and ends at 56, exactly on the
             // page's lower edge.
             p.drawRoundedRect(QRectF(13, 43, 38, 13), 4, 4);
             p.setPen(pen(3.5, kSoft));
             for (double y : {18.0, 26.0, 34.0})
                 p.drawLine(QPointF(20, y), QPointF(44, y));
         }},
        {"cp-icon-kp", [](QPainter &p) {
             stroke(p, 4);
             p.drawRect(QRectF(18, 7, 28, 14));
             fill(p);
             QPainterPath body;
             body.addRoundedRect(QRectF(6, 20, 52, 24), 5, 5);
             QPainterPath slot;
             slot.addRect(QRectF(16, 34, 32, 4));
             // The slot is cut out so the background shows through. Its lower edge, y = 38, is
             // also the top edge of the sheet drawn next, which therefore seems to come out of it.
             p.drawPath(body.subtracted(slot));
             stroke(p, 4);
             p.drawRect(QRectF(18, 38, 28, 18));
             p.setPen(pen(3, kSoft));
             p.drawLine(QPointF(23, 45), QPointF(41, 45));
             p.drawLine(QPointF(23, 51), QPointF(36, 51));
         }},
        {"cp-icon-layout", [](QPainter &p) {
             fill(p);
             p.drawRoundedRect(QRectF(6, 6, 52, 16), 3, 3);
             p.drawRoundedRect(QRectF(6, 26, 24, 32), 3, 3);
             fill(p, kSoft);
             p.drawRoundedRect(QRectF(34, 26, 24, 14), 3, 3);
             p.drawRoundedRect(QRectF(34, 44, 24, 14), 3, 3);
         }},
        {"cp-icon-ordergrid", [](QPainter &p) {
             // Tiles of 15 units at steps of 18 leave gaps of 3 and fill the grid from 6 to 57.
             fill(p);
             for (int r = 0; r < 3; ++r)
                 for (int c = 0; c < 3; ++c)
                     p.drawRoundedRect(QRectF(6 + c * 18, 6 + r * 18, 15, 15), 2.5, 2.5);
         }},
        {"cp-icon-toolbar", [](QPainter &p) {
             stroke(p, 4);
             p.drawRoundedRect(QRectF(5, 9, 54, 46), 4, 4);
             fill(p);
             p.drawRect(QRectF(43, 9, 16, 46));
             // Punches four buttons out of the solid strip, using the brush that fill() set. They
             // start at y = 14, 24, 34 and 44, and the last ends at 51, inside the strip's end at
             // 55.
             p.setCompositionMode(QPainter::CompositionMode_Clear);
             for (int i = 0; i < 4; ++i)
                 p.drawRoundedRect(QRectF(47, 14 + i * 10, 8, 7), 1.5, 1.5);
             p.setCompositionMode(QPainter::CompositionMode_SourceOver);
         }},
        {"cp-icon-logo", [](QPainter &p) {
             stroke(p, 4.5);
             p.drawRoundedRect(QRectF(6, 10, 52, 44), 5, 5);
             fill(p);
             p.drawEllipse(QPointF(44, 23), 5, 5);
             p.drawPolygon(QPolygonF{QPointF(10, 50), QPointF(25, 28), QPointF(35, 42), QPointF(41, 35),
                                     QPointF(54, 50)});
         }},
        {"cp-icon-logout", [](QPainter &p) {
             stroke(p, 4.5);
             p.drawPolyline(QPolygonF{QPointF(30, 14), QPointF(30, 8), QPointF(8, 8), QPointF(8, 56),
                                      QPointF(30, 56), QPointF(30, 50)});
             // The shaft runs on past the back of the head at x = 47, so its round cap is hidden
             // beneath the head.
             p.drawLine(QPointF(22, 32), QPointF(50, 32));
             arrowHead(p, QPointF(58, 32), 0, 11);
         }},
        {"cp-icon-orvella", [](QPainter &p) {
             fill(p);
             p.drawRoundedRect(QRectF(14, 6, 36, 15), 3, 3);
             p.drawRect(QRectF(29, 21, 6, 6));
             QPainterPath body;
             body.addRoundedRect(QRectF(6, 27, 52, 29), 4, 4);
             for (int r = 0; r < 2; ++r)
                 for (int c = 0; c < 4; ++c)
                     body.addRoundedRect(QRectF(12 + c * 11, 32 + r * 9, 7, 5), 1.5, 1.5);
             // Under the odd-even rule the keys, lying inside the body in the same path, count as
             // covered twice and become holes.
             body.setFillRule(Qt::OddEvenFill);
             p.drawPath(body);
         }},
        {"cp-icon-passcode", [](QPainter &p) {
             stroke(p, 4);
             p.drawRoundedRect(QRectF(4, 18, 56, 28), 6, 6);
             fill(p);
             for (int i = 0; i < 4; ++i)
                 p.drawEllipse(QPointF(15 + i * 11.3, 32), 4, 4);
         }},
        {"cp-icon-pegging", [](QPainter &p) { pushpin(p); }},
        {"peg-icon", [](QPainter &p) { pushpin(p); }},
        {"cp-icon-restore", [](QPainter &p) {
             circularArrow(p, 22, 200, -300, 5);
             // circularArrow() leaves its own 5 unit pen set, so the width for the clock hands has
             // to be chosen again.
             stroke(p, 4.5);
             p.drawLine(QPointF(32, 32), QPointF(32, 20));
             p.drawLine(QPointF(32, 32), QPointF(40, 37));
         }},
        {"refresh-icon", [](QPainter &p) { circularArrow(p, 21, 120, -300, 6); }},
        {"cp-icon-synctill", [](QPainter &p) {
             // The two arcs start 180 degrees apart and each runs 130 degrees clockwise, which
             // leaves two equal gaps of 50 degrees for the heads.
             circularArrow(p, 21, 160, -130, 5.5);
             circularArrow(p, 21, 340, -130, 5.5);
         }},
        {"recall-icon", [](QPainter &p) {
             stroke(p, 6);
             QPainterPath u;
             u.moveTo(18, 22);
             u.lineTo(38, 22);
             // Starts at the top of its box, (39, 22), and sweeps clockwise round the right side
             // to (39, 48), forming the bend of the U-turn.
             u.arcTo(QRectF(26, 22, 26, 26), 90, -180);
             u.lineTo(20, 48);
             p.drawPath(u);
             arrowHead(p, QPointF(8, 22), 180, 12);
         }},
        {"cp-icon-saveload", [](QPainter &p) {
             stroke(p, 4.5);
             p.drawPolyline(QPolygonF{QPointF(7, 40), QPointF(7, 56), QPointF(57, 56), QPointF(57, 40)});
             p.drawLine(QPointF(22, 12), QPointF(22, 44));
             arrowHead(p, QPointF(22, 6), -90, 10);
             p.drawLine(QPointF(42, 8), QPointF(42, 38));
             arrowHead(p, QPointF(42, 48), 90, 10);
         }},
        {"cp-icon-sort", [](QPainter &p) {
             stroke(p, 5);
             p.drawLine(QPointF(8, 14), QPointF(40, 14));
             p.drawLine(QPointF(8, 28), QPointF(32, 28));
             p.drawLine(QPointF(8, 42), QPointF(24, 42));
             p.drawLine(QPointF(50, 10), QPointF(50, 44));
             arrowHead(p, QPointF(50, 56), 90, 11);
         }},
        {"cp-icon-sounds", [](QPainter &p) {
             fill(p);
             p.drawPolygon(QPolygonF{QPointF(6, 24), QPointF(16, 24), QPointF(30, 10), QPointF(30, 54),
                                     QPointF(16, 40), QPointF(6, 40)});
             stroke(p, 4.5);
             // Starting at -50 degrees with a span of 100 centres both sound waves on the
             // horizontal, facing right.
             p.drawArc(QRectF(24, 20, 24, 24), -50 * 16, 100 * 16);
             p.drawArc(QRectF(18, 10, 40, 44), -50 * 16, 100 * 16);
         }},
        {"cp-icon-themes", [](QPainter &p) {
             stroke(p, 4.5);
             p.drawEllipse(QPointF(32, 32), 24, 24);
             fill(p);
             // Starts at the top and runs counter-clockwise for half a turn, so the left half is
             // filled. The box matches the circle of radius 24 drawn above.
             p.drawPie(QRectF(8, 8, 48, 48), 90 * 16, 180 * 16);
         }},
        {"edit-icon", [](QPainter &p) {
             // The pencil is drawn upright round the origin and then turned, which puts its tip at
             // about (12.9, 51.1), in the lower left. Gaps of 3 units separate the end piece, the
             // shaft and the point.
             p.translate(32, 32);
             p.rotate(45);
             fill(p);
             p.drawRoundedRect(QRectF(-6, -28, 12, 8), 2, 2);
             p.drawRect(QRectF(-6, -17, 12, 30));
             p.drawPolygon(QPolygonF{QPointF(-6, 16), QPointF(6, 16), QPointF(0, 27)});
         }},
        {"finish-icon", [](QPainter &p) {
             stroke(p, 8);
             p.drawPolyline(QPolygonF{QPointF(10, 34), QPointF(25, 48), QPointF(54, 17)});
         }},
    };
}

// Runs a painter on a blank square image of the given size. The glyph is drawn afresh at each size
// rather than enlarged, so the 128 pixel version has truly sharper edges.
QImage render(const Painter &draw, int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so without this fill, random data would show round the
    // glyph.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Maps the 64 unit grid onto the image: the factor is 1 at 64 pixels and 2 at 128.
    p.scale(size / 64.0, size / 64.0);
    draw(p);
    p.end();
    return img;
}

// A plate seen from above with a fork laid across it, in a box of side `d`.
void plateAndFork(QPainter &p, QPointF centre, double d)
{
    p.save();
    // Puts the 64 unit grid's centre on `centre` and scales it to side `d`. With d = 240 the
    // factor is 3.75, so the rim, 31 units out including its pen, reaches 116.25 pixels and stays
    // inside the box.
    p.translate(centre);
    p.scale(d / 64.0, d / 64.0);
    p.translate(-32, -32);
    stroke(p, 4);
    p.drawEllipse(QPointF(32, 32), 29, 29);
    p.setPen(pen(2.5, kSoft));
    p.drawEllipse(QPointF(32, 32), 21, 21);
    // The fork is laid out round the plate's centre and tilted 30 degrees counter-clockwise. Its
    // tines end 25 units out, just short of the rim's inner edge at 27.
    p.translate(32, 32);
    p.rotate(-30);
    fill(p);
    QPainterPath fork;
    fork.addRoundedRect(QRectF(-2.75, -2, 5.5, 26), 2.75, 2.75);
    fork.addRoundedRect(QRectF(-8.5, -11, 17, 10), 4, 4);
    // Four tines 2.75 wide at steps of 4.75 leave gaps of 2 and run from -8.5 to 8.5, exactly the
    // width of the part that joins them.
    for (double x : {-8.5, -3.75, 1.0, 5.75})
        fork.addRoundedRect(QRectF(x, -25, 2.75, 17), 1.2, 1.2);
    // The handle, the joining part and the tines overlap. The default odd-even rule would leave
    // holes there, while the winding rule keeps them solid; simplified() then merges them into one
    // outline.
    fork.setFillRule(Qt::WindingFill);
    p.drawPath(fork.simplified());
    p.restore();
}

// Unlike text(), this aligns the word to the left edge of the box and spaces the letters 4 %
// wider, so the distance to the plate beside it does not depend on the width of the word.
void wordmark(QPainter &p, const QRectF &box, double px)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(int(px));
    f.setBold(true);
    f.setLetterSpacing(QFont::PercentageSpacing, 104);
    p.setFont(f);
    p.setPen(kWhite);
    p.drawText(box, Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Plovara"));
}

// Plate on the left, name on the right. The plate's box spans x from 50 to 290 and the text starts
// at 330; both are centred on y = 160.
QImage startupLogo()
{
    QImage img(1000, 320, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    plateAndFork(p, QPointF(170, 160), 240);
    wordmark(p, QRectF(330, 40, 660, 240), 134);
    return img;
}

// The stacked arrangement: the plate's box spans y from 110 to 550 and the name is centred in a
// strip from 580 to 750, on a transparent ground.
QImage builtInLogo()
{
    QImage img(800, 800, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    plateAndFork(p, QPointF(400, 330), 440);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(120);
    f.setBold(true);
    p.setFont(f);
    p.setPen(kWhite);
    p.drawText(QRectF(0, 580, 800, 170), Qt::AlignCenter, QStringLiteral("Plovara"));
    return img;
}

// The only image without transparency. It needs no initial fill, since the first gradient covers
// every pixel.
QImage builtInBackground()
{
    QImage img(1280, 800, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, 800);
    g.setColorAt(0, QColor(0x33, 0x38, 0x40));
    g.setColorAt(1, QColor(0x17, 0x19, 0x1d));
    p.fillRect(img.rect(), g);
    // A faint light over the upper middle, at most 22 of 255 in alpha. Both stops are white so
    // that only the opacity fades; beyond the radius of 700, as in the lower corners, the last
    // stop adds nothing.
    QRadialGradient glow(QPointF(640, 300), 700);
    glow.setColorAt(0, QColor(255, 255, 255, 22));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(img.rect(), glow);
    return img;
}

bool save(const QImage &img, const QString &path)
{
    // For PNG, Qt takes a low quality number as a request for stronger compression. The pixels are
    // stored without loss either way.
    if (img.save(path, "PNG", 9))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

// Renders all images into the folder named by the first argument, or into "images" under the
// current directory. The result is 0 only if every file was written.
int main(int argc, char **argv)
{
    // Must be set before QGuiApplication is constructed, which is when Qt picks its platform
    // plugin. The offscreen one lets the tool draw text without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("images");
    // Creates missing parent folders too and accepts an existing one. A failure here shows up as
    // failed saves below.
    QDir().mkpath(out);
    bool ok = true;
    for (const auto &[name, draw] : icons()) {
        // save() stands to the left of && so that it still runs after an earlier failure; the
        // other way round, the first error would skip the remaining images.
        ok = save(render(draw, 64), out + QLatin1Char('/') + name + QStringLiteral(".png")) && ok;
        ok = save(render(draw, 128), out + QLatin1Char('/') + name + QStringLiteral("@2x.png")) && ok;
    }
    // These names are fixed and, unlike the icons, each image is written at one size only.
    ok = save(startupLogo(), out + QStringLiteral("/ostrellogo.png")) && ok;
    ok = save(builtInLogo(), out + QStringLiteral("/plvlogo1.png")) && ok;
    ok = save(builtInBackground(), out + QStringLiteral("/plvbg1.png")) && ok;
    return ok ? 0 : 1;
}
