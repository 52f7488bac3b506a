#include "level/chunk.h"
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
        for (Block& b : blocks) b.active = 1;
        for (Spark& s : sparks) s.active = 1;
        for (Streak& s : streaks) s.active = 1;
        for (StreakTrail& t : streakTrails) t.active = 1;
        blocks[5].glow = 200;
        chunkSlot = {12345.0f, 17, 2, 0, 0};
        for (BackgroundPanel& p : backgroundPanels) p = {-77, 105};
        distance = 9876.0f;
        runEnded = runFailed = introDone = goStarted = true;
        bannerWidth = 900;
        bannerAlpha = 120;
        readyHoldFrames = 40;
        clockMinutes = clockSeconds = clockCentis = 9;
        chunkCount = 31;
        lightTrackVolume = 250;
        stageNumber = 3;
        darkMode = true;
    }
};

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

    for (const Block& b : blocks) ASSERT_EQ(b.active, 0);
    for (const Spark& s : sparks) ASSERT_EQ(s.active, 0);
    for (const Streak& s : streaks) ASSERT_EQ(s.active, 0);
    for (const StreakTrail& t : streakTrails) ASSERT_EQ(t.active, 0);
    EXPECT_EQ(blocks[5].glow, 200) << "a free slot keeps its stale fields";

    EXPECT_FLOAT_EQ(chunkSlot.mark, 0.0f);
    EXPECT_EQ(chunkSlot.row, 0);
    EXPECT_EQ(chunkSlot.variant, 2);
    for (int i = 0; i < BackgroundPanelCount; ++i) {
        EXPECT_EQ(backgroundPanels[i].x, 640 * i);
        EXPECT_EQ(backgroundPanels[i].lightAlpha, 0);
    }

    EXPECT_FLOAT_EQ(distance, 0.0f);
    EXPECT_FALSE(runEnded || runFailed || introDone || goStarted);
    EXPECT_EQ(bannerWidth + bannerAlpha + readyHoldFrames, 0);
    EXPECT_EQ(clockMinutes + clockSeconds + clockCentis, 0);
    EXPECT_EQ(chunkCount, 0);
    EXPECT_EQ(lightTrackVolume, 0);
}

TEST_F(RunReset, KeepsTheChoicesOfTheTitleAndTheLingeringPoses) {
    dirtyEverything();
    runner().slowed = 1;
    runReset();
    EXPECT_EQ(stageNumber, 3);
    EXPECT_TRUE(darkMode);
    EXPECT_TRUE(runner().sliding);
    EXPECT_TRUE(runner().secondJumpPose);
    EXPECT_TRUE(runner().slowed);
    EXPECT_FALSE(runner().firstJumpPose);
}

TEST_F(RunReset, LingeringSlideRunsOutAfterThirtyClockUnits) {
    dirtyEverything();
    runReset();
    darkMode = false;
    int steps = 0;
    while (runner().sliding && steps < 100) {
        runner_test::physicsStep();
        ++steps;
    }
    EXPECT_EQ(steps, 16) << "two clock units per step, cleared at the step that starts at 30";
}

}  // namespace
