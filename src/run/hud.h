// The heads-up display.
#pragma once

#include "shared/frame_input.h"

struct HintPanel {
    int upperFrame = 0;
    int lowerFrame = 0;  // 0: no hint, the panel is not drawn
    int slide = 0;       // offset from x 1300: 0 off screen, -300 fully in
    int timer = 0;
    int shownUpper = 0;
};

// Never reset: a run starts with the panel as the last one left it.
extern HintPanel& hint;

struct ChunkSlot;

void hudFrame(const FrameInput& input);  // the hint's keys are the player's own, on the device used last
// A new chunk's hint, whatever it shows, starts the panel's slide from off screen.
void showChunkHint(const ChunkSlot& chunk);
