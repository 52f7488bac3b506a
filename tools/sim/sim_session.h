// The headless player's frame driver: starts the game on the headless platform
// as the player does and plays it one frame at a time, so that the player, the
// golden replays and other tools run exactly the same frames.
#pragma once

#include <string>

#include "input_script.h"
#include "sim_options.h"

// Resets the headless platform, seeds it, starts the game and applies --start
// and --dark. Returns startUp's answer (StartRunning, StartQuitAtOnce or StartFailed).
int startSimGame(const SimOptions& options);

// One iteration of the frame loop with these keys held and the clock at the
// frame's time; the log holds only this frame's calls afterwards. False once
// the game leaves its loop.
bool playSimFrame(const SimOptions& options, int frame, const ScriptedInput& input);

// Makes `directory` the working directory (the game's records and data are found
// from there); false when it cannot be entered.
bool enterDirectory(const std::string& directory);
