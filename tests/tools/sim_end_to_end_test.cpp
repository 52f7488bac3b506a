/*
 * Runs the simulator as a separate program and judges it by what it leaves behind: exit code,
 * error text, a JSON line per recorded frame, screenshots and save.ini. A test writes its key
 * script to in.txt first, then calls runSim, then reads the results by paths relative to the
 * fixture's fresh directory. Exit code 0 means the run did what was asked, 1 that a wanted
 * screenshot frame was not reached, and 2 that the arguments or the input were refused before
 * anything ran.
 */
#include "lib/test_system.h"
#include "sim_program_fixture.h"

namespace {

using SimEndToEndTest = SimProgramTest;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(SimEndToEndTest, ReplaysAnInputFileAndReportsEachFrameUntilEscape) {
    writeText("in.txt", "# hold X, tap Z, then quit\n1-3 x\n2 z\n5 esc\n");
    ASSERT_EQ(runSim("--input in.txt --frames 10 --state state.jsonl --dir work"), 0) << fileText("err.txt");
    const std::vector<std::string> lines = fileLines("state.jsonl");
    ASSERT_EQ(lines.size(), 5u) << "Escape in frame 5 ends the run";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(lines[i].starts_with("{\"frame\":" + std::to_string(i + 1) + ",")) << lines[i];
        EXPECT_TRUE(contains(lines[i], "\"sceneCurrent\":0")) << lines[i];
        EXPECT_TRUE(contains(lines[i], "\"texts\":[]")) << lines[i];
    }
    // Index 1 is frame 2. Keys are reported by code, 45 for X and 44 for Z, with the number of
    // frames held so far, so X pressed in frame 1 already counts 2 here. A released key drops out
    // of the map instead of staying at 0, as the next two frames show.
    EXPECT_TRUE(contains(lines[1], "\"keyHeldFrames\":{\"44\":1,\"45\":2}")) << lines[1];
    EXPECT_TRUE(contains(lines[2], "\"keyHeldFrames\":{\"45\":3}")) << lines[2];
    EXPECT_TRUE(contains(lines[3], "\"keyHeldFrames\":{}")) << lines[3];
    EXPECT_TRUE(contains(lines[4], "\"keyHeldFrames\":{\"1\":1}")) << lines[4];
    // The work folder starts empty, so these masks and times are the defaults used without a save
    // file.
    EXPECT_TRUE(contains(lines[0], "\"keyMasks\":{\"jump\":32,\"light\":16,")) << lines[0];
    EXPECT_TRUE(contains(lines[0], "\"bestTimes\":[599999,599999,599999,599999,599999,599999]")) << lines[0];
    EXPECT_EQ(readBytes("work/save.ini").size(), 104u);
}

// The road into a MUGEN run: the credits fade (102 frames) and the menu's fade-in
// (50 frames) pass, Left selects MUGEN, X confirms, the curtain closes for 30 frames.
TEST_F(SimEndToEndTest, TheMenuStartsARunBehindTheCurtain) {
    // The two fades take 102 + 50 = 152 frames, so Left in frame 160 reaches a menu that already
    // listens. Moving these frames earlier would lose the key presses.
    writeText("in.txt", "160 left\n165 x\n240 esc\n");
    ASSERT_EQ(runSim("--input in.txt --state s.jsonl --dir work --no-draw"), 0) << fileText("err.txt");
    const std::vector<std::string> lines = fileLines("s.jsonl");
    ASSERT_EQ(lines.size(), 240u);
    for (int frame = 1; frame <= 240; ++frame) {
        const std::string& line = lines[frame - 1];
        const bool requested = frame >= 165;
        // X lands in frame 165 and the curtain's 30 frames include that one, so the scene switches
        // in 165 + 29 = 194.
        const bool switched = frame >= 194;
        EXPECT_TRUE(contains(line, requested ? "\"sceneNext\":2" : "\"sceneNext\":0")) << "frame " << frame;
        EXPECT_TRUE(contains(line, switched ? "\"sceneCurrent\":2" : "\"sceneCurrent\":0")) << "frame " << frame;
        // Comparing the two booleans also demands that the text is absent in every frame outside
        // 189 to 194.
        EXPECT_EQ(contains(line, "Now Loading ..."), frame >= 189 && frame <= 194) << "frame " << frame;
    }
    EXPECT_TRUE(contains(lines[193], "\"curtainPos\":580,\"curtainAlpha\":245,\"curtainOpening\":true")) << lines[193];
    EXPECT_EQ(readBytes("work/save.ini").size(), 104u);
}

TEST_F(SimEndToEndTest, SameOptionsGiveTheSameRunAndStateEveryKeepsEveryKthFrame) {
    writeText("in.txt", "1-40 x\n20-30 left,z\n");
    const std::string common = "--input in.txt --seed 7 --dir work --clock-ms 1000/60 --no-draw ";
    ASSERT_EQ(runSim(common + "--state a.jsonl"), 0) << fileText("err.txt");
    // Both runs use the same work folder one after the other, so whatever the first leaves there
    // must not change the second.
    ASSERT_EQ(runSim(common + "--state b.jsonl"), 0) << fileText("err.txt");
    EXPECT_EQ(fileText("a.jsonl"), fileText("b.jsonl"));
    EXPECT_EQ(fileLines("a.jsonl").size(), 40u) << "without --frames the run lasts as long as the input";

    // Frames 4 and 8 are the multiples of 4 within 9. The last frame gets no line of its own.
    ASSERT_EQ(runSim(common + "--frames 9 --state-every 4 --state c.jsonl"), 0);
    const std::vector<std::string> lines = fileLines("c.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].starts_with("{\"frame\":4,"));
    EXPECT_TRUE(lines[1].starts_with("{\"frame\":8,"));
}

