// What the player holds in one frame, read from the platform once before the
// scene runs; the game's routines take it instead of asking the platform.
#pragma once

struct FrameInput {
    int pad = 0;           // the pad word: the pad's bits OR-ed with the keyboard's through the key masks
    bool any = false;      // any key (but Caps Lock, Kana, Kanji), pad input or mouse button is down
    bool fromPad = false;  // the latest key or button to go down was the pad's: prompts show its buttons

    bool held(int bits) const { return (pad & bits) != 0; }
};
