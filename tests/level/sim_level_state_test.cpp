/*
 * Builds a level from scripted draws, one pattern, two blocks and a set hint, then checks the JSON
 * fragments that report them.
 */
#include <string>

#include "chunk_fixture.h"
#include "state_sections.h"

namespace {

TEST_F(ChunkTest, PlayerStateLineReportsBlocksChunkPatternAndHint) {
    // The first draw for 2 answers 1 and the first for 4 answers 2; later draws of either give 0.
    scripted::answers[2] = {1};
    scripted::answers[4] = {2};
    writePattern(9);
    spawnBlock(BlockKind::Ground, 0, 480);
    spawnBlock(BlockKind::ItemBlue, 32, 448);
    hint.slide = -120;
    hint.timer = 6;

    JsonLine line;
    writeStateLine(line, 3);
    const std::string& text = line.text();
    EXPECT_NE(text.find("\"blocks\":2"), std::string::npos) << text;
    EXPECT_NE(text.find("\"chunk\":{\"mark\":3800,\"row\":1,\"variant\":6}"), std::string::npos) << text;
    EXPECT_NE(text.find("\"currentPattern\":9"), std::string::npos) << text;
    EXPECT_NE(text.find("\"hint\":{\"upperFrame\":6,\"lowerFrame\":1,\"slide\":-120,\"timer\":6}"), std::string::npos)
        << text;
}

}  // namespace
