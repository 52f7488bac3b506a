/*
 * Fills level.grid, runs spawnMapCells and compares the grid and the block pool afterwards. A
 * known code is turned into one or more blocks and its cell is emptied, so a second pass can't
 * make them again; an unknown code stays. spawnedBlocks reads the pool in slot order, which on an
 * empty pool is the order of spawning. copyStartTemplate overwrites what the grid held, so it has
 * to run before spawnMapCells.
 */
#include <vector>

#include "level/level_state.h"
#include "level_fixture.h"

namespace {

struct Spawned {
    int kind, x, y;
    bool operator==(const Spawned&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Spawned& s) {
    return out << "{" << s.kind << ", " << s.x << ", " << s.y << "}";
}

std::vector<Spawned> spawnedBlocks() {
    std::vector<Spawned> result;
    for (const Block& b : level.blocks) {
        if (b.active) result.push_back({codeOf(b.kind), b.x, b.y});
    }
    return result;
}

struct CellCase {
    BlockKind code;
    int row, column;
    std::vector<Spawned> expected;
};

class SpawnCellTest : public LevelTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(SpawnCellTest, ACellBecomesItsBlocksAndIsCleared) {
    const CellCase& c = GetParam();
    level.grid[c.row][c.column] = c.code;
    spawnMapCells();
    EXPECT_EQ(spawnedBlocks(), c.expected);
    EXPECT_EQ(level.grid[c.row][c.column], BlockKind::Empty);
}

// Row and column times 32 give the cell's corner: row 14, column 10 is (320, 448), and the wall
// starts 16 px higher as two blocks 32 px apart. The ramp up at column 5 begins one cell to the
// left, at 160 - 32 = 128, and 24 px down at 480 + 24 = 504.
INSTANTIATE_TEST_SUITE_P(
    Codes, SpawnCellTest,
    ::testing::Values(
        // a wall cell at y 448 stands from 432 to 496
        CellCase{BlockKind::WallGreen, 14, 10, {{7, 320, 432}, {7, 320, 464}}},
        CellCase{BlockKind::WallHard, 13, 0, {{5, 0, 400}, {5, 0, 432}}},
        // a lift cell at y 384 gives a lift at 368
        CellCase{BlockKind::LiftDown, 12, 3, {{10, 96, 368}}}, CellCase{BlockKind::LiftUp, 15, 45, {{11, 1440, 464}}},
        // a ramp up from the row below, slices rising 8 px per 16 px
        CellCase{BlockKind::SlopeUp, 15, 5, {{2, 128, 504}, {2, 144, 496}, {2, 160, 488}, {2, 176, 480}}},
        // a ramp down, stored 16 px right of where it was asked for
        CellCase{BlockKind::SlopeDown, 15, 5, {{3, 160, 488}, {3, 176, 496}, {3, 192, 504}, {3, 208, 512}}},
        CellCase{BlockKind::RamGreen, 14, 50, {{17, 1600, 404}}},
        CellCase{BlockKind::ItemBlue, 14, 40, {{98, 1280, 448}}},
        CellCase{BlockKind::GoalFloor, 15, 41, {{30, 1312, 480}}},
        CellCase{BlockKind::SceneryE, 14, 60, {{-30, 1920, 394}}},
        CellCase{BlockKind::GroundStart, 41, 159, {{101, 5088, 1312}}}));

TEST_F(LevelTest, UnknownCodesStayInTheGridAndMakeNothing) {
    // These codes sit right beside known ones: 9 between walls and lifts, 12 after the lifts, 19
    // after the rams, 100 between items and ground ends, -1 and -6 on either side of the pictures
    // -2 to -5.
    const int unknown[] = {9, 12, 19, 100, -1, -6};
    for (int i = 0; i < 6; ++i) level.grid[20][i] = kindOfCode(unknown[i]);
    spawnMapCells();
    // The second pass shows that cells left in the grid still make nothing when they are scanned
    // again.
    spawnMapCells();
    EXPECT_EQ(activeBlocks(), 0);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(codeOf(level.grid[20][i]), unknown[i]);
}

TEST_F(LevelTest, DarkTownDropsItemsButClearsTheirCells) {
    scene.dark = true;
    for (int i = 0; i < 4; ++i) level.grid[14][i] = kindAfter(BlockKind::ItemRed, i);
    level.grid[15][0] = BlockKind::Ground;
    spawnMapCells();
    EXPECT_EQ(spawnedBlocks(), (std::vector<Spawned>{{1, 0, 480}}));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(level.grid[14][i], BlockKind::Empty);
}

// The cell is emptied although its block was dropped, so it isn't tried again once a slot comes
// free. fillPool leaves kind at Empty, so a changed kind would give away an overwritten slot.
TEST_F(LevelTest, CellsAreConsumedEvenWhenThePoolIsFull) {
    fillPool();
    level.grid[15][2] = BlockKind::Ground;
    level.grid[14][2] = BlockKind::WallRed;
    spawnMapCells();
    EXPECT_EQ(level.grid[15][2], BlockKind::Empty);
    EXPECT_EQ(level.grid[14][2], BlockKind::Empty);
    for (const Block& b : level.blocks) EXPECT_EQ(b.kind, BlockKind::Empty);
}

TEST_F(LevelTest, CellsSpawnRowByRowLeftToRight) {
    // The cells are set in reverse, so the expected order can only come from the scan.
    level.grid[1][0] = BlockKind::Ground;
    level.grid[0][159] = BlockKind::GroundEnd;
    level.grid[0][3] = BlockKind::GroundStart;
    spawnMapCells();
    EXPECT_EQ(spawnedBlocks(), (std::vector<Spawned>{{101, 96, 0}, {102, 5088, 0}, {1, 0, 32}}));
}

struct TemplateCase {
    bool dark;
    int blocks, items;
};

class StartTemplateTest : public LevelTest, public ::testing::WithParamInterface<TemplateCase> {};

TEST_P(StartTemplateTest, TheOpeningStretchBecomesGroundItemsAndScenery) {
    const TemplateCase& c = GetParam();
    scene.dark = c.dark;
    level.grid[30][30] = BlockKind::Ground;  // a leftover of the last run is overwritten
    copyStartTemplate();
    EXPECT_EQ(level.grid[30][30], BlockKind::Empty);
    spawnMapCells();

    int ground = 0, items = 0, scenery = 0;
    for (const Block& b : level.blocks) {
        if (!b.active) continue;
        if (b.kind == BlockKind::Ground) {
            ++ground;
            EXPECT_EQ(b.y, 480);
        }
        if (b.kind == BlockKind::ItemLight) {
            ++items;
            // Items lie in columns 32 to 36, so x runs from 32 * 32 = 1024 to 36 * 32 = 1152.
            EXPECT_GE(b.x, 1024);
            EXPECT_LE(b.x, 1152);
        }
        if (isScenery(b.kind)) ++scenery;
    }
    EXPECT_EQ(activeBlocks(), c.blocks);
    EXPECT_EQ(ground, 120);
    EXPECT_EQ(items, c.items);
    EXPECT_EQ(scenery, 7);
    // Row 14 comes first: the scenery picture at column 24 takes slot 0.
    EXPECT_EQ(level.blocks[0].kind, BlockKind::SceneryA);
    // Column 24 * 32 = 768. The scenery offset of -354 is kept in drawOffsetX and doesn't show in
    // x.
    EXPECT_EQ(level.blocks[0].x, 768);
    for (const auto& row : level.grid) {
        for (BlockKind cell : row) ASSERT_EQ(cell, BlockKind::Empty);
    }
}

// 120 ground, 7 scenery and 5 item blocks make 132; the dark town drops the items and leaves 127.
INSTANTIATE_TEST_SUITE_P(Variants, StartTemplateTest,
                         ::testing::Values(TemplateCase{false, 132, 5}, TemplateCase{true, 127, 0}));

TEST_F(LevelTest, StartTemplateHoldsExactlyItsListedCells) {
    copyStartTemplate();
    int nonEmpty = 0;
    for (const auto& row : level.grid) {
        for (BlockKind cell : row) nonEmpty += cell != BlockKind::Empty ? 1 : 0;
    }
    EXPECT_EQ(nonEmpty, 120 + 5 + 7);
    EXPECT_EQ(level.grid[15][0], BlockKind::Ground);
    EXPECT_EQ(level.grid[15][119], BlockKind::Ground);
    EXPECT_EQ(level.grid[15][120], BlockKind::Empty);
    EXPECT_EQ(level.grid[14][37], BlockKind::SceneryB);
    for (int c : {70, 80, 90}) EXPECT_EQ(level.grid[14][c], BlockKind::SceneryD);
    for (int c = 32; c <= 36; ++c) EXPECT_EQ(level.grid[14][c], BlockKind::ItemLight);
}

}  // namespace
