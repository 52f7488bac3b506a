// --replay: a recorded run stands for the options that would play it.
#pragma once

#include <functional>
#include <string>

#include "input_script.h"
#include "replay/replay_file.h"
#include "sim_options.h"

// Loads options.replayPath and sets the seed, the start, the variant, the clock
// and the frame count from it; its keys go to input. On a problem, error is one line.
bool loadSimReplay(SimOptions& options, replay::ReplayFile& file, InputScript& input, int& frames, std::string& error);

// The same for a replay already read: what loadSimReplay sets, from file.
void useReplay(const replay::ReplayFile& file, SimOptions& options, InputScript& input, int& frames);

struct PlayedReplay {
    bool started = false;  // false: the platform could not start and nothing was played
    int frames = 0;        // the frames that ran
    replay::Result result;
    replay::Result frameResult;  // as a board ranks it (RunOutcome::frameResult)
    int goFrame = 0;             // the replay's frame of GO; 0: never reached
    int endedFrame = 0;          // the frame the run ended in; 0: it never did
    int leftFrame = 0;           // the frame the run left for the title in; 0: it did not
    std::string lie;             // it left before the end line's frame (endLineLie)
};

// Plays a replay from the game's start to its end line on the headless
// platform, logic only, as `--replay FILE --verify --no-draw` does, and says
// how the run went. One at a time: the game lives in this process's globals.
// The working directory's save.ini is read and written as the player's is.
// afterFrame, when given, is called after each frame with its number; false stops the play there.
PlayedReplay playReplay(const replay::ReplayFile& file, const std::function<bool(int frame)>& afterFrame = {});
