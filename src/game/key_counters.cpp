/*
 * Collects the platform's readings for a frame into one FrameInput and turns its keyboard bytes
 * into hold counts.
 */
#include "game/input.h"
#include "platform/platform.h"
#include "records/player_settings.h"

FrameInput readFrameInput() {
    FrameInput input;
    char keyboard[256] = {};
    readKeyboard(keyboard);
    for (int k = 0; k < 256; ++k) input.keyboard[k] = static_cast<std::uint8_t>(keyboard[k]);
    input.pad = readPad();
    input.any = anyInputDown() != 0;
    input.fromPad = lastInputFromPad() != 0;
    input.prompts = &playerKeyPrompts();
    input.millis = nowMillis();
    for (int loop = 0; loop < LoopCount; ++loop) {
        // Bit n stands for loop n, so loop 2 sets the value 4.
        if (isSoundPlaying(loopHandle(static_cast<Loop>(loop)))) input.loopsPlaying |= 1u << loop;
    }
    return input;
}

void countHeldKeys(const FrameInput& input) {
    for (int k = 0; k < 256; ++k) {
        // A key counts 1 in the frame it goes down and 0 once released.
        keys.heldFrames[k] = (input.keyboard[k] == 1) ? keys.heldFrames[k] + 1 : 0;
    }
}
