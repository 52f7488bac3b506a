// A copy of the game taken mid-run and put back plays the same frames again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "game/game_state.h"
#include "lib/test_system.h"
#include "platform/platform.h"
#include "shared/random.h"
#include "sim_fork.h"
#include "sim_session.h"

namespace {

namespace fs = std::filesystem;

// A working directory of its own, so the save file the run writes is its own too.
class SnapshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        dir_ = testsystem::makeTempFolder("prismdash-snapshot");
        ASSERT_FALSE(dir_.empty());
        testsystem::linkFolder(fs::path(PRISMDASH_BUILD_DIR) / "data", dir_ / "data");
        fs::current_path(dir_);
        options_.start.scene = Scene::Mugen;
        options_.seed = 11;
        options_.noDraw = true;
        ASSERT_EQ(startSimGame(options_), StartRunning);
    }
    void TearDown() override {
        fs::current_path(previous_);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // Jumps, dives, the light in bursts and a drift: enough to spend random numbers on sparks and streaks.
    static ScriptedInput inputFor(int frame) {
        ScriptedInput input;
        input.keys[0x2D] = frame % 40 < 3;    // x: jump
        input.keys[0x2C] = frame % 90 > 50;   // z: light
        input.keys[0xD0] = frame % 70 == 20;  // down: dive
        input.keys[0xCD] = frame % 130 < 30;  // right: drift
        return input;
    }

    std::vector<std::string> playLines(int from, int to) {
        std::vector<std::string> lines;
        for (int frame = from; frame <= to; ++frame) {
            playSimFrame(options_, frame, inputFor(frame));
            lines.push_back(gameStateLine(frame));
        }
        return lines;
    }

    SimOptions options_;
    fs::path previous_;
    fs::path dir_;
};

TEST_F(SnapshotTest, RestoredRunRepeatsEveryFrameAndTheRandomNumbers) {
    playLines(1, 400);
    auto snapshot = std::make_unique<GameState>();
    snapshotGame(*snapshot);
    const std::vector<std::string> first = playLines(401, 700);
    const std::uint64_t randomAfter = gameRandom.state;
    ASSERT_NE(first.front(), first.back()) << "the run must move on after the snapshot";

    restoreGame(*snapshot);
    const std::vector<std::string> again = playLines(401, 700);
    for (std::size_t i = 0; i < first.size(); ++i) ASSERT_EQ(again[i], first[i]) << "frame " << 401 + i;
    EXPECT_EQ(gameRandom.state, randomAfter);
}

TEST_F(SnapshotTest, PlayingFromASnapshotEndsWhereTheWholeRunDid) {
    playLines(1, 300);
    auto snapshot = std::make_unique<GameState>();
    snapshotGame(*snapshot);
    std::vector<ScriptedInput> inputs;
    for (int frame = 301; frame <= 500; ++frame) inputs.push_back(inputFor(frame));
    const std::string straightOn = playLines(301, 500).back();

    auto forked = std::make_unique<GameState>(playFromSnapshot(options_, *snapshot, 300, inputs));
    EXPECT_EQ(gameStateLine(500), straightOn);
    EXPECT_EQ(forked->random.state, gameRandom.state);
    EXPECT_EQ(forked->run.distance, run.distance);
    EXPECT_GT(forked->run.distance, snapshot->run.distance);
}

}  // namespace
