// A time in centiseconds as the HUD and the records panel show it.
#pragma once

struct ClockFace {
    int minutes = 0;
    int seconds = 0;
    int centis = 0;
};

// The records panel and the HUD write the same face.
extern ClockFace& clockFace;

void splitClock(int centis);
