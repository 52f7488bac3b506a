// A whole TIME ATTACK stage through the real run frame: the runner holds its
// light from GO and is kept topped up, so it breaks every wall and ram, is
// carried back over every pit, and runs on until it lands on the finish floor.
#include <vector>

#include "chunk_fixture.h"
#include "game/input.h"
#include "level/level_state.h"
#include "records/save_file.h"
#include "run/run_frame.h"

namespace {

constexpr int LightBit = 0x10;
constexpr int MillisPerFrame = 16;
constexpr int FrameLimit = 20000;

class TimeAttackStageTest : public ChunkTest {
protected:
    void SetUp() override {
        ChunkTest::SetUp();
        headless::setDrawingEnabled(false);
        setDefaultSaveData(saveData);
        saveData.keyMasks.light = LightBit;
        scene.current = Scene::TimeAttack;
        scene.next = Scene::TimeAttack;
        scene.stage = 2;
        runReset();
    }
    void TearDown() override {
        headless::setPadBits(0);
        scene.current = Scene::Title;
        setDefaultSaveData(saveData);
        ChunkTest::TearDown();
    }

    void topUpRunner() {
        runner.light = 600.0f;
        runner.red = runner.green = runner.blue = 150.0f;
    }

    // Plays frames until the run ends; returns the patterns in the order they were written.
    std::vector<int> playUntilTheRunEnds() {
        std::vector<int> patterns;
        for (frame_ = 1; frame_ <= FrameLimit && !run.ended; ++frame_) {
            headless::setMillis(frame_ * MillisPerFrame);
            headless::setPadBits(run.goStarted ? LightBit : 0);
            topUpRunner();
            headless::clearLog();
            const int chunksBefore = level.chunkCount;
            runFrame(readFrameInput());
            if (level.chunkCount != chunksBefore) patterns.push_back(level.currentPattern);
        }
        return patterns;
    }

    int frame_ = 0;
};

TEST_F(TimeAttackStageTest, StageTwoRunsThroughItsListToTheFinishFloorAndKeepsTheTime) {
    const std::vector<int> patterns = playUntilTheRunEnds();

    const std::vector<int> stage2 = {0, 8, 17, 14, 15, 13, 16, 17, 0, 0, 5, 2, 5, 0, 5, 14, 13, 12, 11, 0, 0, 2, 99};
    EXPECT_EQ(patterns, stage2);
    ASSERT_TRUE(run.ended) << "distance " << run.distance << " after " << frame_ << " frames";
    EXPECT_FALSE(run.failed);

    // The run end keeps the stage's time from GO to the landing.
    const int endMillis = (frame_ - 1) * MillisPerFrame;
    headless::setPadBits(0);
    runFrame(readFrameInput());
    EXPECT_EQ(saveData.bestTimes[1], (endMillis - run.clockStartMillis) / 10);
    EXPECT_GT(saveData.bestTimes[1], 0);
    EXPECT_EQ(saveData.bestTimes[0], 599999);
}

}  // namespace
