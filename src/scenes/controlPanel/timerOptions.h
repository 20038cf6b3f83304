#pragma once

#include "scenes/controlPanel/optionPage.h"

// "scenes.cpTimerOptions", the timer page: how order timers and peg timers
// count, their MAX and amber values, their traffic-light colours, the finish
// and unpeg they may trigger, and whether this display ignores the timer
// text modifiers. The ticket timers read the settings on every tick, so no
// rebuild follows.
class TimerOptionsScene : public OptionPageScene
{
public:
    TimerOptionsScene();
};
