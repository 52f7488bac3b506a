// The game itself, a frame at a time: what the program, the headless player,
// the solver, the server and the benchmarks all run.
#pragma once

#include "shared/frame_input.h"

// The game as the program starts it: the title, the save file read, the random seed taken.
void gameInit();

// One frame of the game, given everything the platform told it this frame:
// counts the held keys, runs the scene and draws it into the back buffer. False
// when Escape ends the program, before anything is drawn. The caller reads the
// input, records and saves, and presents; tools step copies of the game with it.
bool stepGame(const FrameInput& input);
