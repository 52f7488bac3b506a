/*
 * Plays replay files through the simulator and checks the result it prints, its exit code and what
 * it writes. A replay is a header line, key lines and an end line with the last frame and the
 * result; the tests build these as text, write them to the work directory and pass them with
 * --replay. Adding --verify compares the end line with the run: 0 means they agree, 1 that the
 * result differs, and 2 that the replay or the options were refused.
 */
#include "sim_program_fixture.h"

namespace {

using SimReplayTest = SimProgramTest;

// The header ends in its own newline, so key lines can be appended directly. Its seed is written
// as 16 hexadecimal digits and equals the --seed 7 of the scripted run below.
constexpr const char* StageOneHeader =
    "prismdash-replay 1 game=1.0.0 mode=timeattack stage=1 variant=normal seed=0000000000000007\n";
// Full light and drifting right from the first frame: the runner overtakes the ground and falls.
constexpr const char* RushRight = "31-900 z,right\n";

// Plays the same keys twice, once with mode, stage and seed taken from the header and once from
// --start and --seed, and expects identical state in every frame.
TEST_F(SimReplayTest, TheHeaderStandsForTheOptionsThatPlayTheSameRun) {
    writeText("run.replay", std::string(StageOneHeader) + RushRight + "end 900 fell\n");
    writeText("run.txt", RushRight);
    ASSERT_EQ(runSim("--replay run.replay --dir work --no-draw --state replayed.jsonl"), 0) << fileText("err.txt");
    EXPECT_EQ(fileText("out.txt"), "fell\n");
    ASSERT_EQ(
        runSim(
            "--input run.txt --start timeattack:1 --seed 7 --frames 900 --dir work --no-draw --state scripted.jsonl"),
        0)
        << fileText("err.txt");
    const std::string replayed = fileText("replayed.jsonl");
    EXPECT_EQ(std::count(replayed.begin(), replayed.end(), '\n'), 900);
    // Compared inside EXPECT_TRUE, so a difference does not print two files of 900 lines each.
    EXPECT_TRUE(replayed == fileText("scripted.jsonl"));
}

TEST_F(SimReplayTest, VerifyPassesOnTheRecordedResultAndFailsOnAnother) {
    writeText("fell.replay", std::string(StageOneHeader) + RushRight + "end 900 fell\n");
    EXPECT_EQ(runSim("--replay fell.replay --verify --dir work --no-draw"), 0) << fileText("err.txt");
    // The keys are those of the run that falls, only the claimed result differs. The program
    // finishes the run and then reports both results, which makes this exit code 1.
    writeText("claims.replay", std::string(StageOneHeader) + RushRight + "end 900 time 4200\n");
    EXPECT_EQ(runSim("--replay claims.replay --verify --dir work --no-draw"), 1);
    EXPECT_EQ(fileText("err.txt"), "prismdash-sim: the replay recorded time 4200 (0:42:00), this run gave fell\n");
}

// Checking a replay is no game of the player's: a finishing run's record goes
// into save.ini when it is played, and nowhere when it is verified.
TEST_F(SimReplayTest, VerifyingWritesNothingWherePlayingKeepsTheRecord) {
    // Quoted because the source directory may contain spaces, which the shell would split into
    // several arguments.
    const std::string finishing =
        testsystem::quoted(std::string(PRISMDASH_SOURCE_DIR) + "/tests/replays/finish/timeattack1.replay");
    struct Case {
        const char* mode;
        bool writes;
    };
    for (const Case& c : {Case{"--verify", false}, Case{"", true}}) {
        // Each mode starts with an empty folder. Otherwise a save file left by one pass could
        // decide the outcome of the next.
        std::filesystem::remove_all("work");
        std::filesystem::create_directory("work");
        ASSERT_EQ(runSim("--replay " + finishing + " " + c.mode + " --dir work --no-draw"), 0)
            << c.mode << ": " << fileText("err.txt");
        // Lists everything in the folder, since verifying must leave no file at all, not merely no
        // save.ini.
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator("work"))
            left.push_back(entry.path().filename().string());
        if (c.writes) {
            EXPECT_TRUE(std::filesystem::exists("work/save.ini")) << "played, the record is kept";
        } else {
            // The streamed part is evaluated only when the check fails, and then the list has at
            // least one entry, so front() is valid.
            EXPECT_TRUE(left.empty()) << "verified, yet it wrote " << left.front();
        }
    }
}

