/*
 * Checks when a new chunk is written, which pattern it takes and what it sets besides its cells.
 * chunkFrame passes run.distance to generateChunk, and the hint panel is updated only if that
 * returns true. A chunk moves level.chunk.mark to its distance plus an offset that depends on the
 * pattern, and the next due test counts from there. Mugen draws the pattern with n = 22, while
 * Time Attack reads it from the stage's list.
 */
#include <span>

#include "chunk_fixture.h"
#include "level/level_state.h"

namespace {

struct DueCase {
    float mark;
    float distance;
    bool due;
};

class ChunkDueTest : public ChunkTest, public ::testing::WithParamInterface<DueCase> {};

TEST_P(ChunkDueTest, AChunkIsDueOnce34HundredsPastTheMarksHundreds) {
    const DueCase& c = GetParam();
    level.chunk.mark = c.mark;
    run.distance = c.distance;
    chunkFrame();
    EXPECT_EQ(level.chunkCount, c.due ? 1 : 0);
    if (!c.due) {
        EXPECT_TRUE(scripted::calls.empty());
        EXPECT_EQ(hint.slide, -300);  // an idle frame leaves the hint panel alone
        EXPECT_EQ(level.chunk.mark, c.mark);
    }
}

// Both numbers are cut to whole hundreds toward zero before they are subtracted. A mark of -150
// counts as -1, so 3299.9 gives 32 + 1 = 33 and 3300 gives 34; rounding down to -2 would make
// 3299.9 due already. The last case has 3.0e10 hundreds, more than a 32-bit int holds, and must
// still write exactly one chunk.
INSTANTIATE_TEST_SUITE_P(Edges, ChunkDueTest,
                         ::testing::Values(DueCase{0.0f, 3399.9f, false}, DueCase{0.0f, 3400.0f, true},
                                           DueCase{100.0f, 3499.9f, false}, DueCase{100.0f, 3500.0f, true},
                                           DueCase{99.9f, 3399.9f, false}, DueCase{99.9f, 3400.0f, true},
                                           DueCase{0.0f, -9000.0f, false}, DueCase{-50.0f, 3400.0f, true},
                                           DueCase{-150.0f, 3299.9f, false}, DueCase{-150.0f, 3300.0f, true},
                                           DueCase{0.0f, 3.0e12f, true}));

TEST_F(ChunkTest, SteppingPlatformsBringTheNextChunk600Earlier) {
    writePattern(16);
    EXPECT_FLOAT_EQ(level.chunk.mark, 2800.0f);
    scripted::answers[22] = {16, 0};
    // Mark 2800 is 28 hundreds, so the next chunk is due at 62 hundreds; without the -600 it would
    // be 6800.
    run.distance = 6199.9f;
    chunkFrame();
    EXPECT_EQ(level.chunkCount, 1);
    run.distance = 6200.0f;
    chunkFrame();
    EXPECT_EQ(level.chunkCount, 2);
}

TEST_F(ChunkTest, EveryChunkResetsTheHintPanelEvenWithoutAHint) {
    writePattern(0);
    EXPECT_EQ(hint.slide, 0);
    EXPECT_EQ(hint.timer, 0);
    EXPECT_EQ(hint.upperFrame, 0);
    EXPECT_EQ(hint.lowerFrame, 0);
}

TEST_F(ChunkTest, MugenDrawsThePatternBeforeTheRecipesDraws) {
    scripted::answers[22] = {13, 13};
    run.distance = 3400.0f;
    chunkFrame();
    ASSERT_GE(scripted::calls.size(), 3u);
    EXPECT_EQ(scripted::calls[0], 22);
    EXPECT_EQ(scripted::calls[1], 2);  // row
    EXPECT_EQ(scripted::calls[2], 4);  // then the wall colour
    // Pattern 13 left mark at 3400 + 400 = 3800, so it is put back to make a second chunk due at
    // the same distance.
    level.chunk.mark = 0.0f;
    chunkFrame();
    EXPECT_EQ(level.currentPattern, 13);  // the same pattern may come twice in a row
    EXPECT_EQ(level.chunkCount, 2);
}

struct HeaderCase {
    int pattern;
    std::vector<int> rowAndVariant;  // answers to randomUpTo(rowRange) and the variant draw
    float markOffset;
    int row;
    int variant;  // -1: left as it was (9 before the chunk)
    int hintUpper, hintLower;
};

class ChunkHeaderTest : public ChunkTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(ChunkHeaderTest, SetsMarkRowVariantAndHints) {
    const HeaderCase& c = GetParam();
    // No pattern in the table sets 9, so finding it afterwards proves that variant was left alone.
    level.chunk.variant = 9;
    const int rowRange = (c.pattern == 1) ? 1 : 2;
    // Ram patterns 18 to 22 draw the variant with the same n as the row, so both answers go into
    // one list, row first. The others get a list for each.
    const int variantRange = (c.pattern >= 18 && c.pattern <= 22) ? 2 : 4;
    scripted::answers[rowRange] = {c.rowAndVariant[0]};
    if (c.rowAndVariant.size() > 1) {
        if (variantRange == rowRange) {
            scripted::answers[rowRange].push_back(c.rowAndVariant[1]);
        } else {
            scripted::answers[variantRange] = {c.rowAndVariant[1]};
        }
    }
    writePattern(c.pattern);
    EXPECT_FLOAT_EQ(level.chunk.mark, 3400.0f + c.markOffset);
    // Pattern 16's row isn't compared, so the 0 in its table line says nothing about it.
    if (c.pattern != 16) {
        EXPECT_EQ(level.chunk.row, c.row);
    }
    EXPECT_EQ(level.chunk.variant, c.variant < 0 ? 9 : c.variant);
    EXPECT_EQ(hint.upperFrame, c.hintUpper);
    EXPECT_EQ(hint.lowerFrame, c.hintLower);
}

// variant is 4 plus the draw for walls and 16 plus the draw for rams. The upper hint follows it:
// wall 7 gives 7, and ram 17 gives 17 - 10 = 7. Patterns 1 to 3 negate the drawn row, so a 2
// becomes -2.
INSTANTIATE_TEST_SUITE_P(
    Patterns, ChunkHeaderTest,
    ::testing::Values(HeaderCase{0, {2}, 900, 2, -1, 0, 0}, HeaderCase{1, {1}, 8, -1, -1, 0, 0},
                      HeaderCase{2, {2}, 6, -2, -1, 0, 0}, HeaderCase{3, {1}, 1200, -1, -1, 0, 0},
                      HeaderCase{4, {0, 4}, 0, 0, 8, 8, 1}, HeaderCase{5, {1}, 8, 1, -1, 4, 2},
                      HeaderCase{6, {2, 0}, 4, 2, 4, 4, 1}, HeaderCase{7, {1, 1}, 4, 1, 5, 5, 1},
                      HeaderCase{8, {0, 2}, 400, 0, 6, 6, 1}, HeaderCase{9, {0, 3}, 400, 0, 7, 7, 1},
                      HeaderCase{10, {0, 4}, 400, 0, 8, 8, 1}, HeaderCase{11, {0, 0}, 400, 0, 4, 4, 1},
                      HeaderCase{12, {0, 1}, 400, 0, 5, 5, 1}, HeaderCase{13, {0, 2}, 400, 0, 6, 6, 1},
                      HeaderCase{14, {2, 3}, 400, 2, 7, 7, 1}, HeaderCase{15, {2}, 700, 2, -1, 4, 2},
                      HeaderCase{16, {1}, -600, 0, -1, 4, 3}, HeaderCase{17, {1}, 0, 1, -1, 4, 2},
                      HeaderCase{18, {0, 0}, 900, 0, 16, 6, 4}, HeaderCase{19, {1, 1}, 900, 1, 17, 7, 4},
                      HeaderCase{20, {2, 2}, 900, 2, 18, 8, 4}, HeaderCase{21, {0, 1}, 900, 0, 17, 7, 4},
                      HeaderCase{22, {0, 2}, 900, 0, 18, 8, 4}, HeaderCase{99, {1}, 9000, 1, -1, 0, 0}));

struct StageCase {
    int stage;
    std::vector<int> patterns;
};

class StageListTest : public ChunkTest, public ::testing::WithParamInterface<StageCase> {};

TEST_P(StageListTest, TimeAttackFollowsItsListThenRepeatsTheGoal) {
    const StageCase& c = GetParam();
    scene.next = Scene::TimeAttack;
    scene.stage = c.stage;
    level.currentPattern = 5;  // left over from an earlier run
    std::vector<int> seen;
    for (std::size_t k = 0; k < c.patterns.size() + 2; ++k) {
        // Each chunk moves mark forward, the goal by as much as 9000, so without this reset the
        // next pass wouldn't be due at 3400.
        level.chunk.mark = 0.0f;
        run.distance = 3400.0f;
        chunkFrame();
        seen.push_back(level.currentPattern);
    }
    // Every list already ends in 99, and the two extra passes must give 99 again. Stage 1 has 27
    // entries and so makes 29 chunks.
    std::vector<int> expected = c.patterns;
    expected.push_back(99);
    expected.push_back(99);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(level.chunkCount, static_cast<int>(expected.size()));
    EXPECT_EQ(scripted::count(22), 0);  // no pattern is drawn at random
}

INSTANTIATE_TEST_SUITE_P(Stages, StageListTest,
                         ::testing::Values(StageCase{1, {1, 2, 6,  2,  6,  0, 7, 6, 2, 2, 8, 7, 1, 9,
                                                         1, 3, 12, 11, 13, 0, 8, 8, 7, 0, 0, 2, 99}},
                                           StageCase{2, {0, 8, 17, 14, 15, 13, 16, 17, 0, 0, 5, 2,
                                                         5, 0, 5,  14, 13, 12, 11, 0,  0, 2, 99}},
                                           StageCase{3, {0,  18, 17, 18, 5,  16, 20, 22, 21, 2,  1, 20, 21, 22, 22,
                                                         19, 18, 8,  0,  12, 13, 15, 18, 19, 20, 0, 0,  2,  99}}));

TEST_F(ChunkTest, OutsideARunThePatternIsKept) {
    scene.next = Scene::Title;
    level.currentPattern = 7;
    // A draw of 2 makes wall code 4 + 2 = 6, the red wall looked for below.
    scripted::answers[4] = {2};
    run.distance = 3400.0f;
    chunkFrame();
    EXPECT_EQ(level.currentPattern, 7);
    EXPECT_EQ(level.chunkCount, 1);
    EXPECT_EQ(level.grid[14][40 + 36], BlockKind::WallRed);  // pattern 7's low wall
}

// Calls 0 and 1 are the pattern and the row. Columns 0 to 7 cost two draws each, so column 8
// starts at call 18 and takes four, as both its tries succeed.
TEST_F(ChunkTest, PatternZeroDrawsPictureThenItemForEachColumn) {
    scripted::answers[1] = scripted::zerosAt({8});
    scripted::answers[10] = scripted::zerosAt({8});
    writePattern(0);
    // pattern, row, then per column: picture try, its kind, item try, its kind
    const std::vector<int> column8(scripted::calls.begin() + 2 + 16, scripted::calls.begin() + 2 + 20);
    EXPECT_EQ(column8, (std::vector<int>{1, 3, 10, 3}));
    EXPECT_EQ(scripted::calls.size(), 2u + 200u + 2u);
}

}  // namespace
