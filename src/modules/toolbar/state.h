#pragma once

// The toolbar's state in G.

#include "globals.h"
#include "modules/toolbar/items.h"
#include "modules/toolbar/modes.h"
#include "platform/clock.h"

#include <QPointer>
#include <QString>

// The modes are made anew with every bar; the summary toggle lives as long
// as the process.
struct Globals::ToolbarState {
    toolBar::Modes modes;
    bool summaryToggle = false;
    int editTouchCount = 0;
    plat::TimerId editTapTimer = 0;
    QString editTapScreen; // the screen of the gesture's first release
    QPointer<toolBar::NavBar> navBar;
};

namespace toolBar {

// The toolbar's state, made on first use.
Globals::ToolbarState &state();

} // namespace toolBar
