/*
 * Checks the per-key counts of consecutive held frames, where one readFrameInput passed to
 * countHeldKeys makes a frame.
 */
#include "app/shell_fixture.h"
#include "game/input.h"

namespace {

using KeyCountersTest = ShellTest;

TEST_F(KeyCountersTest, CountsConsecutiveFramesAndResetsOnRelease) {
    constexpr int KeyX = 0x2D;
    constexpr int KeyZ = 0x2C;
    headless::setKey(KeyX, true);
    for (int frame = 1; frame <= 5; ++frame) {
        // Z goes down two frames after X, so frames 3, 4 and 5 give it 3 while X stands at 5.
        if (frame == 3) headless::setKey(KeyZ, true);
        countHeldKeys(readFrameInput());
        EXPECT_EQ(keys.heldFrames[KeyX], frame);
    }
    EXPECT_EQ(keys.heldFrames[KeyZ], 3);
    headless::setKey(KeyX, false);
    countHeldKeys(readFrameInput());
    EXPECT_EQ(keys.heldFrames[KeyX], 0);
    EXPECT_EQ(keys.heldFrames[KeyZ], 4);
    headless::setKey(KeyX, true);
    countHeldKeys(readFrameInput());
    EXPECT_EQ(keys.heldFrames[KeyX], 1);
}

TEST_F(KeyCountersTest, EveryScanCodeHasItsOwnCounter) {
    std::uint8_t down[256];
    // Odd codes are down and even ones up, so a counter shared with a neighbour would show.
    for (int k = 0; k < 256; ++k) down[k] = static_cast<std::uint8_t>(k % 2);
    headless::setKeyboard(down);
    countHeldKeys(readFrameInput());
    countHeldKeys(readFrameInput());
    for (int k = 0; k < 256; ++k) EXPECT_EQ(keys.heldFrames[k], k % 2 ? 2 : 0) << "key " << k;
}

}  // namespace
