#pragma once

// The screens follow the window's size. Whatever changes it (the window
// manager's answer to full screen, F11, a monitor change, a resize of the
// normal window), once the new size has held for 250 ms and differs from the
// size the screens were last laid out for, a re-initialisation lays them out
// again on the screen that is showing, keeping every order. A change made
// during a start-up or re-initialisation waits for its end and is then laid
// out by one request.

#include <QSize>

// Has the stage report every change of the window's size. Called by init.
void watchWindowSize();

// The screens have just been laid out for the window's current size: the
// geometry was computed by a start-up or a re-initialisation.
void windowLaidOut();

// A change of the window's size, as the stage reports it.
void windowSizeChanged(QSize size);
