#pragma once

// The colour picker: a modal chooser over a darkened, blurred picture of the
// screen. A square of saturation (left to right) and value (top to bottom)
// for one hue, a hue bar beside it, a round preview of the colour and
// "Save & Close". There is no cancel: closing always reports the colour the
// preview shows.
//
//   colorPicker::show([](const colorPicker::Rgba &c) {
//       store(fLib::convertRGBToHex(c.rgb()));
//   });

#include "globals.h"

#include <functional>
#include <optional>

namespace colorPicker {

// A colour as fractions from 0 to 1.
struct Rgba {
    double r = 1;
    double g = 0;
    double b = 0;
    double a = 1;
    Rgb rgb() const { return Rgb{r, g, b}; }
    bool operator==(const Rgba &) const = default;
};

// Called once per opening, inside the touch that closes the chooser, with
// the colour the preview shows (the starting colour when nothing was
// touched; alpha is always the starting alpha). The screen that opened the
// chooser may have gone by then: guard what the handler holds.
using OnClose = std::function<void(const Rgba &)>;

// Opens the chooser on the starting colour; each part not given takes opaque
// red's (1, 0, 0, 1). Returns at once, while the chooser is still open. A
// chooser already open is removed first without reporting.
void show(OnClose onClose = {}, std::optional<double> r = {}, std::optional<double> g = {},
          std::optional<double> b = {}, std::optional<double> a = {});

// True from show until the chooser has closed and its display objects are
// gone.
bool isShowing();
// The colour the preview shows while a chooser is showing.
std::optional<Rgba> currentColour();

// -- the colour rules, without a screen --

// The fully saturated, fully bright colour at hue position p (0 at the top
// of the bar, 1 at its bottom): red, magenta, blue, cyan, green, yellow and
// red again, in six equal segments.
Rgb hueColour(double p);
// The colour at saturation s and value v (both clamped to 0..1) of a hue:
// white at (0, 1), the hue at (1, 1), black at v = 0.
Rgb colourAt(double s, double v, const Rgb &hue);

// Where a colour lies on the chooser: its hue position, saturation and value.
struct Marks {
    double hue = 0;
    double s = 0;
    double v = 0;
    bool operator==(const Marks &) const = default;
};
// Channels are clamped to 0..1 first. A grey lies on hue 0 (red) with
// saturation 0.
Marks marksFor(const Rgb &c);

} // namespace colorPicker
