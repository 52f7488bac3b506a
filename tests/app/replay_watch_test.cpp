#include "app/replay_watch.h"

#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/shell_fixture.h"
#include "extras/retry.h"
#include "game/game_state.h"
#include "game/replay_header.h"
#include "sim_fork.h"
#include "sim_session.h"

namespace {

// Jump and light swapped, a carried value, a clock that stalls and jumps, and a
// pad button and the mouse: everything a watched replay must hand the game as
// the headless player does.
constexpr const char* SwappedKeysRun =
    "prismdash-replay 1 game=test mode=timeattack stage=1 variant=normal seed=00000000000000c3"
    " masks=10,20,40,80,8,1,2,4,1000,2000 carry=chunkVariant:1\n"
    "clock 31 1000 GHHGHHG{500}HHGHHGH\n"
    "31-120 x\n60-75 z\n90-94 pad3\n130-140 mouse\n150-170 z,right\n200-260 down\n"
    "end 320 unfinished\n";

constexpr const char* MugenRun =
    "prismdash-replay 1 game=test mode=mugen variant=normal seed=00000000000000aa\n31-1000 z,right\nend 1000 range 1\n";

// The state line holds the texts drawn in its frame only, as the headless player logs them.
bool watch(const replay::ReplayFile& file, replay::RuleCursor& cursor, int& frame) {
    headless::clearLog();
    return watchOneFrame(file, cursor, frame);
}

replay::ReplayFile parsed(const std::string& text) {
    std::istringstream in(text);
    replay::ReplayFile file;
    std::string error;
    EXPECT_TRUE(replay::parseReplay(in, "test.replay", file, error)) << error;
    return file;
}

class ReplayWatchTest : public ShellTest {
protected:
    // The headless player's lines for every frame of the replay.
    std::vector<std::string> headlessPlayerLines(const replay::ReplayFile& file) {
        SimOptions options;
        options.noDraw = true;
        options.seed = file.header.seed;
        options.start = file.header.mode == replay::Mode::TimeAttack ? StartChoice{Scene::TimeAttack, file.header.stage}
                                                                     : StartChoice{Scene::Mugen, 0};
        options.dark = file.header.dark;
        options.clockTrack = file.clock;
        InputScript input;
        input.useRules(file.rules);
        game = GameState{};
        EXPECT_EQ(startSimGame(options), StartRunning);
        applyRunInheritance(file.header);
        std::vector<std::string> lines;
        for (int frame = 1; frame <= file.endFrame; ++frame) {
            EXPECT_TRUE(playSimFrame(options, frame, input.inputFor(frame)));
            lines.push_back(gameStateLine(frame));
        }
        return lines;
    }

