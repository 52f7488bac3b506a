// Everything the platform tells the game in one frame, read once before the
// scene runs: the keys and pad, the clock, and which loops sound. The game's
// routines take it instead of asking the platform, so a frame is a function of
// the game's state and this record, and a recording of these records plays
// the same run again.
#pragma once

#include <cstdint>

#include "shared/assets.h"
#include "shared/key_prompts.h"

struct FrameInput {
    int pad = 0;                      // the pad word: the pad's bits OR-ed with the keyboard's through the key masks
    bool any = false;                 // any key (but Caps Lock, Kana, Kanji), pad input or mouse button is down
    bool fromPad = false;             // the latest key or button to go down was the pad's: prompts show its buttons
    int millis = 0;                   // the game's clock: stands still while paused, the same all through the frame
    std::uint8_t keyboard[256] = {};  // 1 while the key with that DirectInput code is down, after the key settings
    std::uint32_t loopsPlaying = 0;   // bit k: the loop Loop(k) sounds
    const KeyPrompts* prompts = &defaultKeyPrompts();  // what the prompts on screen show for each key

    bool held(int bits) const { return (pad & bits) != 0; }
    bool playing(Loop loop) const { return ((loopsPlaying >> static_cast<int>(loop)) & 1u) != 0; }
    bool promptsShowPad() const { return prompts->showsPad(fromPad); }
};
