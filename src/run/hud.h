// The heads-up display.
#pragma once

extern int hintUpperFrame;
extern int hintLowerFrame;    // 0: no hint, the panel is not drawn
extern int hintSlide;         // offset from x 1300: 0 off screen, -300 fully in
extern int hintTimer;
extern int hintShownUpper;

struct ChunkSlot;

void hudFrame();
// A new chunk's hint, whatever it shows, starts the panel's slide from off screen.
void showChunkHint(const ChunkSlot& chunk);
