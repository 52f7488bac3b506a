// The heads-up display and the split clock.
#pragma once

extern int hintUpperFrame;
extern int hintLowerFrame;    // 0: no hint, the panel is not drawn
extern int hintSlide;         // offset from x 1300: 0 off screen, -300 fully in
extern int hintTimer;
extern int hintShownUpper;

void hudFrame();
void splitClock(int centis);
