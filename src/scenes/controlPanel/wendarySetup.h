#pragma once

#include "scenes/controlPanel/optionPage.h"

// "scenes.wendarySetup", the collection display page: the feed on or off,
// the display's address and port, the locale its announcements use and,
// once a sync has read status keys, one switch per status key that keeps
// the orders of that key off the display. The switches are those of the
// status keys known when the page is built; every sync ends with a rebuild,
// so the next visit after one shows its keys.
class WendarySetupScene : public OptionPageScene
{
public:
    WendarySetupScene();
};
