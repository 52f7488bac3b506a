// A time in centiseconds as the HUD and the records panel show it: minutes, seconds, centiseconds.
#pragma once

extern int clockMinutes;
extern int clockSeconds;
extern int clockCentis;

// Writes the three clock fields; the records panel and the HUD share them.
void splitClock(int centis);
