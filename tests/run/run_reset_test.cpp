/*
 * Fills the runner, level, effects, background, clock and run with leftovers, calls runReset and
 * checks what is cleared and what is kept. Position, speeds, pools and counters go back to their
 * starting values. The stage, the variant and a few pose flags survive, and the last test steps
 * the physics to show how a kept slide then ends.
 */
#include "level/chunk.h"
#include "level/level_state.h"
#include "run/background.h"
#include "run/light_effects.h"
#include "runner/runner_fixture.h"

using runner_test::RunnerFixture;

namespace {

class RunReset : public RunnerFixture {
protected:
    // A run that ended badly, mid-slide, with every pool in use.
    void dirtyEverything() {
        Runner& r = runner();
        r = Runner{};
        r.x = -300.0f;
        r.vy = 7.0f;
        r.scrollSpeed = -22.0f;
        r.light = 42.0f;
        r.red = 3.0f;
        r.jumpCount = 2;
        r.lightLatch = 1;
        r.animTime = 17.0f;
        r.sliding = 1;
        r.secondJumpPose = 1;
        for (Block& b : level.blocks) b.active = 1;
        for (Spark& s : effects.sparks) s.active = 1;
        for (Streak& s : effects.streaks) s.active = 1;
        for (StreakTrail& t : effects.streakTrails) t.active = 1;
        // Gives one block content beyond its active flag, to show that the reset empties the slot
        // and does not merely mark it free.
        level.blocks[5].glow = 200;
        level.chunk = {12345.0f, 17, 2, 0, 0};
        for (BackgroundPanel& p : background.panels) p = {-77, 105};
        run.distance = 9876.0f;
        run.ended = run.failed = run.introDone = run.goStarted = true;
        run.bannerWidth = 900;
        run.bannerAlpha = 120;
        run.readyHoldFrames = 40;
        clockFace.minutes = clockFace.seconds = clockFace.centis = 9;
        level.chunkCount = 31;
        run.lightTrackVolume = 250;
        scene.stage = 3;
        scene.dark = true;
    }
};

// The values set beforehand differ from the expected start values in nearly every field, so a
// field the reset passes over stands out.
TEST_F(RunReset, PutsEverythingIntoItsRunStartState) {
    dirtyEverything();
    runReset();
    const Runner& r = runner();
    EXPECT_FLOAT_EQ(r.x, 150.0f);
    EXPECT_FLOAT_EQ(r.y, 220.0f);
    EXPECT_FLOAT_EQ(r.vy, 0.0f);
    EXPECT_FLOAT_EQ(r.scrollSpeed, 0.0f);
    EXPECT_FLOAT_EQ(r.light, 0.0f);
    EXPECT_FLOAT_EQ(r.red, 0.0f);
    EXPECT_FLOAT_EQ(r.animTime, 0.0f);
    EXPECT_EQ(r.jumpCount, 0);
    EXPECT_FALSE(r.lightLatch);

    for (const Block& b : level.blocks) ASSERT_EQ(b.active, 0);
    for (const Spark& s : effects.sparks) ASSERT_EQ(s.active, 0);
    for (const Streak& s : effects.streaks) ASSERT_EQ(s.active, 0);
    for (const StreakTrail& t : effects.streakTrails) ASSERT_EQ(t.active, 0);
    EXPECT_EQ(level.blocks[5].glow, 0) << "a freed slot starts from nothing";

    EXPECT_FLOAT_EQ(level.chunk.mark, 0.0f);
    EXPECT_EQ(level.chunk.row, 0);
    EXPECT_EQ(level.chunk.variant, 2);
    for (int i = 0; i < BackgroundPanelCount; ++i) {
        // The panels line up 640 apart from x = 0.
        EXPECT_EQ(background.panels[i].x, 640 * i);
        EXPECT_EQ(background.panels[i].lightAlpha, 0);
    }

    EXPECT_FLOAT_EQ(run.distance, 0.0f);
    EXPECT_FALSE(run.ended || run.failed || run.introDone || run.goStarted);
    EXPECT_EQ(run.bannerWidth + run.bannerAlpha + run.readyHoldFrames, 0);
    EXPECT_EQ(clockFace.minutes + clockFace.seconds + clockFace.centis, 0);
    EXPECT_EQ(level.chunkCount, 0);
    EXPECT_EQ(run.lightTrackVolume, 0);
}

// The reset has to leave these fields as they were, so it cannot simply hand over a blank Runner.
// slowed is set here because dirtyEverything does not touch it.
TEST_F(RunReset, KeepsTheChoicesOfTheTitleAndTheLingeringPoses) {
    dirtyEverything();
    runner().slowed = 1;
    runReset();
    EXPECT_EQ(scene.stage, 3);
    EXPECT_TRUE(scene.dark);
    EXPECT_TRUE(runner().sliding);
    EXPECT_TRUE(runner().secondJumpPose);
    EXPECT_TRUE(runner().slowed);
    EXPECT_FALSE(runner().firstJumpPose);
}

// The reset puts animTime at 0 but leaves the slide on. Fifteen steps of 2 bring the clock to 30,
// and the sixteenth step ends the slide.
TEST_F(RunReset, LingeringSlideRunsOutAfterThirtyClockUnits) {
    dirtyEverything();
    runReset();
    scene.dark = false;
    int steps = 0;
    // The bound of 100 steps keeps a slide that never ends from hanging the test.
    while (runner().sliding && steps < 100) {
        runner_test::physicsStep();
        ++steps;
    }
    EXPECT_EQ(steps, 16) << "two clock units per step, cleared at the step that starts at 30";
}

}  // namespace
