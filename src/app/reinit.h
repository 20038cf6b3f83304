#pragma once

// Re-initialisation: the screens are torn down and built again after a
// change of layout, language, window mode or orders.

#include <QString>

struct ReInitRequest {
    QString callingFrom; // printed; "toggleFullScreen" also removes unlisted screens
    QString scene;       // the screen to end on; empty: the screen current at the call
    bool deleteOrders = false;
};

// Returns at once; the rebuild runs in `InitThread`, one step per poke.
// While a start-up or re-initialisation is in progress it tries again every
// 100 ms. When a step fails, the error is logged, the orders screen is shown
// and the input gate opens.
void reInit(const ReInitRequest &request = {});

// Switches between full screen and a window, then re-initialises on the
// orders screen. Refused while a start-up or re-initialisation is in progress.
void toggleFullScreen();
