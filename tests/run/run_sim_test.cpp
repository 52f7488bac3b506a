// Whole runs through the headless player, started from its command line.

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/shell_fixture.h"
#include "lib/test_system.h"

namespace {

// The values of one state line that these runs look at.
struct RunLine {
    // parseLine overwrites every field, so these defaults last only until a line has been read.
    int scene = -1;
    bool dark = false;
    float distance = 0.0f;
    bool ended = false, failed = false;
    int stageNumber = 0;
    float x = 0.0f, y = 0.0f, light = 0.0f;
    bool fallen = false;
};

// The number after the first occurrence of key, searched from the first occurrence of section.
float number(const std::string& line, const std::string& section, const std::string& key) {
    // Starting at the section keeps a short key such as "x" from matching earlier in the line. The
    // search runs on to the end of the line, so the key has to be present in the section itself.
    // -99999 marks a missing section or key.
    const size_t from = line.find(section);
    if (from == std::string::npos) return -99999.0f;
    const size_t at = line.find(key, from);
    if (at == std::string::npos) return -99999.0f;
    return std::strtof(line.c_str() + at + key.size(), nullptr);
}

// A missing section or key gives false, just like a stored false.
bool flag(const std::string& line, const std::string& section, const std::string& key) {
    const size_t from = line.find(section);
    if (from == std::string::npos) return false;
    const size_t at = line.find(key, from);
    return at != std::string::npos && line.compare(at + key.size(), 4, "true") == 0;
}

RunLine parseLine(const std::string& line) {
    RunLine r;
    // The section "{" matches the start of the object, so this key is looked for in the whole
    // line.
    r.scene = static_cast<int>(number(line, "{", "\"sceneCurrent\":"));
    r.dark = flag(line, "{", "\"darkMode\":");
    r.distance = number(line, "\"run\":{", "\"distance\":");
    r.ended = flag(line, "\"run\":{", "\"runEnded\":");
    r.failed = flag(line, "\"run\":{", "\"runFailed\":");
    r.stageNumber = static_cast<int>(number(line, "\"run\":{", "\"stageNumber\":"));
    r.x = number(line, "\"runner\":{", "\"x\":");
    r.y = number(line, "\"runner\":{", "\"y\":");
    r.light = number(line, "\"runner\":{", "\"light\":");
    r.fallen = flag(line, "\"runner\":{", "\"fallen\":");
    return r;
}

class RunThroughSim : public ::testing::Test {
protected:
    std::vector<RunLine> play(const std::string& arguments) {
        const std::string command = testsystem::quoted(PRISMDASH_SIM_PATH) + " --no-draw --state state.jsonl " +
                                    arguments + " >out.txt 2>err.txt";
        // A fatal ASSERT needs a function returning void, so a failed command is only noted here.
        // The callers check the number of lines before they index them.
        EXPECT_EQ(testsystem::runCommand(command), 0) << command;
        std::vector<RunLine> lines;
        std::ifstream in("state.jsonl");
        for (std::string line; std::getline(in, line);) lines.push_back(parseLine(line));
        return lines;
    }

    TempWorkDir workDir_;
};

TEST_F(RunThroughSim, WithNoInputTheRunnerLeavesTheStartStretchAndFailsWhenItFallsWithoutLight) {
    // One line every 10 frames: line i shows frame 10 (i + 1).
    const std::vector<RunLine> frames = play("--start mugen --frames 3000 --state-every 10");
    ASSERT_EQ(frames.size(), 300u);
    // With one line every 10 frames, this is frame 20 and the next check is frame 30.
    EXPECT_EQ(frames[1].scene, static_cast<int>(Scene::Title)) << "the curtain closes over the title first";
    EXPECT_EQ(frames[2].scene, static_cast<int>(Scene::Mugen));

    // 0 means not found. The search starts at 1, so the line before the failure can be read as
    // well.
    size_t failedAt = 0;
    for (size_t i = 1; i < frames.size() && failedAt == 0; ++i) {
        if (frames[i].failed) failedAt = i;
    }
    ASSERT_NE(failedAt, 0u) << "the run never failed";
    const RunLine& fall = frames[failedAt];
    // 120 * 32 is 3840, the distance the runner must have passed before it can fall.
    constexpr float StartStretch = 120 * 32;
    EXPECT_GT(fall.distance, StartStretch);
    EXPECT_TRUE(fall.ended);
    EXPECT_TRUE(fall.fallen);
    EXPECT_LT(fall.light, 100.0f);
    EXPECT_FLOAT_EQ(fall.x, 200.0f);
    EXPECT_FLOAT_EQ(fall.y, 800.0f);
    EXPECT_FALSE(frames[failedAt - 1].failed);
    // Six lines are 60 frames; near the end of the run the last line is used instead.
    const RunLine& later = frames[std::min(failedAt + 6, frames.size() - 1)];
    EXPECT_FLOAT_EQ(later.x, fall.x) << "a failed runner no longer moves";
    EXPECT_FLOAT_EQ(later.y, fall.y);
}

// Without --state-every there is one line per frame, so frames[29] is frame 30. The variant and
// stage are already set in the first frame, before the scene changes.
TEST_F(RunThroughSim, StartsATimeAttackStageInTheDark) {
    const std::vector<RunLine> frames = play("--start timeattack:2 --dark --frames 40");
    ASSERT_EQ(frames.size(), 40u);
    EXPECT_TRUE(frames[0].dark);
    EXPECT_EQ(frames[0].stageNumber, 2);
    EXPECT_EQ(frames[29].scene, static_cast<int>(Scene::TimeAttack));
    EXPECT_GT(frames[39].distance, 0.0f);
}

}  // namespace
