#include "modules/colorPicker.h"

#include "modules/logging.h"
#include "platform/anim.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/kit/button.h"
#include "platform/kit/theme.h"
#include "platform/stage.h"

#include <QPointer>

#include <array>
#include <cmath>
#include <memory>

// The one chooser while it is showing. Its display objects belong to the
// overlay layer; the parts of the card are owned by the card group and are
// used only while `card` is alive.
struct Globals::ColorPickerState {
    enum class Phase { Opening, Open, Closing };
    Phase phase = Phase::Opening;
    colorPicker::OnClose onClose;
    colorPicker::Rgba current; // what the preview shows and what closing reports
    Rgb hue{1, 0, 0};          // the colour at the square's right edge
    double side = 0;           // the side of the square, S
    QPointF home;              // the card group's origin when it is in place
    double below = 0;          // the card group's origin below the screen
    QPointer<plat::ImageItem> backdrop;
    QPointer<plat::Group> card;
    plat::RectItem *square = nullptr;
    plat::CircleItem *marker = nullptr;
    plat::RectItem *indicator = nullptr;
    plat::CircleItem *preview = nullptr;
    QPointF backdropTouchStart;
    plat::AnimId backdropFade = 0;
    plat::AnimId cardSlide = 0;
    // Lands the opening, later removes the chooser. An animation can be
    // stopped by a change of screen; this timer cannot, so the chooser never
    // stays half-way or lingers over the screen taking every touch.
    plat::TimerId settle = 0;
};

