// How a run went, watched frame by frame: the distance of a MUGEN run, the
// kept time of a finished TIME ATTACK run, or that it fell or was left.
#pragma once

#include "replay/replay_file.h"

class RunOutcome {
public:
    // After every frame of the run, with the clock that frame read.
    void afterFrame(int millis);
    // As the run end keeps it: a TIME ATTACK time read from the clock.
    replay::Result result() const { return result_; }
    // As a board ranks it: a TIME ATTACK time counted in frames from GO to the
    // finish, so that no clock reading, true or written, changes it.
    replay::Result frameResult() const;
    // Counted in the calls to afterFrame from 1; 0 while it has not happened.
    int goFrame() const { return goFrame_; }
    int endedFrame() const { return endedFrame_; }

private:
    int frame_ = 0;
    int goFrame_ = 0;
    int endedFrame_ = 0;
    replay::Result result_;
};

// Frames at 60 a second as hundredths, cut down as the run's clock cuts its reading.
constexpr int centisForFrames(int frames) { return frames * 100 / 60; }
