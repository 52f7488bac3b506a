#include <chrono>
#include <cstdlib>
#include <fstream>
#include <regex>

#include "app/app.h"
#include "app/shell_fixture.h"
#include "extras/run_recorder.h"
#include "lib/test_system.h"
#include "menus/records_notice.h"
#include "records/replay_shelf.h"
#include "replay/replay_file.h"
#include "run/run_state.h"
#include "sim_options.h"
#include "sim_start.h"

namespace {

constexpr int KeyX = 0x2D;
constexpr int KeyZ = 0x2C;
constexpr int KeyRight = 0xCD;

std::vector<std::string> replayNames() {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(ReplayFolder, ignored))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

int verify(const std::string& path) {
    return testsystem::runCommand(testsystem::quoted(PRISMDASH_SIM_PATH) + " --replay " + testsystem::quoted(path) +
                                  " --verify --no-draw >out.txt 2>err.txt");
}

// Plays the game as the program does, recording on, with a clock that stumbles
// now and then the way a real one does.
class RunRecorderTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        beforeStart();
        headless::seedRandom(0x5eed);
        headless::setDrawingEnabled(false);
        enableRunRecording(true);
        ASSERT_EQ(startUp(0), StartRunning);
    }
    void TearDown() override {
        shutDown();
        enableRunRecording(false);
        ShellTest::TearDown();
    }

    virtual void beforeStart() {}

    void startRun(Scene scene, int stage, bool dark) {
        SimOptions options;
        options.start = {scene, stage};
        options.dark = dark;
        applyStartChoice(options);
    }

    // Holds the keys for the frames; returns false if the game left its loop.
    bool play(int frames, std::initializer_list<int> keys) {
        for (int i = 0; i < frames; ++i) {
            std::uint8_t table[256] = {};
            for (int key : keys) table[key] = 1;
            headless::setKeyboard(table);
            millis_ += (frame_ % 7 == 0) ? 23 : (frame_ % 3 == 0 ? 16 : 17);
            ++frame_;
            headless::setMillis(millis_);
            if (!runOneFrame()) return false;
        }
        return true;
    }

    // Into the run, right until the runner falls, then a key back to the title.
    void playRunThatFalls() {
        play(30, {});
        for (int i = 0; i < 3000 && !run.ended; ++i) play(1, {KeyZ, KeyRight});
        ASSERT_TRUE(run.ended);
        play(200, {});
        play(60, {KeyX});
        play(40, {});
        ASSERT_EQ(scene.current, Scene::Title);
    }

    int millis_ = 5000;
    int frame_ = 0;
};

TEST_F(RunRecorderTest, ARecordedRunPlaysBackToItsResult) {
    startRun(Scene::TimeAttack, 1, false);
    playRunThatFalls();
    const std::vector<std::string> names = replayNames();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(std::regex_match(names[0], std::regex(R"(\d{4}-\d\d-\d\d_\d{4}_timeattack1_fell\.replay)")))
        << names[0];
    EXPECT_EQ(verify(std::string(ReplayFolder) + "/" + names[0]), 0) << readBytes("err.txt").data();
}

// A session that stops in the middle of a run (a test, a program that never
// reaches its end) leaves nothing for the next one to write into its folder.
TEST_F(RunRecorderTest, ARunLeftUnfinishedIsNotWrittenByTheNextSession) {
    startRun(Scene::Mugen, 0, false);
    play(120, {KeyRight});
    enableRunRecording(true);
    playRunThatFalls();
    EXPECT_TRUE(replayNames().empty()) << "a run joined half way is no run of this session";
    startRun(Scene::Mugen, 0, false);
    playRunThatFalls();
    EXPECT_EQ(replayNames().size(), 1u);
}

// A replays folder that cannot be made is what the player is told, not the
// temporary file that could then not be written in it.
TEST_F(RunRecorderTest, AReplayThatCannotBeKeptSaysWhy) {
    std::ofstream("replays") << "a file where the folder would go";
    testing::internal::CaptureStderr();
    startRun(Scene::Mugen, 0, false);
    playRunThatFalls();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("the replay of this run could not be kept: cannot make the folder replays ("),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find(".tmp"), std::string::npos) << said;
}

// A read-only home: the records folder could not be made, and the game plays
// on with its records in memory, writing nothing where it was started.
class UnkeptRecordsTest : public RunRecorderTest {
protected:
    void beforeStart() override {
        testing::internal::CaptureStderr();
        keepRecordsInMemory("/home/p/.local/share/prismdash (/home/p/.local: Read-only file system)");
        told_ = testing::internal::GetCapturedStderr();
    }
    std::string told_;
};

