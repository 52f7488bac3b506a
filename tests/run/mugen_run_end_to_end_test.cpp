// A whole MUGEN run through the headless player: the runner falls, the result
// fades in, a key goes back to the title and the best range reaches "save.ini".

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "app/shell_fixture.h"
#include "lib/test_system.h"
#include "lib/text_files.h"

namespace {

// The raw text of a scalar field, up to the next comma or closing brace.
std::string valueOf(const std::string& line, const std::string& key) {
    const std::string marker = "\"" + key + "\":";
    const std::size_t at = line.find(marker);
    if (at == std::string::npos) return {};
    const std::size_t from = at + marker.size();
    return line.substr(from, line.find_first_of(",}", from) - from);
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class MugenRunEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directory("work"); }

    int runSim(const std::string& arguments) {
        return testsystem::runCommand(testsystem::quoted(PRISMDASH_SIM_PATH) + " " + arguments + " >out.txt 2>err.txt");
    }

    static std::string errors() {
        std::ifstream in("err.txt");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TempWorkDir workDir_;
};

TEST_F(MugenRunEndToEndTest, FailedRunShowsItsRangeReturnsOnAKeyAndKeepsTheBestRange) {
    const std::string common = "--start mugen --seed 3 --no-draw --dir work ";
    ASSERT_EQ(runSim(common + "--frames 4000 --state first.jsonl"), 0) << errors();
    const std::vector<std::string> first = fileLines("first.jsonl");
    std::size_t failed = 0;
    while (failed < first.size() && valueOf(first[failed], "runFailed") != "true") ++failed;
    ASSERT_LT(failed, first.size()) << "the runner, left alone, falls within 4000 frames";
    const int failFrame = static_cast<int>(failed) + 1;

    // A key while the result is still fading does nothing; one after it has faded returns.
    std::ofstream("in.txt") << failFrame + 40 << " space\n" << failFrame + 100 << "-" << failFrame + 102 << " space\n";
    ASSERT_EQ(runSim(common + "--input in.txt --frames " + std::to_string(failFrame + 200) + " --state run.jsonl"), 0)
        << errors();
    const std::vector<std::string> lines = fileLines("run.jsonl");
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(failFrame + 200));

    const std::string& end = lines[failFrame - 1];
    const float finalDistance = std::strtof(valueOf(end, "distance").c_str(), nullptr);
    EXPECT_GT(finalDistance, 0.0f);
    char range[64];
    std::snprintf(range, sizeof range, " RANGE : %f M", static_cast<double>(finalDistance / 100));
    EXPECT_TRUE(contains(end, std::string("\"") + range + "\"")) << end;
    // Appended rather than "[" + ...: GCC 12 at -O3 takes that for an overlapping copy.
    std::string bestRangeStart = "[";
    bestRangeStart += valueOf(end, "distance");
    EXPECT_EQ(valueOf(end, "bestRange"), bestRangeStart);

    EXPECT_EQ(valueOf(lines[failFrame + 40 - 1], "sceneNext"), "2") << "not faded in yet";
    EXPECT_EQ(valueOf(lines[failFrame + 83 - 1], "bannerAlpha"), "250");
    EXPECT_EQ(valueOf(lines[failFrame + 99 - 1], "sceneNext"), "2");
    EXPECT_EQ(valueOf(lines[failFrame + 100 - 1], "sceneNext"), "0");
    EXPECT_FALSE(contains(lines[failFrame + 101 - 1], " RANGE : ")) << "the result leaves with the run";
    EXPECT_EQ(valueOf(lines.back(), "sceneCurrent"), "0") << "the curtain has opened on the title";

    const std::vector<std::uint8_t> save = readBytes("work/save.ini");
    ASSERT_EQ(save.size(), 104u);
    float bestRange[2];
    std::memcpy(bestRange, save.data() + 96, sizeof bestRange);
    EXPECT_EQ(bestRange[0], finalDistance);
    EXPECT_EQ(bestRange[1], 0.0f);
}

}  // namespace
