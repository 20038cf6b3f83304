/*
 * Builds the toolbar's display items from a slot size `s` and a font size `f`, deriving the places
 * of icons and texts from those two so they shrink together with the bar. Theme colours are read
 * while an item is constructed, so an item keeps the colours it was built with. The buttons and
 * tiles come without an action, which the toolbar code attaches; the swatches get their touch
 * handler here and report to highlightColorPicker. The colour bar attaches itself to the bar held
 * in state(), so that bar has to be registered before createColourPicker runs.
 */
#include "modules/toolbar/items.h"

#include "globals.h"
#include "modules/flib.h"
#include "modules/language.h"
#include "modules/themes.h"
#include "modules/toolbar/state.h"
#include "modules/toolbar/toolbar.h"
#include "platform/files.h"

#include <algorithm>

namespace toolBar {

namespace {

constexpr double kCornerRadius = 4;

// Anchors the text by its middle, so callers give the centre point and need not know how wide a
// translated label turns out.
plat::TextItem *centredText(const QString &text, double size, const QColor &colour, QPointF centre,
                            QGraphicsItem *parent, bool bold = false)
{
    auto *t = new plat::TextItem(text, size, parent);
    t->setBold(bold);
    t->setColor(colour);
    plat::placeAnchored(t, centre, QPointF(0.5, 0.5));
    return t;
}

} // namespace

// The kit button gets an empty text because icon and label are items of their own. Both fills are
// the same colour, which leaves the opacity set by showMode as the sign of a pressed mode.
ToolbarButton::ToolbarButton(const QString &slotName, const QString &label, const QString &iconFile, double s,
                             double f, QGraphicsItem *parent)
    : plat::kit::Button(QString(), s - 1, s - 1,
                        plat::kit::ButtonLook{.fill = themes::themeColour(2),
                                              .fillOver = themes::themeColour(2),
                                              .stroke = Qt::transparent,
                                              .strokeOver = Qt::transparent,
                                              .strokeWidth = 0,
                                              .cornerRadius = kCornerRadius},
                        parent),
      name(slotName)
{
    setId(slotName);
    plat::setObjectName(this, slotName + QStringLiteral(" Button"));
    // Has to come before the next line, where a local number named `face` hides the method.
    bg = face();
    const double face = s - 1;
    // With s = 40 and f = 7 the icon is 26 wide and centred at y = 14.25, and the label is centred
    // at y = 32 on a face of 39. The lower limit of 1 keeps the icon's size positive when the font
    // is large for the slot.
    const double side = std::max(1.0, s - 2 * f);
    img = new plat::ImageItem(plat::pathFor(QStringLiteral("images/") + iconFile, plat::Dir::Resources), side, side,
                              this);
    img->setTint(themes::themeColour(3));
    plat::placeAnchored(img, QPointF(face / 2, face / 2 - 0.75 * f), QPointF(0.5, 0.5));
    txt = centredText(label, f, themes::themeColour(3), QPointF(face / 2, face - f), this);
}

void ToolbarButton::showMode(bool pressed)
{
    // Only the face fades; the icon and the label are children of the button, not of the face, and
    // stay fully drawn.
    bg->setOpacity(pressed ? 0.5 : 1);
}

LiveTile::LiveTile(double s, double f, bool withPegCount, QGraphicsItem *parent)
    : plat::kit::Button(QString(), s - 1, s - 1,
                        plat::kit::ButtonLook{.fill = themes::themeColour(3),
                                              .fillOver = themes::themeColour(3),
                                              .stroke = Qt::transparent,
                                              .strokeOver = Qt::transparent,
                                              .strokeWidth = 0,
                                              .cornerRadius = kCornerRadius},
                        parent)
{
    plat::setObjectName(this, QStringLiteral("LIVE Tile"));
    bg = face();
    // The texts are stacked from the top edge in multiples of the font size. For s = 40 and f = 7
    // the centres lie at y = 5.05 (label), 13.3 (count), 22.75 (peg label) and 31.5 (peg count).
    const double c = (s - 1) / 2;
    const QColor red = plat::rgbF(1, 0, 0);
    liveLabelTxt = centredText(language::text(12), f, themes::themeColour(2), QPointF(c, c - 0.55 * (s - 1) + f), this);
    const double liveY = c - (s - 1) / 2 + 1.9 * f;
    liveStatTxt = centredText(QStringLiteral("0"), 2 * f, red, QPointF(c, liveY), this, true);
    // The two peg texts stay null here, so code that uses them must check first.
    if (!withPegCount)
        return;
    const double pegLabelY = liveY + 1.35 * f;
    pegLabelTxt = centredText(language::text(13), f, themes::themeColour(2), QPointF(c, pegLabelY), this);
    pegStatTxt = centredText(QStringLiteral("0"), 2 * f, red, QPointF(c, pegLabelY + 1.25 * f), this, true);
}

ArchiveTile::ArchiveTile(double s, double f, QGraphicsItem *parent) : plat::Group(parent)
{
    plat::setObjectName(this, QStringLiteral("Archive Tile"));
    // Drawn around its own origin, unlike the buttons, whose origin is a corner; the tile is
    // therefore positioned by its centre.
    bg = new plat::RectItem(-s / 2, -s / 2, s, s, this);
    bg->setFill(plat::rgbF(0.25, 0.25, 0.25));
    bg->setStroke(plat::rgbF(0.5, 0.5, 0.5), 1);
    amberStatText = centredText(QStringLiteral("0"), 2 * f, plat::rgbF(1, 0.75, 0), QPointF(0, 0), this, true);
    greenStatText = centredText(QStringLiteral("0"), 2 * f, plat::rgbF(0, 1, 0), QPointF(0, -1.9 * f), this, true);
    redStatText = centredText(QStringLiteral("0"), 2 * f, plat::rgbF(1, 0, 0), QPointF(0, 1.9 * f), this, true);
}

ColourBar::ColourBar(QGraphicsItem *parent) : plat::Group(parent)
{
    plat::setObjectName(this, QStringLiteral("Highlight Colour Bar"));
}

NavBar::NavBar(QGraphicsItem *parent) : plat::Group(parent)
{
    plat::setObjectName(this, QStringLiteral("navBar"));
}

ColourBar *createColourPicker(const ColourPickerParams &p)
{
    NavBar *nav = state().navBar;
    auto *bar = new ColourBar(nav);
    bar->frame = new plat::RectItem(p.x, p.y, p.width, p.height, bar);
    bar->frame->setFill(QColor(Qt::white));
    bar->frame->setStroke(Qt::black, 1);
    // The swatches follow the longer side of the frame; a square frame counts as a column.
    const bool alongX = p.width > p.height;
    int id = 0;
    for (const QString &colour : G.highlightColours) {
        const double along = id * p.buttonSize;
        // Raised before the handler captures it, so ids start at 1 while offsets start at 0: with
        // size 20 and margin 3, the third swatch has id 3 and begins 43 from the frame's edge.
        ++id;
        const double x = p.x + p.margin + (alongX ? along : 0);
        const double y = p.y + p.margin + (alongX ? 0 : along);
        auto *swatch = new plat::RectItem(x, y, p.buttonSize, p.buttonSize, bar);
        const std::optional<Rgb> rgb = fLib::convertHexToRGB(colour);
        // A colour that can't be converted still gets a swatch, in white, so the ids keep matching
        // the positions in the list.
        swatch->setFill(rgb ? rgb->color() : QColor(Qt::white));
        swatch->setStroke(Qt::black, 1);
        plat::setObjectName(swatch, QStringLiteral("Highlight Swatch ") + colour);
        swatch->onTouch = [id](const plat::TouchEvent &e) {
            // The swatches take their touches while input is blocked too.
            if (e.phase == plat::TouchEvent::Phase::Ended)
                highlightColorPicker(id);
            return true;
        };
        bar->swatches.push_back({swatch, id, colour});
    }
    bar->hide();
    // changeColourBar and highlightColorPicker find the colour bar through this pointer.
    if (nav)
        nav->highlightBar = bar;
    return bar;
}

} // namespace toolBar