    void startWatching(const replay::ReplayFile& file) {
        game = GameState{};
        headless::reset();
        headless::setDrawingEnabled(false);
        ASSERT_EQ(startUp(0), StartRunning);
        startRecordedRun(file.header);
    }
};

TEST_F(ReplayWatchTest, TheWatchedRunPlaysTheHeadlessPlayersFrames) {
    const replay::ReplayFile file = parsed(SwappedKeysRun);
    const std::vector<std::string> expected = headlessPlayerLines(file);
    startWatching(file);
    replay::RuleCursor cursor(file.rules);
    int frame = 1;
    while (watch(file, cursor, frame)) {
        ASSERT_EQ(gameStateLine(frame - 1), expected[static_cast<std::size_t>(frame - 2)]) << "frame " << frame - 1;
    }
    EXPECT_EQ(frame, file.endFrame + 1) << "stops after the run's last frame";
}

// The player's own keys are not the run's, but Escape still leaves, and a lost
// focus pauses the watching without losing a frame of the run.
TEST_F(ReplayWatchTest, EscapeLeavesAndAPauseHoldsTheRun) {
    const replay::ReplayFile file = parsed(SwappedKeysRun);
    const std::vector<std::string> expected = headlessPlayerLines(file);
    startWatching(file);
    replay::RuleCursor cursor(file.rules);
    int frame = 1;
    headless::setKey(0x2D, true);  // the player's X does nothing to the run
    while (frame <= 150) ASSERT_TRUE(watch(file, cursor, frame));
    ASSERT_EQ(gameStateLine(150), expected[149]);

    headless::setWindowFocus(false);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(watch(file, cursor, frame));
    EXPECT_EQ(frame, 151) << "paused frames are not the run's";
    EXPECT_TRUE(headless::paused());
    headless::setWindowFocus(true);
    headless::setKey(0x19, true);  // P lets go of a pause
    ASSERT_TRUE(watch(file, cursor, frame));
    headless::setKey(0x19, false);
    while (frame <= 200) ASSERT_TRUE(watch(file, cursor, frame));
    EXPECT_EQ(gameStateLine(200), expected[199]);

    headless::setKey(0x01, true);
    EXPECT_FALSE(watch(file, cursor, frame));
    EXPECT_EQ(frame, 202) << "Escape ends the program in the frame it goes down";
}

TEST_F(ReplayWatchTest, TheRetryKeyInThePauseMenuLeavesTheWatchedRunAsRecorded) {
    const replay::ReplayFile file = parsed(SwappedKeysRun);
    const std::vector<std::string> expected = headlessPlayerLines(file);
    startWatching(file);
    replay::RuleCursor cursor(file.rules);
    int frame = 1;
    while (frame <= 150) ASSERT_TRUE(watch(file, cursor, frame));
    const auto pressFor = [&](int dik, int frames) {
        headless::setKey(dik, true);
        for (int i = 0; i < frames; ++i) ASSERT_TRUE(watch(file, cursor, frame));
        headless::setKey(dik, false);
        for (int i = 0; i < frames; ++i) ASSERT_TRUE(watch(file, cursor, frame));
    };
    pressFor(0x19, 3);  // P opens the pause menu
    ASSERT_TRUE(headless::paused());
    pressFor(DikR, 3);
    EXPECT_FALSE(retryPending());
    EXPECT_FALSE(requestRetry()) << "a watched run is the recording's, not the player's to retry";
    pressFor(0x19, 3);
    while (frame <= 200) ASSERT_TRUE(watch(file, cursor, frame));
    EXPECT_EQ(gameStateLine(200), expected[199]);
}

// A watched MUGEN run beats the empty records, yet save.ini and replays/ are the player's.
TEST_F(ReplayWatchTest, AWatchedRunWritesNoRecordsAndNoReplay) {
    const replay::ReplayFile file = parsed(MugenRun);
    startWatching(file);
    replay::RuleCursor cursor(file.rules);
    int frame = 1;
    while (watch(file, cursor, frame)) {
    }
    EXPECT_GT(saveData.bestRange[0], 0.0f) << "the run must set a record for this test to mean anything";
    EXPECT_FALSE(std::filesystem::exists(SaveFileName));
    EXPECT_FALSE(std::filesystem::exists("replays"));
}

// A replay whose end line lies past its run is found out in the frame the run
// leaves for the title, not after the frames the end line claims.
TEST_F(ReplayWatchTest, ALyingEndLineIsToldInTheFrameTheRunLeaves) {
    const replay::ReplayFile file = parsed(
        "prismdash-replay 1 game=test mode=mugen variant=normal seed=00000000000000aa\n31-1000000 z,right\n"
        "end 1000000 range 1\n");
    startWatching(file);
    replay::RuleCursor cursor(file.rules);
    int frame = 1;
    std::string lie;
    while (watchOneFrame(file, cursor, frame, &lie)) {
    }
    EXPECT_LT(frame, 5000) << "the run fell and a held key took it back to the title long before";
    EXPECT_EQ(scene.current, Scene::Title);
    EXPECT_EQ(lie, "the run left for the title in frame " + std::to_string(frame - 1) +
                       ", but the end line says frame 1000000: the replay is not the run it claims");
}

}  // namespace
