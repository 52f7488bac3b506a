// Each pattern's cells, worked out by hand from its recipe for a fixed set of
// draws. Grid rows are the recipe's rows plus the drawn row shift; grid
// columns are the chunk's columns plus 40.
#include <map>
#include <string>

#include "chunk_fixture.h"
#include "level/level_state.h"

// clang-format off

namespace {

using Runs = std::vector<CellRunSeen>;

// One pattern with a fixed script of draws and what it must leave behind. An n missing from
// answers still yields a result: Pillars_light scripts nothing and expects row shift 0 and walls
// of code 4. The expected runs follow the order of gridRuns, top row first and left to right, with
// equal neighbours merged.
struct GoldenCase {
    std::string name;
    int pattern;
    // A list is read by occurrence of its n, not by column. In StairsUp, with four tries a column,
    // 4 * 49 + 3 is the last try at j 49, whose picture lands at grid column 94.
    std::map<int, std::vector<int>> answers;   // by n; 22 (the pattern) is added by the test
    Runs expected;
    std::map<int, int> drawCounts;             // how many times each n is drawn
};

// Makes a failing case print as its name instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const GoldenCase& c) { return out << c.name; }

class ChunkGoldenTest : public ChunkTest, public ::testing::WithParamInterface<GoldenCase> {};

// Draw counts are compared as well as cells, because a draw too many or too few can leave this
// grid unchanged and still shift every later answer for that n.
TEST_P(ChunkGoldenTest, WritesExactlyTheRecipesCells) {
    const GoldenCase& c = GetParam();
    // Replaces the whole script, so it has to come before writePattern, which adds the answer for
    // 22 and then writes the chunk.
    scripted::answers = c.answers;
    writePattern(c.pattern);
    EXPECT_EQ(level.currentPattern, c.pattern);
    EXPECT_EQ(gridRuns(), c.expected);
    std::map<int, int> counts;
    for (int n : scripted::calls) counts[n] += 1;
    // Whole maps are compared, so a draw with an n that the case doesn't list fails too. The order
    // of draws with different n isn't seen here.
    std::map<int, int> expectedCounts = c.drawCounts;
    expectedCounts[22] = 1;
    EXPECT_EQ(counts, expectedCounts);
}

// A ground row of 100 cells: chunk columns 0 to 99 become grid columns 40 to 139, with an end
// piece on each side.
Runs groundRow(int row) { return {{row, 40, 40, 101}, {row, 41, 138, 1}, {row, 139, 139, 102}}; }
// Here the first cell is plain ground, so the run of code 1 starts at 40 and no 101 is expected.
Runs plainGroundRow(int row) { return {{row, 40, 138, 1}, {row, 139, 139, 102}}; }

// Appends without sorting or merging, so callers pass the parts from the top row down, as gridRuns
// reports them.
Runs join(std::initializer_list<Runs> parts) {
    Runs all;
    for (const Runs& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Single cells of one code on a row, from first to last in steps.
Runs singles(int row, int first, int last, int step, int code) {
    Runs r;
    // last is included when a step lands on it: 71 to 113 by 2 gives 22 cells. The step must be 2
    // or more, since gridRuns reports touching cells of one code as a single run.
    for (int c = first; c <= last; c += step) r.push_back({row, c, c, code});
    return r;
}

// Takes the left column of each two-cell piece: 75 and 79 become 75 to 76 and 79 to 80. Firsts
// need to be at least 3 apart, or gridRuns would join the pieces.
Runs pairs(int row, std::initializer_list<int> firsts, int code) {
    Runs r;
    for (int c : firsts) r.push_back({row, c, c + 1, code});
    return r;
}

// In the flat case a picture tried at j lands at grid column j + 45 and an item at j + 40, both on
// row 14 + 2. The picture at 8 draws kind 1 and becomes -2 - 1 = -3 at column 53; the item at 5
// draws 2 and becomes 96 + 2 = 98 at column 45. Refused tries still use up a draw of 1 or 10 but
// none of 3, so three pictures and three items make six. Wall codes are 4 plus the draw of 4, ram
// codes 16 plus the second draw of 2.
const GoldenCase goldenCases[] = {
    {"Flat_row2_threeItemsOfFour_picturesAtLeast8Apart",
     0,
     // pictures tried at j 3 (too early), 8, 12 (too close), 16, 96; items at 5, 8, 50 and a fourth at 60
     {{2, {2}}, {1, scripted::zerosAt({3, 8, 12, 16, 96})}, {10, scripted::zerosAt({5, 8, 50, 60})},
      {3, {2, 1, 0, 3, 3, 0}}},
     join({{{16, 45, 45, 98}, {16, 48, 48, 96}, {16, 53, 53, -3}, {16, 61, 61, -5}, {16, 90, 90, 99},
            {16, 141, 141, -2}},
           groundRow(17)}),
     {{2, 1}, {1, 100}, {10, 100}, {3, 6}}},

    {"DipAndClimb_rowMinus1_specialPictures",
     1,
     // n=1: the row, then one per column plus the specials at j 7 and 66 (occurrences 9 and 69)
     {{1, [] {
           // Occurrence 0 is the row, columns 0 to 7 take 1 to 8, and the first special takes 9.
           // From there to the second special a column's own try is occurrence j + 2, so 20 means
           // j 18 and gives the picture at column 63.
           auto a = scripted::zerosAt({0 + 9, 20, 22, 48, 69});
           // The row shares its n with the picture tries, so the first answer belongs to it. The
           // drawn 1 is negated, which puts the opening ground on row 14 instead of 15.
           a[0] = 1;   // row -1
           return a;
       }()},
      {10, scripted::zerosAt({30, 56, 60})},
      {3, {3, 2, 0, 1, 2, 1}}},
     {{11, 96, 96, 97}, {11, 100, 100, 98}, {11, 111, 111, -3},
      {12, 95, 95, 2}, {12, 96, 108, 1}, {12, 109, 109, 102},
      {13, 52, 52, -5}, {13, 93, 93, 2},
      {14, 40, 40, 101}, {14, 41, 49, 1}, {14, 50, 50, 3}, {14, 63, 63, -4}, {14, 91, 91, 2},   // (15, 51): ramp over picture
      {15, 52, 89, 1}},
     {{1, 73}, {10, 70}, {3, 6}}},

    {"StairsUp_rowMinus2_onlyTheTopTriesPicturesSurvive",
     2,
     {{2, {2}},
      {1, scripted::zerosAt({4 * 18 + 0, 4 * 18 + 3, 4 * 28 + 1, 4 * 38 + 2, 4 * 49 + 3, 4 * 55 + 3, 4 * 57 + 3})},
      {10, scripted::zerosAt({40, 41})},
      {3, {0, 1, 2, 3, 0, 3}}},
     {{10, 81, 81, 99},
      {11, 94, 94, -2}, {11, 102, 102, -5},
      {12, 81, 81, 2}, {12, 82, 128, 1}, {12, 129, 129, 102},
      {13, 71, 71, 2}, {13, 72, 79, 1},
      {14, 61, 61, 2}, {14, 62, 69, 1},
      {15, 51, 51, 2}, {15, 52, 59, 1},
      {16, 40, 40, 101}, {16, 41, 49, 1}},
     {{2, 1}, {1, 360}, {10, 90}, {3, 6}}},

    {"StairsDown_rowMinus1_itemOverPicture",
     3,
     {{2, {1}},
      {1, scripted::zerosAt({3 * 9, 3 * 17, 3 * 25, 3 * 45 + 1, 3 * 63 + 2, 3 * 70 + 2, 3 * 71 + 2, 3 * 95 + 2})},
      {3, {0, 1, 2, 1, 3, 0, 1, 2}}},
     {{13, 54, 54, -2}, {13, 62, 62, -3}, {13, 70, 70, 97},
      {14, 40, 40, 101}, {14, 41, 69, 1}, {14, 70, 70, 3},
      {15, 72, 72, 1}, {15, 73, 73, 3},
      {16, 75, 75, 1}, {16, 76, 76, 3}, {16, 90, 90, -5},
      {17, 78, 93, 1}, {17, 94, 94, 3}, {17, 108, 108, -2}, {17, 116, 116, -3}, {17, 140, 140, -4},
      {18, 96, 138, 1}, {18, 139, 139, 102}},
     {{2, 1}, {1, 300}, {3, 8}}},

    {"LongWall_row1_hardWall_tallPictures",
     4,
     {{2, {1}}, {4, {1}}, {1, scripted::zerosAt({8, 20, 50, 58, 96, 97})}},
     join({{{14, 91, 119, 5},
            {15, 53, 53, -5}, {15, 65, 65, -5}, {15, 95, 95, -5}, {15, 103, 103, -5}, {15, 141, 141, -5}},
           groundRow(16)}),
     {{2, 1}, {4, 1}, {1, 100}}},

    {"Lifts_row0",
     5,
     {},
     join({singles(12, 80, 130, 10, 10), {{13, 41, 69, 1}}, singles(15, 75, 135, 10, 11)}),
     {{2, 1}}},

    {"Gates_red",
     6,
     {{4, {2}}},
     join({{{11, 71, 74, 6}, {11, 121, 124, 6}, {13, 71, 74, 6}, {13, 121, 124, 6}, {14, 101, 107, 6}},
           groundRow(15)}),
     {{2, 1}, {4, 1}, {1, 100}}},

    {"LowWall_green_picturesUpToColumn86",
     7,
     {{4, {3}}, {1, scripted::zerosAt({78, 86, 95})}},
     join({{{14, 76, 117, 7}, {14, 123, 123, -5}, {14, 131, 131, -5}}, groundRow(15)}),
     {{2, 1}, {4, 1}, {1, 100}}},

    {"UpperRoad_blue",
     8,
     {{4, {4}}},
     join({{{6, 81, 138, 1}, {10, 91, 114, 8}, {12, 76, 76, 11}, {12, 91, 114, 8}, {14, 70, 70, 11},
            {14, 91, 114, 8}},
           groundRow(15)}),
     {{2, 1}, {4, 1}, {1, 100}}},

    {"Layered_row2_light",
     9,
     {{2, {2}}, {4, {0}}},
     join({{{12, 115, 119, 4}, {13, 76, 104, 4}, {14, 115, 119, 4}, {16, 71, 119, 4}}, plainGroundRow(17)}),
     {{2, 1}, {4, 1}, {1, 100}}},

    {"Comb_hard",
     10,
     {{4, {1}}},
     join({singles(14, 71, 113, 2, 5), plainGroundRow(15)}),
     {{2, 1}, {4, 1}, {1, 100}}},

    {"Zigzag_row1_green",
     11,
     {{2, {1}}, {4, {3}}},
     join({singles(14, 72, 114, 2, 7), singles(15, 71, 113, 2, 7), plainGroundRow(16)}),
     {{2, 1}, {4, 1}, {1, 100}}},

    {"Staggered_red",
     12,
     {{4, {2}}},
     join({singles(13, 75, 115, 4, 6), singles(14, 73, 113, 4, 6), plainGroundRow(15)}),
     {{2, 1}, {4, 1}, {1, 100}}},

    {"Sawtooth_blue",
     13,
     {{4, {4}}},
     join({pairs(13, {75, 79, 83, 87, 91, 95, 99, 103, 107, 111, 115}, 8),
           pairs(14, {73, 77, 81, 85, 89, 93, 97, 101, 105, 109, 113}, 8), plainGroundRow(15)}),
     {{2, 1}, {4, 1}, {1, 100}}},

    {"Pillars_light",
     14,
     {},
     join({pairs(7, {90, 104, 118}, 4), pairs(9, {90, 104, 118}, 4), pairs(11, {90, 104, 118}, 4),
           pairs(12, {83, 97, 111}, 4), pairs(13, {90, 104, 118}, 4), pairs(14, {83, 97, 111}, 4),
           plainGroundRow(15)}),
     {{2, 1}, {4, 1}, {1, 100}}},

    {"LiftBridge_row1_pictureForcedAfter62Columns",
     15,
     {{2, {1}}, {1, scripted::zerosAt({8, 20, 30})}, {3, {0, 1, 3}}},
     {{13, 80, 80, 10}, {13, 96, 96, 10},
      {15, 53, 53, -2}, {15, 65, 65, -3}, {15, 127, 127, -5},
      {16, 41, 74, 1}, {16, 88, 88, 11}, {16, 102, 138, 1}, {16, 139, 139, 102}},
     {{2, 1}, {1, 100}, {3, 3}}},

    {"SteppingPlatforms",
     16,
     {{2, {2}}, {4, {0, 4, 1, 3, 2, 0, 4}}},
     {{14, 41, 41, 101}, {14, 42, 43, 1}, {14, 44, 44, 102}, {14, 91, 91, 101}, {14, 92, 93, 1}, {14, 94, 94, 102},
      {15, 61, 61, 101}, {15, 62, 63, 1}, {15, 64, 64, 102},
      {16, 81, 81, 101}, {16, 82, 83, 1}, {16, 84, 84, 102},
      {17, 71, 71, 101}, {17, 72, 73, 1}, {17, 74, 74, 102},
      {18, 51, 51, 101}, {18, 52, 53, 1}, {18, 54, 54, 102}, {18, 101, 101, 101}, {18, 102, 103, 1},
      {18, 104, 104, 102}},
     {{2, 1}, {4, 7}}},

    {"HighRoad_row1",
     17,
     {{2, {1}}},
     {{5, 76, 119, 1}, {7, 70, 70, 10}, {8, 64, 64, 10}, {9, 58, 58, 10}, {15, 41, 59, 1}, {15, 121, 138, 1}},
     {{2, 1}}},

    {"OneRam_blue",
     18,
     {{2, {0, 2}}, {1, scripted::zerosAt({10})}, {3, {1}}},
     join({{{14, 55, 55, -3}, {14, 120, 120, 18}}, groundRow(15)}),
     {{2, 2}, {1, 100}, {3, 1}}},

    {"ThreeRams_row1_red",
     19,
     {{2, {1, 0}}},
     join({singles(15, 120, 130, 5, 16), groundRow(16)}),
     {{2, 2}, {1, 100}}},

    {"RamsUnderWall_green",
     20,
     {{2, {0, 1}}},
     join({{{10, 71, 104, 7}, {14, 120, 120, 17}, {14, 130, 130, 17}}, groundRow(15)}),
     {{2, 2}, {1, 100}}},

    {"RamsUnderRoad_row2_blue",
     21,
     {{2, {2, 2}}},
     join({{{12, 61, 134, 1}, {16, 120, 120, 18}, {16, 130, 130, 18}}, groundRow(17)}),
     {{2, 2}, {1, 100}}},

    {"RamsOnRoad_red",
     22,
     {{2, {0, 0}}},
     join({{{9, 120, 120, 16}, {9, 130, 130, 16}, {10, 61, 134, 1}}, groundRow(15)}),
     {{2, 2}, {1, 100}}},

    {"Goal_pictureUnderTheWallIsLost",
     99,
     {{1, scripted::zerosAt({10, 24, 30, 88, 96})}},
     {{2, 130, 139, 5}, {4, 130, 139, 5}, {6, 130, 139, 5}, {8, 130, 139, 5}, {10, 130, 139, 5},
      {12, 130, 139, 5}, {14, 69, 69, -30}, {14, 130, 139, 5}, {14, 141, 141, -30},
      {15, 40, 80, 1}, {15, 81, 139, 30}},
     {{2, 1}, {1, 100}}},
};

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Patterns, ChunkGoldenTest, ::testing::ValuesIn(goldenCases),
                         [](const auto& param) { return param.param.name; });

}  // namespace
// clang-format on
