#pragma once

#include "shared/frame_input.h"

void runEndFrame(const FrameInput& input);  // coasting, the result overlay, the records and the way back to the title

// The time a finished TIME ATTACK run keeps as its record, in the first frame
// of its end, which its result shows from then on. Kept beside the GameState,
// not in it, as it has been since the result first showed it: the recorded
// digests predate it. The run reset forgets it.
struct RunResult {
    bool timeKept = false;
    int keptCentis = 0;
};
RunResult& runResult();

// " TIME : 0:45:80" and the like: minutes, seconds and centiseconds.
void formatCentis(char* out, int size, int centis);
