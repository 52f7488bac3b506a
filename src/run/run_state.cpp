/*
 * Start values of a run: not ended, GO not given, banner and clock at zero.
 */
#include "run/run_state.h"

float distance = 0.0f;
bool runEnded = false;
bool runFailed = false;
bool introDone = false;
bool goStarted = false;
int bannerWidth = 0;
int bannerAlpha = 0;
int readyHoldFrames = 0;
int clockStartMillis = 0;
int elapsedCentis = 0;
int lightTrackVolume = 0;
