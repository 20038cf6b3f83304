#pragma once

#include "scenes/controlPanel/optionPage.h"

// "scenes.cpSoundsMenu", the sound page: the new-order sound and the
// max-time alert sound, each chosen on a stepper that plays its choice, the
// volume and how many sounds may play at once. The sounds read the settings
// each time they play.
class SoundsMenuScene : public OptionPageScene
{
public:
    SoundsMenuScene();
};