// The distance is kept to the last bit of its float: what the player prints verifies.
TEST_F(SimReplayTest, AMugenRangeVerifiesExactly) {
    const std::string header = "prismdash-replay 1 game=test mode=mugen variant=dark seed=00000000000000aa\n31-400 z\n";
    // The range of 1 only completes the file. Without --verify it is not held against the run, so
    // the program still exits with 0 and prints the range it really reached.
    writeText("mugen.replay", header + "end 400 range 1\n");
    ASSERT_EQ(runSim("--replay mugen.replay --dir work --no-draw"), 0) << fileText("err.txt");
    const std::string printed = fileText("out.txt");
    ASSERT_TRUE(printed.starts_with("range ")) << printed;
    // Everything before \" = \" in the printed line is already in the form the end line uses.
    // Putting it back unchanged makes the second run compare the exact value, with no rounding on
    // the way through text.
    writeText("mugen.replay", header + "end 400 " + printed.substr(0, printed.find(" = ")) + "\n");
    EXPECT_EQ(runSim("--replay mugen.replay --verify --dir work --no-draw"), 0)
        << fileText("err.txt") << fileText("mugen.replay");
}

// A replay whose end line lies far past its run is told as soon as the run
// leaves for the title: the frames it claims are never played.
TEST_F(SimReplayTest, ALyingEndLineIsRefusedInTheFrameTheRunLeaves) {
    // The keys are those of RushRight, stretched to frame 1700000. The runner falls early, and the
    // run leaves for the title long before the frame the end line names.
    writeText("lies.replay", std::string(StageOneHeader) + "31-1700000 z,right\nend 1700000 fell\n");
    EXPECT_EQ(runSim("--replay lies.replay --verify --dir work --no-draw --state lies.jsonl"), 2);
    const std::string said = fileText("err.txt");
    // Only the beginning and the end of the message are compared, so the test does not depend on
    // the exact frame in which the run leaves.
    EXPECT_TRUE(said.starts_with("prismdash-sim: lies.replay: the run left for the title in frame ")) << said;
    EXPECT_TRUE(said.ends_with(", but the end line says frame 1700000: the replay is not the run it claims\n")) << said;
    const std::string played = fileText("lies.jsonl");
    EXPECT_LT(std::count(played.begin(), played.end(), '\n'), 2000) << "stopped once the run had left";
    EXPECT_EQ(fileText("out.txt"), "") << "a lying replay has no result";
}

// No version of the game so far plays a run otherwise; a version it does not
// know (a newer game) may, so its replay plays after a warning.
TEST_F(SimReplayTest, AReplayOfAnUnknownVersionPlaysAfterAWarning) {
    // Same as StageOneHeader except for the version, so the run and its result have to stay the
    // same and --verify still passes.
    writeText("newer.replay", std::string("prismdash-replay 1 game=9.9.9 mode=timeattack stage=1 variant=normal "
                                          "seed=0000000000000007\n") +
                                  RushRight + "end 900 fell\n");
    EXPECT_EQ(runSim("--replay newer.replay --verify --dir work --no-draw"), 0);
    EXPECT_TRUE(
        fileText("err.txt").starts_with("prismdash-sim: newer.replay: recorded by version '9.9.9' of the "
                                        "game, this is "))
        << fileText("err.txt");
    EXPECT_EQ(fileText("out.txt"), "fell\n");
}

// The error is the whole text expected after the program's prefix, without the final newline. It
// is matched in full, not as a part.
struct BadUse {
    const char* file;
    const char* arguments;
    const char* error;
};

void PrintTo(const BadUse& bad, std::ostream* out) { *out << bad.arguments; }

class SimReplayRefusalTest : public SimReplayTest, public ::testing::WithParamInterface<BadUse> {};

TEST_P(SimReplayRefusalTest, ExitsWithTwoAndOneLine) {
    // Written for every case, even when the text is empty, so r.replay always exists and a refusal
    // cannot come from a missing file.
    writeText("r.replay", GetParam().file);
    EXPECT_EQ(runSim(GetParam().arguments), 2);
    EXPECT_EQ(fileText("err.txt"), std::string("prismdash-sim: ") + GetParam().error + "\n");
}

// The cases that combine --replay with --seed or --input use an empty replay, yet the message is
// about the options: the clash is reported ahead of anything wrong in the file. \"work\" is a
// folder, which shows that an existing path is not enough.
INSTANTIATE_TEST_SUITE_P(
    Uses, SimReplayRefusalTest,
    ::testing::Values(BadUse{"prismdash-replay 9 game=x\n", "--replay r.replay",
                             "r.replay:1: replay format '9', this game reads format 1"},
                      BadUse{"prismdash-replay 1 game=x mode=mugen variant=normal seed=0000000000000001\n31 x\n",
                             "--replay r.replay", "r.replay:2: no end line: the replay stops short"},
                      BadUse{"", "--replay r.replay --seed 4",
                             "--seed cannot be used with --replay: the replay sets it (see --help)"},
                      BadUse{"", "--replay r.replay --input r.replay",
                             "--input cannot be used with --replay: the replay sets it (see --help)"},
                      BadUse{"", "--verify", "--verify needs --replay (see --help)"},
                      BadUse{"", "--replay work", "cannot read replay 'work': not a readable file"}));

}  // namespace
