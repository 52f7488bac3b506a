// Racing a TIME ATTACK stage: the ghost's track, refused ghosts, the splits and
// records on the run's end, and the retry key, played by the headless player.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/shell_fixture.h"
#include "extras/ghost_race.h"
#include "extras/race_board.h"
#include "extras/retry.h"
#include "extras/run_recorder.h"
#include "game/game_state.h"
#include "game/replay_header.h"
#include "platform/platform.h"
#include "records/replay_shelf.h"
#include "run/run_end.h"
#include "run/run_state.h"
#include "shared/random.h"
#include "sim_fork.h"
#include "sim_session.h"

namespace {

constexpr int RetryKey = 0x13;  // R

std::string finishingRunPath(const std::string& name) {
    return std::string(PRISMDASH_SOURCE_DIR) + "/tests/replays/finish/" + name + ".replay";
}

replay::ReplayFile finishingRun(const std::string& name) {
    replay::ReplayFile file;
    std::string error;
    EXPECT_TRUE(replay::loadReplay(finishingRunPath(name), file, error)) << error;
    return file;
}

std::string textOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The texts drawn in the frame just played.
std::vector<std::string> drawnTexts() {
    std::vector<std::string> texts;
    for (const headless::LogEntry& entry : headless::log()) {
        if (entry.call == headless::Call::DrawText) texts.push_back(entry.text);
    }
    return texts;
}

bool has(const std::vector<std::string>& texts, const std::string& wanted) {
    for (const std::string& text : texts) {
        if (text.find(wanted) != std::string::npos) return true;
    }
    return false;
}

int lineCount(const std::string& text) {
    int lines = 0;
    for (char c : text) lines += c == '\n' ? 1 : 0;
    return lines;
}

GhostTrack computed;

class RaceTest : public ShellTest {
protected:
    void TearDown() override {
        enableRacing(false);
        enableRunRecording(false);
        ShellTest::TearDown();
    }

    // The options the headless player takes from the replay's header.
    static SimOptions optionsFor(const replay::ReplayFile& file) {
        SimOptions options;
        options.noDraw = true;
        options.seed = file.header.seed;
        options.start = {Scene::TimeAttack, file.header.stage};
        options.dark = file.header.dark;
        options.clockTrack = file.clock;
        return options;
    }

    void start(const SimOptions& options, const replay::ReplayFile& file) {
        game = GameState{};
        ASSERT_EQ(startSimGame(options), StartRunning);
        applyRunInheritance(file.header);
        input_.useRules(file.rules);
        frame_ = 0;
    }

    bool playFrame(const SimOptions& options) {
        ++frame_;
        return playSimFrame(options, frame_, input_.inputFor(frame_));
    }

    bool playFrameWith(const SimOptions& options, int key) {
        ++frame_;
        ScriptedInput input;
        if (key >= 0) input.keys[key] = 1;
        return playSimFrame(options, frame_, input);
    }

    // The state line of every frame up to `frames`, with whatever the player said on stderr.
    std::vector<std::string> linesOfRun(const SimOptions& options, const replay::ReplayFile& file, int frames,
                                        std::string& said) {
        testing::internal::CaptureStderr();
        start(options, file);
        std::vector<std::string> lines;
        while (frame_ < frames && playFrame(options)) lines.push_back(gameStateLine(frame_));
        said = testing::internal::GetCapturedStderr();
        return lines;
    }

