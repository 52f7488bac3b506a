// Per-key hold counters and the fixed pad bits the menus read.
#pragma once

#include "platform/key_codes.h"
#include "shared/frame_input.h"

struct KeyCounters {
    int heldFrames[256] = {};  // frames each key (DirectInput code) has been held, 0 when up
};

extern KeyCounters& keys;

// Everything the platform tells the game this frame; the one place that asks it.
FrameInput readFrameInput();

void countHeldKeys(const FrameInput& input);  // once per frame, before anything reads heldFrames
