// --replay: a recorded run stands for the options that would play it.
#pragma once

#include <string>

#include "input_script.h"
#include "replay/replay_file.h"
#include "sim_options.h"

// Loads options.replayPath and sets the seed, the start, the variant, the clock
// and the frame count from it; its keys go to input. On a problem, error is one line.
bool loadSimReplay(SimOptions& options, replay::ReplayFile& file, InputScript& input, int& frames, std::string& error);
