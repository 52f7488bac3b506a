/*
 * Checks what one physics step does to the runner and the run: scroll speed and distance, light
 * and gauges, gravity, leaving the screen, footsteps, and the choice of pose and sprite. Most
 * tests set fields by hand, call the physics step without contacts, and compare exact values.
 * Since no contact pass restores the ground, a test that needs it for several steps must clear
 * airborne before each one. The tests that involve keys or drawing use the full update instead.
 */
#include <vector>

#include "run/light_effects.h"

#include "runner_fixture.h"

using namespace runner_test;

namespace {

using runner_test::PrintTo;

// speeds and distances must be equally long, because one index walks both.
struct ScrollCase {
    const char* name;
    bool lightOn;
    bool lightEmpty;
    bool dark;
    std::vector<float> speeds;     // scrollSpeed after each step
    std::vector<float> distances;  // distance added by each step
};

// Each step adds -1.5 to the speed and counts the result as distance; the light then changes the
// speed further. Unlit, -7.5 becomes -9, adds 9, and eases by 3 to -6, so the speed swings between
// the two. With the light on or empty, another -1.5 follows up to a limit: -30 lit, -13 empty, -20
// empty in the dark. At the lit limit, -30 becomes -31.5, adds 31.5, and is held to -30 again.
const ScrollCase scrollCases[] = {
    {"LightOff",
     false,
     false,
     false,
     {-1.5f, -3.0f, -4.5f, -6.0f, -7.5f, -6.0f, -7.5f, -6.0f},
     {1.5f, 3.0f, 4.5f, 6.0f, 7.5f, 9.0f, 7.5f, 9.0f}},
    {"LightOffDark",
     false,
     false,
     true,
     {-1.5f, -3.0f, -4.5f, -6.0f, -7.5f, -6.0f, -7.5f, -6.0f},
     {1.5f, 3.0f, 4.5f, 6.0f, 7.5f, 9.0f, 7.5f, 9.0f}},
    {"LightOn",
     true,
     false,
     false,
     {-3, -6, -9, -12, -15, -18, -21, -24, -27, -30, -30, -30},
     {1.5f, 4.5f, 7.5f, 10.5f, 13.5f, 16.5f, 19.5f, 22.5f, 25.5f, 28.5f, 31.5f, 31.5f}},
    {"LightEmpty",
     false,
     true,
     false,
     {-3, -6, -9, -12, -13, -13, -13},
     {1.5f, 4.5f, 7.5f, 10.5f, 13.5f, 14.5f, 14.5f}},
    {"LightEmptyDark",
     false,
     true,
     true,
     {-3, -6, -9, -12, -15, -18, -20, -20, -20},
     {1.5f, 4.5f, 7.5f, 10.5f, 13.5f, 16.5f, 19.5f, 21.5f, 21.5f}},
};

class ScrollFromRest : public RunnerFixture, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ScrollFromRest, FollowsTheSpeedAndDistanceSequence) {
    const ScrollCase& c = GetParam();
    scene.dark = c.dark;
    // A full light outlasts the lit sequence: twelve steps at 0.3 each use only 3.6.
    runner().light = c.lightOn ? 600.0f : 0.0f;
    for (size_t step = 0; step < c.speeds.size(); ++step) {
        // Both flags are set before every step, so each one runs in the same light state whatever
        // the last step left behind.
        runner().lightOn = c.lightOn;
        runner().lightEmpty = c.lightEmpty;
        const float before = run.distance;
        physicsStep();
        EXPECT_FLOAT_EQ(runner().scrollSpeed, c.speeds[step]) << "step " << step;
        EXPECT_FLOAT_EQ(run.distance - before, c.distances[step]) << "step " << step;
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, ScrollFromRest, ::testing::ValuesIn(scrollCases), CaseName());

struct DrainCase {
    const char* name;
    bool lightOn, lightEmpty, dark;
    float lightBefore, lightAfter;
    bool sparks;
};

class LightDrain : public RunnerFixture, public ::testing::WithParamInterface<DrainCase> {};

// Counts the live sparks in the shared effects pool, which the step helper fills when the physics
// reports a throw.
int activeSparks() {
    int count = 0;
    for (const Spark& spark : effects.sparks) count += spark.active ? 1 : 0;
    return count;
}

TEST_P(LightDrain, DrainsAndThrowsSparksOnlyWhenLitOrEmptyInTheDark) {
    const DrainCase& c = GetParam();
    scene.dark = c.dark;
    runner().light = c.lightBefore;
    runner().lightOn = c.lightOn;
    runner().lightEmpty = c.lightEmpty;
    physicsStep();
    EXPECT_FLOAT_EQ(runner().light, c.lightAfter);
    EXPECT_EQ(activeSparks(), c.sparks ? 6 : 0);
}

// A lit step costs 0.3 light and throws six sparks. An empty light throws them only in the dark,
// and its drain stops at zero. The last case has the light off and is still cut from 650 to 600,
// so the limit applies in every step and not just while draining.
INSTANTIATE_TEST_SUITE_P(Cases, LightDrain,
                         ::testing::Values(DrainCase{"Lit", true, false, false, 100.0f, 99.7f, true},
                                           DrainCase{"LitDark", true, false, true, 100.0f, 99.7f, true},
                                           DrainCase{"EmptyNormal", false, true, false, 0.0f, 0.0f, false},
                                           DrainCase{"EmptyDarkClampsAtZero", false, true, true, 0.0f, 0.0f, true},
                                           DrainCase{"Off", false, false, false, 100.0f, 100.0f, false},
                                           DrainCase{"AboveTheCap", false, false, false, 650.0f, 600.0f, false}),
                         CaseName());

// One gauge is above the range, one below it and one exactly at 150, which must pass through
// unchanged.
TEST_F(RunnerFixture, GaugesAreKeptWithinTheirRanges) {
    runner().red = 151.0f;
    runner().green = -2.0f;
    runner().blue = 150.0f;
    physicsStep();
    EXPECT_FLOAT_EQ(runner().red, 150.0f);
    EXPECT_FLOAT_EQ(runner().green, 0.0f);
    EXPECT_FLOAT_EQ(runner().blue, 150.0f);
}

// Gravity is 0.5 per step, or 0.48 with the light on. A fall of 9 is cut to 8, but a dive keeps
// its extra speed and goes on accelerating.
TEST_F(RunnerFixture, GravityIsLighterWithTheLightOnAndTheFallIsCapped) {
    physicsStep();
    EXPECT_FLOAT_EQ(runner().vy, 0.5f);
    runner().vy = 0.0f;
    runner().lightOn = 1;
    runner().light = 100.0f;
    physicsStep();
    EXPECT_FLOAT_EQ(runner().vy, 0.48f);
    runner().vy = 9.0f;
    physicsStep();
    EXPECT_FLOAT_EQ(runner().vy, 8.0f);
    runner().vy = 20.0f;
    runner().diving = 1;
    physicsStep();
    EXPECT_GT(runner().vy, 20.0f) << "a dive falls faster than the cap";
}

// The carry back costs 100 light, so 99.9 is just too little and the run ends in the same step
// that finds the runner below the screen.
TEST_F(RunnerFixture, FallingWithoutEnoughLightFailsTheRunAtOnce) {
    runner().light = 99.9f;
    runner().y = 801.0f;
    physicsStep();
    EXPECT_TRUE(run.failed);
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(timesPlayed(missSound), 1);
}

struct OffScreenCase {
    float x, y;
};

class CarryBack : public RunnerFixture, public ::testing::WithParamInterface<OffScreenCase> {};

// Exactly 100 light is enough. The first step marks the runner as fallen, moves it to x 200 and
// stops the scroll; later steps lift it until it is near the top, where the flag clears and vy
// becomes -5. The miss sound belongs to the first step alone.
TEST_P(CarryBack, CostsOneHundredLightAndThrowsTheRunnerUp) {
    runner().light = 100.0f;
    runner().x = GetParam().x;
    runner().y = GetParam().y;
    physicsStep();
    EXPECT_TRUE(runner().fallen);
    EXPECT_FALSE(run.ended);
    EXPECT_FLOAT_EQ(runner().x, 200.0f);
    EXPECT_FLOAT_EQ(runner().scrollSpeed, 0.0f) << "the world stands still while carried back";
    EXPECT_EQ(timesPlayed(missSound), 1);
    int frames = 1;
    float yAtStart = runner().y;
    // The frame limit keeps a runner that never recovers from hanging the test; the assertion
    // after the loop then reports it.
    while (runner().fallen && frames < 200) {
        // Taken before each step, so after the loop it holds the height from which the last step
        // started. That step already moves by the new speed, hence the -5 in the check on y.
        yAtStart = runner().y;
        physicsStep();
        ++frames;
    }
    ASSERT_FALSE(runner().fallen);
    EXPECT_LT(yAtStart, 100.0f);
    EXPECT_FLOAT_EQ(runner().light, 0.0f);
    EXPECT_FLOAT_EQ(runner().vy, -5.0f);
    EXPECT_FLOAT_EQ(runner().y, yAtStart - 5.0f);
    EXPECT_EQ(timesPlayed(missSound), 1);
    EXPECT_FALSE(run.failed);
}

INSTANTIATE_TEST_SUITE_P(Edges, CarryBack,
                         ::testing::Values(OffScreenCase{150.0f, 800.5f}, OffScreenCase{-200.5f, 300.0f}));

// The move happens before the speed is limited: 2.3 is moved, cut to 2.0, and friction leaves 1.7,
// so the next key press gives 1.7 + 0.8 = 2.5 from then on. After release the runner still moves
// 1.7 and ends at 1.4.
TEST_F(RunnerFixture, HoldingRightMovesTheRunnerAtMostTwoAndAHalfPixels) {
    const float steps[] = {0.8f, 1.3f, 1.8f, 2.3f, 2.5f, 2.5f};
    hold(RightBit);
    for (float step : steps) {
        const float before = runner().x;
        updateStep();
        EXPECT_NEAR(runner().x - before, step, 1e-5f);
    }
    hold(0);
    updateStep();
    EXPECT_NEAR(runner().vx, 1.4f, 1e-5f) << "friction alone takes 0.3 per step";
}

struct FootstepCase {
    const char* name;
    bool lightOn, airborne, sliding, ended;
    int millis;
    bool plays;
};

class Footsteps : public RunnerFixture, public ::testing::WithParamInterface<FootstepCase> {};

TEST_P(Footsteps, SoundOnTheGroundAtTheirInterval) {
    const FootstepCase& c = GetParam();
    runner().light = 100.0f;
    runner().lightOn = c.lightOn;
    runner().airborne = c.airborne;
    runner().sliding = c.sliding;
    // Puts the slide at its start, so that it cannot run out during the step and let a footstep
    // through.
    if (c.sliding) runner().animTime = 0.0f;
    run.ended = c.ended;
    runner().lastStepTime = 1000;
    headless::setMillis(1000 + c.millis);
    physicsStep();
    EXPECT_EQ(timesPlayed(footSound), c.plays ? 1 : 0);
    EXPECT_EQ(runner().lastStepTime, c.plays ? 1000 + c.millis : 1000);
}

// The interval must be exceeded, not just reached: 250 ms is silent and 251 plays, or 100 and 101
// with the light on. A step that plays also moves lastStepTime to the current time, while a silent
// one leaves it alone.
INSTANTIATE_TEST_SUITE_P(Cases, Footsteps,
                         ::testing::Values(FootstepCase{"RunningAt251", false, false, false, false, 251, true},
                                           FootstepCase{"RunningAt250", false, false, false, false, 250, false},
                                           FootstepCase{"LitAt101", true, false, false, false, 101, true},
                                           FootstepCase{"LitAt100", true, false, false, false, 100, false},
                                           FootstepCase{"InTheAir", false, true, false, false, 900, false},
                                           FootstepCase{"Sliding", false, false, true, false, 900, false},
                                           FootstepCase{"AfterTheEnd", false, false, false, true, 900, false}),
                         CaseName());

// previousPose differs from the expected pose except in LitShortHopKeepsPose, so a step that
// forgets to choose a pose fails the other cases.
struct PoseCase {
    const char* name;
    bool lightOn, airborne;
    int airFrames;
    Pose previousPose;
    Pose pose;
};

class PoseChoice : public RunnerFixture, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(PoseChoice, PicksTheSheetRow) {
    const PoseCase& c = GetParam();
    runner().light = 100.0f;
    runner().lightOn = c.lightOn;
    runner().airborne = c.airborne;
    runner().airFrames = c.airFrames;
    runner().pose = c.previousPose;
    physicsStep();
    EXPECT_EQ(runner().pose, c.pose);
}

// A runner counts as falling only with more than 10 air frames behind it. Below that an unlit
// runner is shown running, while a lit one keeps the pose it had.
INSTANTIATE_TEST_SUITE_P(Cases, PoseChoice,
                         ::testing::Values(PoseCase{"RunOnGround", false, false, 0, Pose::Fall, Pose::Run},
                                           PoseCase{"ShortHopRuns", false, true, 10, Pose::Dash, Pose::Run},
                                           PoseCase{"LongFall", false, true, 11, Pose::Run, Pose::Fall},
                                           PoseCase{"DashOnGround", true, false, 0, Pose::Run, Pose::Dash},
                                           PoseCase{"LitShortHopKeepsPose", true, true, 10, Pose::Dash, Pose::Dash},
                                           PoseCase{"LitLongFall", true, true, 11, Pose::Dash, Pose::Fall}),
                         CaseName());

// Thirty steps keep both flag and pose. The 31st clears the flag but still shows the jump, so the
// pose lasts one step longer than the flag.
TEST_F(RunnerFixture, JumpPoseRunsOutAfterThirtyClockUnitsAndStillShowsInItsLastFrame) {
    runner().firstJumpPose = 1;
    for (int step = 0; step < 30; ++step) {
        physicsStep();
        EXPECT_EQ(runner().pose, Pose::FirstJump) << "step " << step;
        EXPECT_TRUE(runner().firstJumpPose) << "step " << step;
    }
    physicsStep();
    EXPECT_EQ(runner().pose, Pose::FirstJump);
    EXPECT_FALSE(runner().firstJumpPose);
    physicsStep();
    EXPECT_NE(runner().pose, Pose::FirstJump);
}

// The slide's clock gains 2 per step. The duck lasts for the first five steps, and the 7 steps
// here plus the 9 below bring the clock to 32.
TEST_F(RunnerFixture, SlideDucksEarlyAndRunsOutWhenTheClockReachesThirty) {
    runner().sliding = 1;
    const float expectedDuck[] = {35, 35, 35, 35, 35, 0, 0};
    for (float duck : expectedDuck) {
        // Every step ends with the runner airborne, so the ground has to be put back each time.
        runner().airborne = 0;
        physicsStep();
        EXPECT_EQ(runner().pose, Pose::Slide);
        EXPECT_FLOAT_EQ(runner().duckDepth, duck);
    }
    for (int step = 0; step < 9; ++step) physicsStep();
    EXPECT_FALSE(runner().sliding);
    EXPECT_FLOAT_EQ(runner().animTime, 32.0f);
}

// The normal step comes first, from -6 to -7.5, and the slope's factor is applied to that result.
// The flag is used up, so a single landing slows a single step.
TEST_F(RunnerFixture, LandingOnAnUpSlopeSlowsTheFinalScroll) {
    runner().scrollSpeed = -6.0f;
    runner().slowed = 1;
    physicsStep();
    EXPECT_FLOAT_EQ(runner().scrollSpeed, -7.5f * 0.8f);
    EXPECT_FALSE(runner().slowed);
}

// Physics assumes the ground is gone until a contact pass clears the flag again. A step that
// begins on the ground resets the count, and one that begins in the air adds to it.
TEST_F(RunnerFixture, EveryStepEndsAirborneAndCountsAirFrames) {
    runner().airborne = 0;
    runner().airFrames = 7;
    physicsStep();
    EXPECT_EQ(runner().airFrames, 0);
    EXPECT_TRUE(runner().airborne);
    physicsStep();
    EXPECT_EQ(runner().airFrames, 1);
}

// The image number is only a marker for finding the player's draw call in the log. The full update
// is needed because the physics step alone draws nothing.
TEST_F(RunnerFixture, SpriteIsCutFromTheSheetByColumnAndPose) {
    playerImage = ImageId{42};
    runner().x = 150.9f;
    runner().y = -3.7f;
    runner().animTime = 64.0f;
    runner().lightOn = 1;
    runner().light = 50.0f;
    runner().airborne = 0;
    // Without input the controls are skipped; they would switch the light off, since its key is
    // not held, and the dash row would be lost.
    run.goStarted = false;
    updateStep();
    const headless::LogEntry* sprite = nullptr;
    for (const headless::LogEntry& e : headless::log()) {
        if (e.call == headless::Call::DrawImagePart && e.image == ImageId{42}) sprite = &e;
    }
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->a, 150);
    // Lit gravity turns -3.7 into -3.22 before drawing, and rounding down would give -4.
    EXPECT_EQ(sprite->b, -3) << "-3.22 truncates toward zero";
    // The clock moves from 64 to 66 in this step, and 66 % 30 selects column 6, so the cut starts
    // at 768.
    EXPECT_EQ(sprite->c, (66 % 30) * 128);
    EXPECT_EQ(sprite->d, sheetRow(Pose::Dash) * 128);
    playerImage = ImageId::None;
}

}  // namespace
