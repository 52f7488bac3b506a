// Program entry: start-up, the frame loop and shutdown.
#pragma once

#include "game/game_step.h"
#include "shared/frame_input.h"

// Runs the whole program; windowed is the argument of setWindowed.
// Returns 0 after a normal shutdown, -1 when the platform cannot start.
// settings.ini's full_screen choice wins over windowed unless that came from the command line.
int programMain(int windowed, bool windowedFromCommandLine = false);

// The program in pieces, so that the headless player runs the same code path.
constexpr int StartFailed = -1;     // the platform or its back buffer could not be set up
constexpr int StartRunning = 0;     // enter the frame loop
constexpr int StartQuitAtOnce = 1;  // the platform asked to quit before the first frame

int startUp(int windowed);  // configure and start the platform, then gameInit
bool runOneFrame();         // one iteration of the frame loop; false: leave the loop

// Whose run a frame plays: a watched replay's run is not the player's, so it is
// neither recorded again nor allowed to write its records into save.ini.
enum class RunOwner { Player, Replay };
// The game's own frame, after the pause has had its say; false: leave the loop.
bool playGameFrame(RunOwner owner);
// Reads settings.ini, then startUp; its full_screen choice yields to the command line's.
int startWithPlayerSettings(int windowed, bool windowedFromCommandLine);
void shutDown();  // write the save file and stop the platform
