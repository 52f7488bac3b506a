// Program entry: start-up, the frame loop and shutdown.
#pragma once

// Runs the whole program; windowed is the argument of setWindowed.
// Returns 0 after a normal shutdown, -1 when the platform cannot start.
int programMain(int windowed);

void gameInit();