namespace colorPicker {

namespace {

using State = Globals::ColorPickerState;
using Phase = plat::TouchEvent::Phase;

const QString kModule = QStringLiteral("COLORPICKER");

constexpr int kFadeMs = 200;
// Above the overlay screens and the on-screen keyboard, below the dialogs.
constexpr double kPickerZ = 95;
// How far the backdrop's screen picture is blurred, in content units, and
// the finest capture it is made from, in pixels per content unit: a blurred
// picture loses nothing by a coarse capture, and the blur is quicker.
constexpr double kBlurRadius = 3;
constexpr double kCapturePixelsPerUnit = 1;

plat::AnimProps fadeTo(double alpha, std::optional<double> y = {})
{
    plat::AnimProps p;
    p.alpha = alpha;
    p.y = y;
    return p;
}

QColor grey(double level, double alpha = 1)
{
    return plat::rgbF(level, level, level, alpha);
}

// The square's left edge and its top edge, which lie equally far from the
// card group's origin.
double squareEdge(const State &s)
{
    return -s.side / 2;
}

double barCentreX(const State &s)
{
    return 0.65 * s.side;
}

// The indicator's centre at `distance` below the bar's top, kept so that the
// whole indicator stays on the bar.
void placeIndicator(State &s, double distance)
{
    const double half = 0.03 * s.side / 2;
    const double y = qBound(half, distance, s.side - half) + squareEdge(s);
    s.indicator->setRect(QRectF(barCentreX(s) - 0.08 * s.side, y - half, 0.16 * s.side, 2 * half));
}

void setHue(State &s, const Rgb &hue)
{
    s.hue = hue;
    s.square->setFill(plat::linearGradient(s.square->rect(), Qt::white, hue.color(), Qt::Horizontal));
}

void placeMarker(State &s, QPointF at)
{
    const double r = s.side / 30;
    s.marker->setRect(QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r));
}

void showCurrent(State &s)
{
    s.preview->setBrush(plat::rgbF(s.current.r, s.current.g, s.current.b, s.current.a));
}

// The colour under the marker in the current hue becomes the current colour.
void pickAtMarker(State &s)
{
    const QPointF at = s.marker->rect().center();
    const double sat = (at.x() - squareEdge(s)) / s.side;
    const double val = 1 - (at.y() - squareEdge(s)) / s.side;
    const Rgb c = colourAt(sat, val, s.hue);
    s.current.r = c.r;
    s.current.g = c.g;
    s.current.b = c.b;
    showCurrent(s);
}

void placeMarks(State &s, const Rgb &c)
{
    const Marks m = marksFor(c);
    setHue(s, hueColour(m.hue));
    placeIndicator(s, m.hue * s.side);
    placeMarker(s, QPointF(squareEdge(s) + m.s * s.side, squareEdge(s) + (1 - m.v) * s.side));
}

// The chooser shown now, when `weak` still is it and its card is alive.
std::shared_ptr<State> live(const std::weak_ptr<State> &weak)
{
    std::shared_ptr<State> s = weak.lock();
    if (!s || s != G.colorPicker || !s->card)
        return nullptr;
    return s;
}

// A touch handler of the chooser may be running (a close handler that opens
// another chooser): the objects disappear now and are deleted once the touch
// has returned.
void retire(QGraphicsObject *item)
{
    if (!item)
        return;
    item->setVisible(false);
    item->deleteLater();
}

void remove(State &s)
{
    plat::clock().cancel(s.settle);
    s.settle = 0;
    retire(s.backdrop.data());
    retire(s.card.data());
}

// The chooser closes: the handler is told at once, the fade runs after it.
void close(const std::shared_ptr<State> &s)
{
    if (s->phase == State::Phase::Closing)
        return;
    s->phase = State::Phase::Closing;
    plat::clock().cancel(s->settle);
    plat::anim::cancel(s->backdropFade);
    plat::anim::cancel(s->cardSlide);
    if (const OnClose handler = s->onClose)
        handler(s->current);
    // The handler may have opened another chooser, which took this one's place.
    if (s != G.colorPicker)
        return;

    plat::AnimOptions fade;
    fade.time = kFadeMs;
    fade.easing = plat::Easing::InQuad;
    if (s->backdrop)
        s->backdropFade = plat::anim::to(s->backdrop, fadeTo(0), fade);
    if (s->card)
        s->cardSlide = plat::anim::to(s->card, fadeTo(0, s->below), fade);
    const std::weak_ptr<State> weak = s;
    s->settle = plat::clock().once(kFadeMs, [weak](plat::TimerId) {
        const std::shared_ptr<State> now = weak.lock();
        if (!now || now != G.colorPicker)
            return;
        now->settle = 0;
        remove(*now);
        G.colorPicker.reset();
    });
}

QPointF inCard(const State &s, const plat::TouchEvent &e)
{
    return s.card->mapFromScene(e.pos);
}

bool touchSquare(const std::weak_ptr<State> &weak, const plat::TouchEvent &e)
{
    const std::shared_ptr<State> s = live(weak);
    if (!s || s->phase == State::Phase::Closing)
        return true;
    if (e.phase == Phase::Began || e.phase == Phase::Moved) {
        const double lo = squareEdge(*s);
        const double hi = lo + s->side;
        const QPointF p = inCard(*s, e);
        placeMarker(*s, QPointF(qBound(lo, p.x(), hi), qBound(lo, p.y(), hi)));
    }
    pickAtMarker(*s);
    return true;
}

bool touchBar(const std::weak_ptr<State> &weak, const plat::TouchEvent &e)
{
    const std::shared_ptr<State> s = live(weak);
    if (!s || s->phase == State::Phase::Closing)
        return true;
    if (e.phase == Phase::Cancelled)
        return true;
    const double distance = qBound(0.0, inCard(*s, e).y() - squareEdge(*s), s->side);
    placeIndicator(*s, distance);
    if (e.phase == Phase::Ended)
        return true;
    // At the bar's bottom edge itself the hue stays as it was.
    if (distance < s->side)
        setHue(*s, hueColour(distance / s->side));
    pickAtMarker(*s);
    return true;
}

bool touchBackdrop(const std::weak_ptr<State> &weak, const plat::TouchEvent &e)
{
    const std::shared_ptr<State> s = live(weak);
    if (!s || s->phase == State::Phase::Closing)
        return true;
    if (e.phase == Phase::Began)
        s->backdropTouchStart = e.pos;
    const QPointF moved = e.pos - s->backdropTouchStart;
    const bool tap = std::abs(moved.x()) < plat::kit::kDragThreshold && std::abs(moved.y()) < plat::kit::kDragThreshold;
    if (e.phase == Phase::Ended && tap)
        close(s);
    return true;
}

// The darkened, blurred picture of the screen as it is now, fully transparent.
plat::ImageItem *makeBackdrop()
{
    plat::Stage &stage = plat::stage();
    const QRectF vis = stage.visibleBounds();
    const QImage shot = stage.capture(kCapturePixelsPerUnit);
    const double pixelsPerUnit = shot.width() / vis.width();
    auto *backdrop = new plat::ImageItem(plat::blurImage(shot, kBlurRadius * pixelsPerUnit), vis.width(),
                                         vis.height(), stage.overlayLayer());
    backdrop->setTint(grey(0.4));
    backdrop->setPos(vis.topLeft());
    backdrop->setZValue(kPickerZ);
    backdrop->setOpacity(0);
    plat::setObjectName(backdrop, QStringLiteral("Colour Picker Backdrop"));
    return backdrop;
}

void buildCard(State &s, const std::weak_ptr<State> &weak)
{
    const double S = s.side;
    auto *card = new plat::Group(plat::stage().overlayLayer());
    card->setZValue(kPickerZ + 1);
    card->setPos(s.home.x(), s.below);
    card->setOpacity(0);
    plat::setObjectName(card, QStringLiteral("Colour Picker"));
    s.card = card;

    auto *face = new plat::RectItem(0.075 * S - 0.875 * S, 0.075 * S - 0.825 * S, 1.75 * S, 1.65 * S, card);
    face->setCornerRadius(S / 5);
    face->setFill(grey(0.85));
    face->setStroke(grey(0, 0.6), 0.04 * S);
    face->onTouch = [](const plat::TouchEvent &) { return true; };
    plat::setObjectName(face, QStringLiteral("Colour Picker Card"));

    const QRectF squareRect(-S / 2, -S / 2, S, S);
    s.square = new plat::RectItem(squareRect.x(), squareRect.y(), S, S, card);
    s.square->onTouch = [weak](const plat::TouchEvent &e) { return touchSquare(weak, e); };
    plat::setObjectName(s.square, QStringLiteral("Colour Picker Square"));
    auto *shading = new plat::RectItem(squareRect.x(), squareRect.y(), S, S, card);
    shading->setFill(plat::linearGradient(squareRect, Qt::white, Qt::black, Qt::Vertical));
    shading->setMultiply(true);

    s.marker = new plat::CircleItem(QPointF(), S / 30, card);
    s.marker->setBrush(Qt::NoBrush);
    s.marker->setPen(QPen(grey(0.85), S / 80));
    plat::setObjectName(s.marker, QStringLiteral("Colour Picker Marker"));

    const QRectF barRect(barCentreX(s) - 0.075 * S, -S / 2, 0.15 * S, S);
    auto *bar = new plat::Group(card);
    bar->setClip(barRect);
    bar->onTouch = [weak](const plat::TouchEvent &e) { return touchBar(weak, e); };
    plat::setObjectName(bar, QStringLiteral("Colour Picker Hue Bar"));
    for (int i = 1; i <= 6; ++i) {
        const QRectF band(barRect.x(), barRect.y() + (i - 1) * S / 6, barRect.width(), S / 6);
        auto *item = new plat::RectItem(band.x(), band.y(), band.width(), band.height(), bar);
        item->setFill(plat::linearGradient(band, hueColour((i - 1) / 6.0).color(), hueColour(i / 6.0).color()));
    }

    s.indicator = new plat::RectItem(0, 0, 0, 0, card);
    s.indicator->setFill(plat::rgbF(1, 1, 1, 0.5));
    s.indicator->setStroke(Qt::white, S / 80);
    plat::setObjectName(s.indicator, QStringLiteral("Colour Picker Hue Indicator"));

    plat::kit::ButtonLook look;
    look.fill = grey(0.25);
    look.fillOver = grey(0.4);
    look.stroke = Qt::black;
    look.strokeOver = Qt::black;
    look.strokeWidth = 1;
    look.cornerRadius = 0;
    look.label = Qt::white;
    look.labelOver = Qt::white;
    look.fontSize = 10;
    auto *button = new plat::kit::Button(QStringLiteral("Save & Close"), 0.5 * S, 0.15 * S, look, card);
    button->setPos(-0.25 * S, 0.65 * S - 0.075 * S);
    button->setId(QStringLiteral("SAVE"));
    plat::setObjectName(button, QStringLiteral("Colour Picker Save & Close"));
    button->onEvent = [weak](const plat::kit::ButtonEvent &e) {
        if (e.phase != Phase::Ended)
            return;
        if (const std::shared_ptr<State> now = live(weak))
            close(now);
    };

    s.preview = new plat::CircleItem(QPointF(barCentreX(s), 0.65 * S), S / 12, card);
    plat::setObjectName(s.preview, QStringLiteral("Colour Picker Preview"));
}

} // namespace