TEST_F(SimEndToEndTest, ReadsAndWritesTheSaveFileOfItsDirectory) {
    // A save file of 36 bytes, shorter than the 104 the program writes, must still load. Byte 32
    // holds the jump mask: 0x22 is the 34 expected below, while the light mask reads as the 0
    // stored for it. The run then writes the file back at full length with that byte kept.
    std::vector<std::uint8_t> shortFile(36, 0);
    shortFile[32] = 0x22;
    writeBytes("work/save.ini", shortFile);
    ASSERT_EQ(runSim("--frames 2 --state s.jsonl --dir work"), 0) << fileText("err.txt");
    const std::vector<std::string> lines = fileLines("s.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(contains(lines[0], "\"keyMasks\":{\"jump\":34,\"light\":0,")) << lines[0];
    // Zero times are none the game could have kept: they read as no time yet.
    EXPECT_TRUE(contains(lines[0], "\"bestTimes\":[599999,599999,599999,599999,599999,599999]")) << lines[0];
    const std::vector<std::uint8_t> written = readBytes("work/save.ini");
    ASSERT_EQ(written.size(), 104u);
    EXPECT_EQ(written[32], 0x22);
}

TEST_F(SimEndToEndTest, WritesScreenshotsOfTheFramesAsked) {
    ASSERT_EQ(runSim("--frames 3 --dir work --screenshot 2:shot.png"), 0) << fileText("err.txt");
    const std::vector<std::uint8_t> png = readBytes("shot.png");
    // Must stop the test on a short file, because the next check takes eight bytes from the start
    // without looking at the size.
    ASSERT_GE(png.size(), 8u);
    EXPECT_EQ(std::vector<std::uint8_t>(png.begin(), png.begin() + 8),
              (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));

    // Escape ends the run in frame 2, so the screenshot of frame 3 can never be taken. The options
    // were valid and the run did start, hence exit code 1 and not 2.
    writeText("in.txt", "2 esc\n");
    EXPECT_EQ(runSim("--frames 3 --dir work --input in.txt --screenshot 3:late.png"), 1);
    EXPECT_TRUE(contains(fileText("err.txt"), "frame 3 was not reached")) << fileText("err.txt");
}

struct SimProblem {
    const char* input;  // the input file's text, or nullptr for none
    const char* arguments;
    const char* message;  // part of the one line reported
};

// GoogleTest finds this by argument-dependent lookup and shows the arguments in its messages
// instead of the raw bytes of the struct. It has to stay in the namespace of SimProblem.
void PrintTo(const SimProblem& problem, std::ostream* out) { *out << problem.arguments; }

class SimProblemTest : public SimEndToEndTest, public ::testing::WithParamInterface<SimProblem> {};

TEST_P(SimProblemTest, ReportsOneLineAndExitsWith2) {
    if (std::string(GetParam().arguments).find("/dev/") != std::string::npos && !testsystem::posixFileSystem())
        GTEST_SKIP() << "no devices under /dev here";
    if (GetParam().input != nullptr) writeText("in.txt", GetParam().input);
    EXPECT_EQ(runSim(GetParam().arguments), 2);
    const std::vector<std::string> errors = fileLines("err.txt");
    ASSERT_EQ(errors.size(), 1u) << fileText("err.txt");
    EXPECT_TRUE(contains(errors[0], GetParam().message)) << errors[0];
    EXPECT_FALSE(std::filesystem::exists("work/save.ini")) << "nothing runs after a problem";
}

// In the in.txt:3 case the blank second line still counts towards the reported line number, and
// the valid x before the comma does not save the line. The last case has no --frames, so the run
// would take its length from the input, and that is where the limit of 10000000 applies.
INSTANTIATE_TEST_SUITE_P(
    Problems, SimProblemTest,
    ::testing::Values(
        SimProblem{nullptr, "--dir work --speed 3", "unknown option '--speed'"},
        SimProblem{nullptr, "--dir work --input missing.txt", "missing.txt"},
        SimProblem{"1 x\n\n3-4 x,jump\n", "--dir work --input in.txt", "in.txt:3: unknown key 'jump'"},
        SimProblem{nullptr, "--dir work --frames", "--frames needs N"},
        SimProblem{nullptr, "--dir no-such-dir", "no-such-dir"},
        SimProblem{nullptr, "--dir work --input work", "input file 'work' is not a regular file"},
        SimProblem{nullptr, "--dir work --input /dev/zero", "input file '/dev/zero' is not a regular file"},
        SimProblem{"1 x\n20000000 esc\n", "--dir work --input in.txt",
                   "the input runs to frame 20000000, over 10000000; ask for such a run with --frames N"}));

}  // namespace
