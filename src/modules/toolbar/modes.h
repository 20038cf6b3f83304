#pragma once

// The rules of the toolbar's mode buttons, apart from any drawing.

#include <QString>

namespace toolBar {

enum class Mode { Edit, Finish, Peg, Recall };

struct Modes {
    bool edit = false;
    bool finish = false;
    bool peg = false;
    bool recall = false;
    friend bool operator==(const Modes &, const Modes &) = default;
};

// The presses that change the modes. EditTap and EditDoubleTap are the
// decisions of EDIT's tap gesture; Navigate is ARCHIVED, either ORDERS and
// the LIVE tile.
enum class Press { Finish, FinishFromTimer, Peg, Recall, EditTap, EditDoubleTap, Navigate };
enum class ColourBarChange { Keep, Show, Hide };
struct PressOutcome {
    Modes modes;
    bool dispatch = false; // actionOrderTicket runs with the new modes
    ColourBarChange colourBar = ColourBarChange::Keep;
};
// The rules of the mode buttons, apart from any drawing: FINISH, PEG and
// EDIT exclude one another; PEG acts only on the orders screen and only with
// pegging on; RECALL flips on any screen but dispatches only on the archive
// screen; EDIT's decisions act only on the orders screen.
PressOutcome pressMode(const Modes &modes, Press press, const QString &screen, bool peggingEnabled);

// EDIT's tap gesture counts releases: 1, 2, then back to 0.
int nextEditTapCount(int count);

} // namespace toolBar
