/*
 * Reads the platform's input and counts how many frames each key has been down, from 0 after
 * release.
 */
#include "app/input.h"
#include "platform/platform.h"

FrameInput readFrameInput() { return {readPad(PadKey1), anyInputDown() != 0, lastInputFromPad() != 0}; }

int updateKeyCounters() {
    char down[256] = {};
    readKeyboard(down);
    for (int k = 0; k < 256; ++k) {
        keys.heldFrames[k] = (down[k] == 1) ? keys.heldFrames[k] + 1 : 0;
    }
    return 0;
}