TEST_F(UnkeptRecordsTest, RecordsStayInMemoryAndNothingIsWrittenHere) {
    EXPECT_EQ(told_,
              "prismdash: cannot keep the records in /home/p/.local/share/prismdash (/home/p/.local: Read-only file "
              "system); this session's records, settings and replays stay in memory\n");
    testing::internal::CaptureStderr();
    startRun(Scene::Mugen, 0, false);
    playRunThatFalls();
    writeSaveFile();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_GT(saveData.bestRange[0], 0.0f) << "the run's range is this session's record";
    EXPECT_EQ(said, "") << "told once, at the start";
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(".")) left.push_back(entry.path().filename().string());
    EXPECT_TRUE(left.empty()) << "written into the working directory: " << left.front();
}

// Nothing can be made beside save.ini and there is none to rewrite: the
// records wait in memory, and the player sees why for a few seconds.
TEST_F(RunRecorderTest, AFailedSaveIsToldOnScreenAndPassesAfterAFewSeconds) {
    std::filesystem::create_directory("save.ini.tmp");
    testing::internal::CaptureStderr();
    startRun(Scene::Mugen, 0, false);
    playRunThatFalls();
    writeSaveFile();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("prismdash: cannot save the records to save.ini (save.ini.tmp: "), std::string::npos) << said;
    const auto noticeDrawn = [] {
        headless::clearLog();
        drawRecordsNotice();
        for (const headless::LogEntry& entry : headless::log()) {
            if (entry.call == headless::Call::DrawText) return entry.text;
        }
        return std::string();
    };
    const std::string shown = noticeDrawn();
    EXPECT_EQ(shown.rfind("Records not saved: save.ini (save.ini.tmp: ", 0), 0u) << shown;
    EXPECT_NE(shown.find("they are kept until the next save"), std::string::npos) << shown;
    for (int frame = 1; frame < 300; ++frame) drawRecordsNotice();
    EXPECT_EQ(noticeDrawn(), "") << "gone after five seconds";
}

// The second run starts from a random state and a runner the first one left behind.
TEST_F(RunRecorderTest, EveryRunOfASessionIsItsOwnReplay) {
    startRun(Scene::Mugen, 0, true);
    playRunThatFalls();
    startRun(Scene::Mugen, 0, true);
    playRunThatFalls();
    startRun(Scene::TimeAttack, 2, true);
    play(30, {});
    play(300, {KeyZ});
    ASSERT_FALSE(play(1, {0x01})) << "Escape leaves the game in the middle of the run";
    finishRecording();
    const std::vector<std::string> names = replayNames();
    ASSERT_EQ(names.size(), 3u);
    int records = 0;
    for (const std::string& name : names) {
        records += name.find("_record.replay") != std::string::npos;
        EXPECT_EQ(verify(std::string(ReplayFolder) + "/" + name), 0) << name << ": " << readBytes("err.txt").data();
    }
    EXPECT_GE(records, 1) << "the first dark MUGEN run sets the first record";
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [](const std::string& n) { return n.ends_with("timeattack2-dark_unfinished.replay"); }),
              1);
}

// Quitting in the middle of a run sets no record, however far it got: its
// replay is an ordinary one, which rotation deletes in its turn.
TEST_F(RunRecorderTest, ARunLeftByQuittingSetsNoRecord) {
    startRun(Scene::Mugen, 0, false);
    play(30, {});
    play(100, {});
    ASSERT_FALSE(run.ended);
    ASSERT_GT(run.distance, 0.0f);
    ASSERT_FALSE(play(1, {0x01}));
    finishRecording();
    const std::vector<std::string> names = replayNames();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(std::regex_match(names[0], std::regex(R"(.*_mugen_[0-9.]+m\.replay)"))) << names[0];
}