    InputScript input_;
    int frame_ = 0;
};

class GhostTrackTest : public RaceTest, public testing::WithParamInterface<const char*> {};

// The ghost is where the replay's own runner is, frame by frame: its x against the
// scroll the world is drawn at, its y and its sprite cell; and computing it changes nothing.
TEST_P(GhostTrackTest, FollowsTheRunnerOfItsReplayFrameByFrame) {
    const replay::ReplayFile file = finishingRun(GetParam());
    const SimOptions options = optionsFor(file);
    start(options, file);
    const std::string lineBefore = gameStateLine(0);
    const std::uint64_t randomBefore = gameRandom.state;
    computeGhostTrack(file, computed);
    EXPECT_EQ(gameStateLine(0), lineBefore);
    EXPECT_EQ(gameRandom.state, randomBefore);
    ASSERT_EQ(computed.frames, file.endFrame - replay::RunFirstFrame + 1);
    EXPECT_EQ(computed.finishCentis, file.result.centis);

    while (frame_ < file.endFrame) {
        const float scrollBefore = run.distance;
        ASSERT_TRUE(playFrame(options));
        if (frame_ < replay::RunFirstFrame) continue;
        const GhostFrame& at = computed.frame[frame_ - replay::RunFirstFrame];
        ASSERT_EQ(at.worldX, scrollBefore + runner.x) << "frame " << frame_;
        ASSERT_EQ(at.y, static_cast<std::int16_t>(runner.y)) << "frame " << frame_;
        ASSERT_EQ(at.pose, sheetRow(runner.pose)) << "frame " << frame_;
        ASSERT_EQ(at.animFrame, runner.animFrame % 30) << "frame " << frame_;
    }
    EXPECT_EQ(runResult().keptCentis, file.result.centis);
}

INSTANTIATE_TEST_SUITE_P(FinishingRuns, GhostTrackTest, testing::Values("timeattack1", "timeattack2-dark"));

struct GhostCase {
    const char* name;
    std::string (*ghostFile)(const std::filesystem::path& folder);
    const char* said;  // "" when the ghost is raced
};

std::string sameStage(const std::filesystem::path&) { return finishingRunPath("timeattack1"); }
std::string otherStage(const std::filesystem::path&) { return finishingRunPath("timeattack2"); }
std::string otherVariant(const std::filesystem::path&) { return finishingRunPath("timeattack1-dark"); }

std::string otherVersion(const std::filesystem::path& folder) {
    std::string text = textOf(finishingRunPath("timeattack1"));
    text.replace(text.find("game=1.0.0"), 10, "game=0.9.0");
    const std::string path = (folder / "old.replay").string();
    std::ofstream(path) << text;
    return path;
}

std::string damaged(const std::filesystem::path& folder) {
    const std::string text = textOf(finishingRunPath("timeattack1"));
    const std::string path = (folder / "cut.replay").string();
    std::ofstream(path) << text.substr(0, text.size() / 2);
    return path;
}

class GhostChoiceTest : public RaceTest, public testing::WithParamInterface<GhostCase> {};

// A ghost, raced or refused, never moves the run: its state lines are those of a run without one.
TEST_P(GhostChoiceTest, TheRunPlaysAsWithoutAGhost) {
    const GhostCase& ghost = GetParam();
    const replay::ReplayFile file = finishingRun("timeattack1");
    SimOptions options = optionsFor(file);
    options.race = true;
    options.ghost = "none";
    std::string said;
    const std::vector<std::string> plain = linesOfRun(options, file, 600, said);
    EXPECT_EQ(said, "");

    options.ghost = ghost.ghostFile(workDir_.path());
    const std::vector<std::string> raced = linesOfRun(options, file, 600, said);
    ASSERT_EQ(raced.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(raced[i], plain[i]) << "frame " << i + 1;
    if (std::string(ghost.said).empty()) {
        EXPECT_EQ(said, "");
        ASSERT_NE(raceBoard().ghost, nullptr);
        EXPECT_EQ(raceBoard().ghost->frames, file.endFrame - replay::RunFirstFrame + 1);
    } else {
        EXPECT_EQ(lineCount(said), 1) << said;
        EXPECT_NE(said.find(ghost.said), std::string::npos) << said;
        EXPECT_EQ(raceBoard().ghost, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ghosts, GhostChoiceTest,
    testing::Values(GhostCase{"raced", sameStage, ""},
                    GhostCase{"other_stage", otherStage, "a run of stage 2 (normal), not of stage 1 (normal)"},
                    GhostCase{"other_variant", otherVariant, "a run of stage 1 (dark), not of stage 1 (normal)"},
                    GhostCase{"other_version", otherVersion, "recorded by prismdash 0.9.0"},
                    GhostCase{"damaged", damaged, "playing without a ghost"}),
    [](const testing::TestParamInfo<GhostCase>& which) { return std::string(which.param.name); });

struct RecordCase {
    int bestBefore;
    bool newRecord;
    const char* delta;  // "" when there was no record to compare with
};

class RecordTest : public RaceTest, public testing::WithParamInterface<RecordCase> {};

// The run's end says what save.ini keeps: the time, whether it is a new record,
// how far from the old one, and the splits against the best run's own.
TEST_P(RecordTest, TheRunsEndAgreesWithSaveIni) {
    const RecordCase& record = GetParam();
    const replay::ReplayFile file = finishingRun("timeattack1");
    SaveData before;
    setDefaultSaveData(before);
    before.bestTimes[0] = record.bestBefore;
    std::uint8_t bytes[SaveFileSize];
    encodeSaveData(before, bytes);
    writeBytes(SaveFileName, std::vector<std::uint8_t>(bytes, bytes + SaveFileSize));
    std::filesystem::create_directory(ReplayFolder);
    std::filesystem::copy_file(finishingRunPath("timeattack1"),
                               std::string(ReplayFolder) + "/2026-01-01_0000_timeattack1_0-52-78_record.replay");

    SimOptions options = optionsFor(file);
    options.race = true;
    start(options, file);
    std::vector<std::string> splitsShown;
    while (!run.ended) {
        ASSERT_TRUE(playFrame(options));
        for (const headless::LogEntry& entry : headless::log()) {
            if (entry.call == headless::Call::DrawText && entry.a == 30 && entry.b == 52)
                splitsShown.push_back(entry.text);
        }
    }
    // Racing its own replay, the run passes every split in the same time.
    const int splits = raceBoard().best.count;
    EXPECT_GE(splits, 4);
    EXPECT_EQ(raceBoard().live.count, splits);
    EXPECT_FALSE(splitsShown.empty());
    for (const std::string& shown : splitsShown) ASSERT_EQ(shown, "-0:00:00");

    while (runResult().timeKept && run.bannerAlpha < 250) ASSERT_TRUE(playFrameWith(options, -1));
    ASSERT_TRUE(playFrameWith(options, -1));
    const std::vector<std::string> texts = drawnTexts();
    EXPECT_TRUE(has(texts, " TIME : 0:52:78"));
    EXPECT_EQ(has(texts, "NEW RECORD"), record.newRecord);
    if (*record.delta != '\0') {
        EXPECT_TRUE(has(texts, record.delta)) << testing::PrintToString(texts);
    }
    EXPECT_TRUE(has(texts, "chunk 5"));
    EXPECT_TRUE(has(texts, "finish"));

    // save.ini is written once the records stop rising.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(playFrameWith(options, -1));
    const std::vector<std::uint8_t> saved = readBytes(SaveFileName);
    ASSERT_EQ(saved.size(), static_cast<std::size_t>(SaveFileSize));
    SaveData after;
    decodeSaveData(saved.data(), after);
    EXPECT_EQ(after.bestTimes[0], record.newRecord ? file.result.centis : record.bestBefore);
}

INSTANTIATE_TEST_SUITE_P(Records, RecordTest,
                         testing::Values(RecordCase{5400, true, "-0:01:22"}, RecordCase{5000, false, "+0:02:78"},
                                         RecordCase{NoTimeYet, true, ""}));

// R on the result starts the same stage again behind the curtain, never the title;
// P, pressed to play on over a result, is not "any key".
TEST_F(RaceTest, RetryStartsTheSameRunAgainWithoutTheTitle) {
    const replay::ReplayFile file = finishingRun("timeattack2");
    SimOptions options = optionsFor(file);
    start(options, file);
    enableRunRecording(true);
    while (!run.ended) ASSERT_TRUE(playFrame(options));
    while (run.bannerAlpha < 250) ASSERT_TRUE(playFrameWith(options, -1));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(playFrameWith(options, DikPause));  // pauses; the game frame stands
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(playFrameWith(options, -1));
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(playFrameWith(options, DikPause));  // plays on, P still held
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(playFrameWith(options, -1));
    ASSERT_EQ(scene.next, Scene::TimeAttack) << "the pause key took the result away";
    ASSERT_TRUE(run.ended);

    int frames = 0;
    for (; frames < 5; ++frames) ASSERT_TRUE(playFrameWith(options, RetryKey));
    while (run.ended) {
        ASSERT_NE(scene.current, Scene::Title);
        ASSERT_TRUE(playFrameWith(options, -1));
        ++frames;
    }
    EXPECT_EQ(frames, 30);  // the curtain closes over the old run; the new one starts behind it
    EXPECT_EQ(scene.current, Scene::TimeAttack);
    EXPECT_EQ(scene.stage, 2);
    EXPECT_EQ(run.distance, 0.0f);
    while (!run.goStarted) {
        ASSERT_TRUE(playFrameWith(options, -1));
        ++frames;
    }
    // The intro stays as it is: Ready fades in and holds, then GO.
    EXPECT_LE(frames, 30 + 84 + 102);
    std::printf("retry: %d frames from the key to the first controllable frame (%.2f s)\n", frames, frames / 60.0);

    // The finished run was kept as a record replay when the curtain shut, and the new one is recorded on its own.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(ReplayFolder))
        names.push_back(entry.path().filename().string());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_NE(names[0].find("_timeattack2_0-45-80_record.replay"), std::string::npos) << names[0];
    finishRecording();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(ReplayFolder), std::filesystem::directory_iterator()),
              2);
}

// The pause card's retry leaves the pause and starts the run again.
TEST_F(RaceTest, RetryFromThePauseCard) {
    const replay::ReplayFile file = finishingRun("timeattack1");
    SimOptions options = optionsFor(file);
    start(options, file);
    while (frame_ < 600) ASSERT_TRUE(playFrame(options));
    const float distance = run.distance;
    ASSERT_TRUE(playFrameWith(options, DikPause));
    ASSERT_TRUE(headless::paused());
    ASSERT_TRUE(playFrameWith(options, -1));
    ASSERT_TRUE(playFrameWith(options, RetryKey));
    EXPECT_TRUE(retryPending());
    // The menu closes once R is let go, so the run never sees it held.
    ASSERT_TRUE(playFrameWith(options, -1));
    EXPECT_FALSE(headless::paused());
    int frames = 0;
    while (retryPending() && frames < 100) {
        ASSERT_TRUE(playFrameWith(options, -1));
        ++frames;
    }
    EXPECT_EQ(frames + 1, 30);  // the curtain's 30 frames, the first as R was let go
    EXPECT_GT(distance, 0.0f);
    EXPECT_EQ(run.distance, 0.0f);
    EXPECT_EQ(scene.current, Scene::TimeAttack);
}

}  // namespace
