#pragma once

// The dark theme of the touch control kit: light text and grey faces on a
// near-black ground, one blue accent for what is selected or filled.

#include "platform/display.h"

namespace plat::kit {

struct Theme {
    static QColor background() { return rgbF(0.11, 0.11, 0.12); }
    static QColor face() { return rgbF(0.23, 0.23, 0.25); }
    static QColor facePressed() { return rgbF(0.40, 0.40, 0.43); }
    static QColor stroke() { return rgbF(0.36, 0.36, 0.39); }
    static QColor text() { return rgbF(0.96, 0.96, 0.96); }
    static QColor textDisabled() { return rgbF(0.96, 0.96, 0.96, 0.35); }
    static QColor accent() { return rgbF(0.04, 0.52, 1.0); }
    static QColor on() { return rgbF(0.20, 0.78, 0.35); }
    static QColor track() { return rgbF(0.33, 0.33, 0.36); }
    static QColor knob() { return rgbF(1, 1, 1); }
    static QColor row() { return rgbF(0.15, 0.15, 0.16); }
    static QColor rowPressed() { return rgbF(0.05, 0.36, 0.70); }
    static QColor separator() { return rgbF(0.28, 0.28, 0.30); }
    static QColor scrollBar() { return rgbF(1, 1, 1, 0.35); }
};

// How far, in content units along either axis, a touch moves before it
// counts as a drag: a tap that wobbles less than this still acts as a tap.
constexpr double kDragThreshold = 10;

// The label size that makes a label `labelWidth` wide at `fontSize` fit into
// `width`; the size itself when it fits already.
double fittedFontSize(double fontSize, double labelWidth, double width);

} // namespace plat::kit