// A game killed while writing a replay leaves its temporary file; the next start clears it.
TEST_F(RunRecorderTest, HalfWrittenReplaysOfAKilledGameAreClearedAtStart) {
    std::filesystem::create_directory(ReplayFolder);
    const std::string stale = std::string(ReplayFolder) + "/2026-01-01_0900_mugen_1.0m.replay.tmp";
    const std::string fresh = std::string(ReplayFolder) + "/2026-01-01_0901_mugen_1.0m.replay.tmp";
    const std::string kept = std::string(ReplayFolder) + "/notes.tmp";
    for (const std::string& path : {stale, fresh, kept}) writeBytes(path, {'p', 'r'});
    std::filesystem::last_write_time(stale, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5));
    std::filesystem::last_write_time(kept, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5));
    enableRunRecording(true);
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(fresh)) << "another copy of the game may be writing it";
    EXPECT_TRUE(std::filesystem::exists(kept)) << "not a replay";
}

// A replay folder that is a link to somewhere else is not followed.
TEST_F(RunRecorderTest, AReplayFolderThatIsALinkIsNotWrittenThrough) {
    if (!testsystem::posixFileSystem()) GTEST_SKIP() << "Wine makes no symbolic links";
    std::filesystem::create_directory("elsewhere");
    std::filesystem::create_directory_symlink("elsewhere", ReplayFolder);
    startRun(Scene::Mugen, 0, false);
    testing::internal::CaptureStderr();
    playRunThatFalls();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(std::filesystem::is_empty("elsewhere"));
    EXPECT_EQ(said, "prismdash: the replay of this run is not kept: replays/ is a symbolic link, not followed\n");
}

TEST(ReplayShelfTest, NamesSayWhenWhatAndHowItWent) {
    replay::Header mugen;
    replay::Header stage;
    stage.mode = replay::Mode::TimeAttack;
    stage.stage = 2;
    stage.dark = true;
    using Kind = replay::Result::Kind;
    struct Case {
        const replay::Header& header;
        replay::Result result;
        bool record;
        const char* tail;
    };
    const Case cases[] = {
        {mugen, {Kind::Range, 18430.0f, 0}, false, "_mugen_184.3m.replay"},
        {mugen, {Kind::Range, 18430.0f, 0}, true, "_mugen_184.3m_record.replay"},
        {stage, {Kind::Time, 0.0f, 5856}, true, "_timeattack2-dark_0-58-56_record.replay"},
        {stage, {Kind::Fell, 0.0f, 0}, false, "_timeattack2-dark_fell.replay"},
        {stage, {Kind::Unfinished, 0.0f, 0}, false, "_timeattack2-dark_unfinished.replay"},
    };
    for (const Case& c : cases) {
        const std::string name = replayFileName(c.header, c.result, c.record, 1797520320);  // 2026-12-17, mid-afternoon
        EXPECT_TRUE(name.starts_with("2026-12-")) << name;
        EXPECT_TRUE(name.ends_with(c.tail)) << name;
    }
}

TEST(ReplayShelfTest, PrunesTheOldestBeyondTheKeptNumberButNeverAStandingRecord) {
    std::vector<std::string> names = {"notes.txt", "2026-01-01_0000_mugen_1.0m_record.replay"};
    for (int day = 10; day < 63; ++day) names.push_back("2026-02-" + std::to_string(day) + "_1200_mugen_2.0m.replay");
    const std::vector<std::string> pruned = replaysToPrune(names, 50);
    EXPECT_EQ(pruned,
              (std::vector<std::string>{"2026-02-10_1200_mugen_2.0m.replay", "2026-02-11_1200_mugen_2.0m.replay",
                                        "2026-02-12_1200_mugen_2.0m.replay"}));
    EXPECT_TRUE(replaysToPrune({"a_record.replay", "b.replay"}, 0) == std::vector<std::string>{"b.replay"});
}

// A record beaten since (the same mode, stage and variant) is an ordinary replay; other slots keep theirs.
TEST(ReplayShelfTest, ABeatenRecordIsPrunedLikeAnyOtherReplay) {
    const std::vector<std::string> names = {"2026-01-01_0900_mugen_1.0m_record.replay",
                                            "2026-01-02_0900_mugen_2.0m_record.replay",
                                            "2026-01-02_0900_mugen_2.0m_record-2.replay",
                                            "2026-01-01_0900_timeattack1_1-00-00_record.replay",
                                            "2026-01-01_0900_timeattack1-dark_1-00-00_record.replay",
                                            "2026-01-03_0900_mugen_0.5m.replay"};
    EXPECT_EQ(replaysToPrune(names, 0), (std::vector<std::string>{"2026-01-01_0900_mugen_1.0m_record.replay",
                                                                  "2026-01-02_0900_mugen_2.0m_record-2.replay",
                                                                  "2026-01-03_0900_mugen_0.5m.replay"}));
}

}  // namespace
