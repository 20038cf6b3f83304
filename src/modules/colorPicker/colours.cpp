#include "modules/colorPicker.h"

#include <QtGlobal>

#include <array>
#include <cmath>

namespace colorPicker {

namespace {

// The hue bar from top to bottom.
constexpr std::array<Rgb, 7> kHueStops{{
    {1, 0, 0}, // red
    {1, 0, 1}, // magenta
    {0, 0, 1}, // blue
    {0, 1, 1}, // cyan
    {0, 1, 0}, // green
    {1, 1, 0}, // yellow
    {1, 0, 0}, // red
}};

// A channel this close to 1 counts as 1.
constexpr double kNearOne = 0.001;

bool nearOne(double v)
{
    return std::abs(v - 1) < kNearOne;
}

} // namespace

Rgb hueColour(double p)
{
    const double six = 6 * qBound(0.0, p, 1.0);
    const int k = qBound(0, int(std::floor(six)), 5);
    const double t = six - k;
    const Rgb &a = kHueStops[size_t(k)];
    const Rgb &b = kHueStops[size_t(k + 1)];
    return Rgb{(1 - t) * a.r + t * b.r, (1 - t) * a.g + t * b.g, (1 - t) * a.b + t * b.b};
}

Rgb colourAt(double s, double v, const Rgb &hue)
{
    s = qBound(0.0, s, 1.0);
    v = qBound(0.0, v, 1.0);
    auto part = [&](double h) { return v * ((1 - s) + s * h); };
    return Rgb{part(hue.r), part(hue.g), part(hue.b)};
}

Marks marksFor(const Rgb &given)
{
    const Rgb c{qBound(0.0, given.r, 1.0), qBound(0.0, given.g, 1.0), qBound(0.0, given.b, 1.0)};
    if (c.r == c.g && c.g == c.b)
        return Marks{0, 0, c.r};

    // On a tie the first channel in the order red, green, blue counts as the
    // largest and as the smallest; the third is the middle one.
    const std::array<double, 3> ch{c.r, c.g, c.b};
    int largest = 0;
    int smallest = 0;
    for (int i = 1; i < 3; ++i) {
        if (ch[size_t(i)] > ch[size_t(largest)])
            largest = i;
        if (ch[size_t(i)] < ch[size_t(smallest)])
            smallest = i;
    }
    const int middle = 3 - largest - smallest;
    const double hi = ch[size_t(largest)];
    const double lo = ch[size_t(smallest)];

    std::array<double, 3> n{};
    n[size_t(largest)] = 1;
    n[size_t(smallest)] = 0;
    n[size_t(middle)] = (ch[size_t(middle)] - lo) / (hi - lo);
    const double red = n[0], green = n[1], blue = n[2];

    double p;
    if (nearOne(red))
        p = green > 0 ? (6 - green) / 6 : blue / 6;
    else if (nearOne(green))
        p = blue > 0 ? (4 - blue) / 6 : (4 + red) / 6;
    else if (red > 0)
        p = (2 - red) / 6;
    else
        p = (2 + green) / 6;
    return Marks{p, (hi - lo) / hi, hi};
}

} // namespace colorPicker
