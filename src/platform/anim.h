#pragma once

// Animation of display-object properties over a time, on the one clock.
//
//   plat::anim::to(card, {.y = 240, .alpha = 1}, {.time = 200, .easing = plat::Easing::InOutQuad,
//                                                 .onComplete = [] { ... }});
//
// Values move on every frame event and land exactly on their targets when the
// time is up, then onComplete runs once. The starting values are read when the
// animation starts moving (after its delay). A target that is destroyed while
// it is animated ends its animations silently; nothing touches it again.

#include <QColor>
#include <QtGlobal>

#include <functional>
#include <optional>

class QGraphicsItem;

namespace plat {

enum class Easing { Linear, InQuad, OutQuad, InOutQuad };

// The eased fraction at `t` (0..1; values outside are clamped).
double ease(Easing e, double t);

// The properties to move and their end values; unset ones stay as they are.
// width and height apply to rectangles and images, fill to rectangles.
struct AnimProps {
    std::optional<double> x, y, alpha, scale, width, height;
    std::optional<QColor> fill;
};

struct AnimOptions {
    int time = 500; // milliseconds; 0 or less sets the end values at once
    int delay = 0;  // milliseconds before the values start to move
    Easing easing = Easing::Linear;
    // Runs once when the animation has ended by itself, never after cancel()
    // or after its target was destroyed. It may start or cancel animations.
    std::function<void()> onComplete;
};

using AnimId = quint64;

namespace anim {

// Starts an animation of `item` and returns its id (never 0, never reused).
// The item must be a QGraphicsObject or one of the display objects; any other
// item is refused with a warning and 0 is returned.
AnimId to(QGraphicsItem *item, const AnimProps &props, const AnimOptions &options = {});

// Stops an animation where it is; its onComplete does not run. Unknown and
// finished ids are ignored.
void cancel(AnimId id);
// Stops every running animation, whatever it belongs to (a change of screen).
void cancelAll();

bool isRunning(AnimId id);
int running();

} // namespace anim
} // namespace plat
