// Per-key hold counters and the fixed pad bits the menus read.
#pragma once

#include "shared/frame_input.h"
#include "shared/pad_bits.h"

struct KeyCounters {
    int heldFrames[256] = {};  // frames each key (DirectInput code) has been held, 0 when up
};

extern KeyCounters& keys;

// The pad word and the any-input answer of this frame, from the platform.
FrameInput readFrameInput();

int updateKeyCounters();  // once per frame, before anything reads keyHeldFrames; returns 0

constexpr int DikEscape = 0x01;
