// The per-run globals and the reset that starts a run.
#pragma once

#include "shared/clock_face.h"
#include "shared/scene_state.h"

extern float distance;          // pixels of scroll this run; metres are distance / 100
extern bool runEnded;
extern bool runFailed;
extern bool introDone;
extern bool goStarted;
extern int bannerWidth;
extern int bannerAlpha;
extern int readyHoldFrames;
extern int clockStartMillis;
extern int elapsedCentis;
extern int lightTrackVolume;    // 0..250

void runReset();
