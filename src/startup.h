#pragma once

// Builds the program on the running application: the clock, the display and
// the start-up steps. Returns at once; the event loop does the rest.
void startProgram();
