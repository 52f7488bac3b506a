// The run's own values and the reset that starts a run.
#pragma once

#include "shared/clock_face.h"
#include "shared/scene_state.h"

struct RunState {
    float distance = 0.0f;  // pixels of scroll this run; metres are distance / 100
    bool ended = false;
    bool failed = false;
    bool introDone = false;
    bool goStarted = false;
    int bannerWidth = 0;
    int bannerAlpha = 0;
    int readyHoldFrames = 0;
    int clockStartMillis = 0;  // kept from the last run until GO
    int elapsedCentis = 0;     // kept from the last run until the first HUD frame
    int lightTrackVolume = 0;  // 0..250
};

extern RunState& run;

void runReset();
