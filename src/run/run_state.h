// The per-run globals and the reset that starts a run.
#pragma once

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
extern int clockMinutes;
extern int clockSeconds;
extern int clockCentis;
extern int chunkCount;
extern int lightTrackVolume;    // 0..250
extern int stageNumber;         // TIME ATTACK stage 1..3; 0 until one is chosen

void runReset();
