#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/shell_fixture.h"
#include "lib/test_system.h"
#include "lib/text_files.h"

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct FrameState {
    int frame;
    std::vector<std::string> parts;
};

// The player's road from a fresh start to TIME ATTACK stage 2, as prismdash-sim reports it:
// the menu takes the held right in frame 153 (the 51st frame after the credits), the list opens
// on the same confirm, down moves to stage 2 and a new press of X starts it behind the curtain.
const FrameState roadToStageTwo[] = {
    {102, {"\"creditsDone\":false", "\"creditsFadingOut\":true", "\"creditsAlpha\":0"}},
    {103, {"\"creditsDone\":true", "\"creditsCount\":1", "\"menuAlpha\":5"}},
    {152, {"\"menuAlpha\":250", "\"menuSelection\":0"}},
    {153, {"\"menuAlpha\":255", "\"menuSelection\":2", "\"stageSelectOpen\":true", "\"menuRepeatDelay\":30"}},
    {155, {"\"stageCursor\":2"}},
    {157,
     {"\"titleResult\":2", "\"stageSelectOpen\":false", "\"stageNumber\":2", "\"sceneNext\":3", "\"sceneCurrent\":0"}},
    {186, {"\"sceneCurrent\":3", "\"titleResult\":0", "\"stageCursor\":1", "\"menuLocked\":false"}},
};

TEST(TitleSimTest, StateLinesFollowTheTitleFromTheCreditsToAChosenStage) {
    TempWorkDir workDir;
    std::filesystem::create_directory("work");
    std::ofstream("in.txt") << "1-153 right\n153 x\n155 down\n157 x\n";
    const int status = testsystem::runCommand(testsystem::quoted(PRISMDASH_SIM_PATH) +
                                              " --input in.txt --frames 190 --no-draw --state state.jsonl --dir work "
                                              ">out.txt 2>err.txt");
    ASSERT_EQ(status, 0);
    const std::vector<std::string> lines = fileLines("state.jsonl");
    ASSERT_EQ(lines.size(), 190u);
    for (const FrameState& expected : roadToStageTwo) {
        const std::string& line = lines[expected.frame - 1];
        for (const std::string& part : expected.parts)
            EXPECT_TRUE(contains(line, part)) << "frame " << expected.frame << ": " << part;
    }
}

}  // namespace