void show(OnClose onClose, std::optional<double> r, std::optional<double> g, std::optional<double> b,
          std::optional<double> a)
{
    logging::enterFunction(QStringLiteral("show"), kModule);
    if (G.colorPicker) {
        lprint(logging::tag(kModule, QStringLiteral("show")),
               QStringLiteral("WARNING: a colour picker was open; it is replaced"));
        remove(*G.colorPicker);
        G.colorPicker.reset();
    }
    auto s = std::make_shared<State>();
    s->onClose = std::move(onClose);
    auto part = [](const std::optional<double> &v, double fallback) { return qBound(0.0, v.value_or(fallback), 1.0); };
    s->current = Rgba{part(r, 1), part(g, 0), part(b, 0), part(a, 1)};

    const QSizeF content = plat::stage().contentSize();
    const QRectF vis = plat::stage().visibleBounds();
    s->side = 0.4 * qMin(content.width(), content.height());
    const QPointF centre = vis.center();
    s->home = centre - QPointF(0.075 * s->side, 0.075 * s->side);
    s->below = centre.y() + vis.height();

    s->backdrop = makeBackdrop();
    const std::weak_ptr<State> weak = s;
    s->backdrop->onTouch = [weak](const plat::TouchEvent &e) { return touchBackdrop(weak, e); };
    buildCard(*s, weak);
    placeMarks(*s, s->current.rgb());
    showCurrent(*s);
    G.colorPicker = s;

    plat::AnimOptions fade;
    fade.time = kFadeMs;
    fade.easing = plat::Easing::OutQuad;
    s->backdropFade = plat::anim::to(s->backdrop, fadeTo(1), fade);
    s->cardSlide = plat::anim::to(s->card, fadeTo(1, s->home.y()), fade);
    s->settle = plat::clock().once(kFadeMs, [weak](plat::TimerId) {
        const std::shared_ptr<State> now = live(weak);
        if (!now || now->phase != State::Phase::Opening)
            return;
        now->settle = 0;
        now->phase = State::Phase::Open;
        if (now->backdrop)
            now->backdrop->setOpacity(1);
        now->card->setPos(now->home);
        now->card->setOpacity(1);
    });
    logging::exitFunction(QStringLiteral("show"), kModule);
}

bool isShowing()
{
    return G.colorPicker != nullptr;
}

std::optional<Rgba> currentColour()
{
    if (!G.colorPicker)
        return std::nullopt;
    return G.colorPicker->current;
}

} // namespace colorPicker
