/*
 * Checks how pad bits become changes in the runner: jumps, drift, dives, slides and the light.
 * Most tests set the runner's flags, feed one or more frames of keys to the controls alone, and
 * compare the fields, so gravity, friction and light drain do not blur the numbers. The latches
 * carry a key's state from one frame to the next, which is why a frame without keys is needed
 * between two presses. The last test goes through the full update to check when input is read at
 * all.
 */
#include "runner_fixture.h"

using namespace runner_test;

namespace {

using runner_test::PrintTo;

class Controls : public RunnerFixture {
protected:
    // One frame of input: the keys, then the controls alone.
    void frame(int bits) {
        hold(bits);
        controlsStep();
    }
};

TEST_F(Controls, JumpIsOneShotThenDoubleThenNothing) {
    runner().airborne = 0;
    frame(JumpBit);
    EXPECT_EQ(runner().jumpCount, 1);
    EXPECT_FLOAT_EQ(runner().vy, -9.0f);
    EXPECT_TRUE(runner().airborne);
    EXPECT_TRUE(runner().firstJumpPose);
    frame(JumpBit);
    EXPECT_EQ(runner().jumpCount, 1) << "holding the key gives one jump";
    frame(0);
    // A falling speed shows that the second jump replaces vy with -9; adding to it would give -7.
    runner().vy = 2.0f;
    frame(JumpBit);
    EXPECT_EQ(runner().jumpCount, 2);
    EXPECT_FLOAT_EQ(runner().vy, -9.0f);
    EXPECT_TRUE(runner().secondJumpPose);
    frame(0);
    runner().vy = 2.0f;
    frame(JumpBit);
    EXPECT_EQ(runner().jumpCount, 2);
    EXPECT_FLOAT_EQ(runner().vy, 2.0f) << "the third press only takes the latch";
    EXPECT_TRUE(runner().jumpLatch);
    EXPECT_EQ(timesPlayed(jump1Sound), 1);
    EXPECT_EQ(timesPlayed(jump2Sound), 1);
}

// The empty frame between the presses frees the jump latch. Without it the second press would
// count as a held key, and the dive would be kept without a jump having been tried.
TEST_F(Controls, JumpEndsASlideButNotADive) {
    runner().airborne = 0;
    runner().sliding = 1;
    frame(JumpBit);
    EXPECT_FALSE(runner().sliding);
    frame(0);
    runner().diving = 1;
    frame(JumpBit);
    EXPECT_TRUE(runner().diving);
    EXPECT_EQ(runner().jumpCount, 2);
}

// vx is the drift after a single frame from rest. Since physics does not run, the full 0.8 is seen
// before any friction.
struct DriftCase {
    const char* name;
    int keys;
    bool diving, fallen, sliding;
    float vx;
};

class Drift : public Controls, public ::testing::WithParamInterface<DriftCase> {};

TEST_P(Drift, ChangesTheDriftSpeed) {
    const DriftCase& c = GetParam();
    runner().diving = c.diving;
    runner().fallen = c.fallen;
    runner().sliding = c.sliding;
    runner().airborne = 1;
    frame(c.keys);
    EXPECT_FLOAT_EQ(runner().vx, c.vx);
}

// Opposite keys are both applied and sum to zero. Diving, falling back and sliding each block the
// drift altogether.
INSTANTIATE_TEST_SUITE_P(Cases, Drift,
                         ::testing::Values(DriftCase{"Left", LeftBit, false, false, false, -0.8f},
                                           DriftCase{"Right", RightBit, false, false, false, 0.8f},
                                           DriftCase{"BothCancel", LeftBit | RightBit, false, false, false, 0.0f},
                                           DriftCase{"Diving", RightBit, true, false, false, 0.0f},
                                           DriftCase{"Fallen", RightBit, false, true, false, 0.0f},
                                           DriftCase{"Sliding", LeftBit, false, false, true, 0.0f}),
                         CaseName());

// The dive adds 18 to the fall, taking vy from 1 to 19. Clearing the diving flag by hand leaves
// the latch as the only thing that stops a second push to 37.
TEST_F(Controls, DiveIsOneShotPerPress) {
    runner().airborne = 1;
    runner().vy = 1.0f;
    frame(DownBit);
    EXPECT_TRUE(runner().diving);
    EXPECT_FLOAT_EQ(runner().vy, 19.0f);
    runner().diving = 0;
    frame(DownBit);
    EXPECT_FALSE(runner().diving) << "the held key does not dive again";
    EXPECT_FLOAT_EQ(runner().vy, 19.0f);
}

// Starting a slide rewinds the clock to 0. While the key is held, a clock that has run to 12 is
// put back to 8, but 9.5 is still left alone, so the pose repeats a short stretch. Release clears
// only the latch; the slide goes on until the physics step ends it.
TEST_F(Controls, HeldSlideLoopsItsPoseAndReleaseLetsItRunOut) {
    runner().airborne = 0;
    runner().animTime = 25.0f;
    frame(DownBit);
    EXPECT_TRUE(runner().sliding);
    EXPECT_FLOAT_EQ(runner().animTime, 0.0f);
    runner().animTime = 12.0f;
    frame(DownBit);
    EXPECT_FLOAT_EQ(runner().animTime, 8.0f);
    EXPECT_TRUE(runner().sliding);
    runner().animTime = 9.5f;
    frame(DownBit);
    EXPECT_FLOAT_EQ(runner().animTime, 9.5f);
    frame(0);
    EXPECT_TRUE(runner().sliding);
    EXPECT_FALSE(runner().downLatch);
}

// The key stays down when the ground is lost, so the slide stops but the latch remains set, and
// the same press is not taken as a new one.
TEST_F(Controls, LeavingTheGroundWithTheLatchEndsTheSlide) {
    runner().airborne = 0;
    frame(DownBit);
    ASSERT_TRUE(runner().sliding);
    runner().airborne = 1;
    frame(DownBit);
    EXPECT_FALSE(runner().sliding);
    EXPECT_TRUE(runner().downLatch);
}

// The light, vy and flags expected after one press in mid-air, starting from a fall of 4.
struct LightPressCase {
    const char* name;
    bool dark, sliding;
    float lightBefore;
    float lightAfter, vy;
    bool lightOn, lightEmpty;
};

class LightPress : public Controls, public ::testing::WithParamInterface<LightPressCase> {};

TEST_P(LightPress, HopsOrStopsTheFall) {
    const LightPressCase& c = GetParam();
    scene.dark = c.dark;
    runner().light = c.lightBefore;
    runner().sliding = c.sliding;
    runner().airborne = 1;
    runner().diving = 1;
    runner().vy = 4.0f;
    frame(LightBit);
    EXPECT_FLOAT_EQ(runner().light, c.lightAfter);
    EXPECT_FLOAT_EQ(runner().vy, c.vy);
    EXPECT_EQ(runner().lightOn != 0, c.lightOn);
    EXPECT_EQ(runner().lightEmpty != 0, c.lightEmpty);
    EXPECT_TRUE(runner().lightLatch);
}

// A hop costs 5 light and needs more than that: 5.0 stays untouched, while 5.5 drops to 0.5 and
// sets vy to -3. Sliding still pays the 5 but keeps its vy. In the dark the press sets vy to 0 in
// place of the hop, even with no light to spend, unless the runner is sliding.
INSTANTIATE_TEST_SUITE_P(
    Cases, LightPress,
    ::testing::Values(LightPressCase{"ExactlyFiveNoHop", false, false, 5.0f, 5.0f, 4.0f, true, false},
                      LightPressCase{"FiveAndAHalfHops", false, false, 5.5f, 0.5f, -3.0f, true, false},
                      LightPressCase{"EmptyLight", false, false, 0.0f, 0.0f, 4.0f, false, true},
                      LightPressCase{"SlidingKeepsVy", false, true, 50.0f, 45.0f, 4.0f, true, false},
                      LightPressCase{"DarkStopsTheFall", true, false, 50.0f, 45.0f, 0.0f, true, false},
                      LightPressCase{"DarkStopsEvenEmpty", true, false, 0.0f, 0.0f, 0.0f, false, true},
                      LightPressCase{"DarkSliding", true, true, 0.0f, 0.0f, 4.0f, false, true}),
    CaseName());

// A second hop in the held frame would leave 90. Because only the controls run, the light keeps
// its exact 95 with no drain per step.
TEST_F(Controls, HeldLightHopsOnceAndReleaseSwitchesItOff) {
    runner().light = 100.0f;
    frame(LightBit);
    frame(LightBit);
    EXPECT_FLOAT_EQ(runner().light, 95.0f);
    EXPECT_TRUE(runner().lightOn);
    frame(0);
    EXPECT_FALSE(runner().lightOn);
    EXPECT_FALSE(runner().lightLatch);
}

// The light starts switched on, so this also shows that a fallen runner loses it although its key
// is down. The 100 light is not charged either.
TEST_F(Controls, FallenRunnerIgnoresEveryKey) {
    runner().fallen = 1;
    runner().light = 100.0f;
    runner().lightOn = 1;
    runner().airborne = 0;
    frame(JumpBit | LightBit | DownBit | LeftBit);
    EXPECT_EQ(runner().jumpCount, 0);
    EXPECT_FALSE(runner().lightOn);
    EXPECT_FALSE(runner().lightEmpty);
    EXPECT_FALSE(runner().sliding);
    EXPECT_FLOAT_EQ(runner().vx, 0.0f);
    EXPECT_FLOAT_EQ(runner().light, 100.0f);
}

// The member pointer picks which mask is set to zero, and bit tells the test body which action has
// to stay dead.
struct MaskCase {
    const char* name;
    std::int32_t KeyMasks::*mask;
    int bit;
};

class ZeroMask : public Controls, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(ZeroMask, DisablesItsAction) {
    const MaskCase& c = GetParam();
    saveData.keyMasks.*c.mask = 0;
    runner().airborne = 0;
    runner().light = 100.0f;
    const Runner before = runner();
    // Every key is down in both frames. The first begins on the ground and, where jumping works,
    // the second begins in the air, so a dead down key is tried for a slide and for a dive.
    frame(0xFFFF);
    frame(0xFFFF);
    const Runner& after = runner();
    if (c.bit == JumpBit) {
        EXPECT_EQ(after.jumpCount, 0);
    }
    if (c.bit == LightBit) {
        EXPECT_FALSE(after.lightOn || after.lightEmpty || after.light != before.light);
    }
    if (c.bit == DownBit) {
        EXPECT_FALSE(after.sliding || after.diving);
    }
    // With both direction keys down the drifts would cancel to zero. Disabling one leaves the
    // other unopposed, so the sign of vx shows which key was dropped.
    if (c.bit == LeftBit) {
        EXPECT_GT(after.vx, 0.0f);
    }
    if (c.bit == RightBit) {
        EXPECT_LT(after.vx, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Actions, ZeroMask,
                         ::testing::Values(MaskCase{"Jump", &KeyMasks::jump, JumpBit},
                                           MaskCase{"Light", &KeyMasks::light, LightBit},
                                           MaskCase{"Down", &KeyMasks::down, DownBit},
                                           MaskCase{"Left", &KeyMasks::left, LeftBit},
                                           MaskCase{"Right", &KeyMasks::right, RightBit}),
                         CaseName());

// The key is held throughout. The steps before the go and after the end do not latch it, so the
// first step that reads input takes it as a fresh press and jumps.
TEST_F(Controls, KeysAreReadOnlyBetweenGoAndTheEnd) {
    run.goStarted = false;
    hold(JumpBit);
    updateStep();
    EXPECT_EQ(runner().jumpCount, 0);
    run.goStarted = true;
    run.ended = true;
    updateStep();
    EXPECT_EQ(runner().jumpCount, 0);
    run.ended = false;
    updateStep();
    EXPECT_EQ(runner().jumpCount, 1);
}

}  // namespace
