// How a run went, watched frame by frame: the distance of a MUGEN run, the
// kept time of a finished TIME ATTACK run, or that it fell or was left.
#pragma once

#include "replay/replay_file.h"

class RunOutcome {
public:
    // After every frame of the run, with the clock that frame read.
    void afterFrame(int millis);
    replay::Result result() const { return result_; }

private:
    bool ended_ = false;
    replay::Result result_;
};
