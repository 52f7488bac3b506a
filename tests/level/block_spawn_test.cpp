/*
 * Checks the record that spawnBlock writes for a kind, and which pool slot it goes into.
 * spawnBlock returns nothing, so the tests read level.blocks by index: from an empty pool the
 * blocks fill slots 0, 1, 2 and on. The position passed in is a cell corner and the stored one may
 * be shifted by kind, so the boxes are given relative to the stored position.
 */
#include "level/level_state.h"
#include "level_fixture.h"

namespace {

struct SpawnCase {
    BlockKind kind;
    int x, y;  // the cell corner passed in
    int storedX, storedY;
    int width, height;
    int vx, vy;
    int boxRight, landingTop, boxBottom;  // relative to the stored position
    int frontContact, drawLayer, drawOffsetX, collidable;
};

class SpawnBlockTest : public LevelTest, public ::testing::WithParamInterface<SpawnCase> {};

TEST_P(SpawnBlockTest, StoresThePositionShapeAndBoxesOfItsKind) {
    const SpawnCase& c = GetParam();
    spawnBlock(c.kind, c.x, c.y);
    const Block& b = level.blocks[0];
    EXPECT_EQ(b.active, 1);
    EXPECT_EQ(b.kind, c.kind);
    EXPECT_EQ(b.x, c.storedX);
    EXPECT_EQ(b.y, c.storedY);
    EXPECT_EQ(b.width, c.width);
    EXPECT_EQ(b.height, c.height);
    EXPECT_EQ(b.vx, c.vx);
    EXPECT_EQ(b.vy, c.vy);
    // The box is kept as one size plus an extra for each axis, so its edges are checked as sums:
    // 128 across and 96 down for a ram, 32 and 32 for a wall.
    EXPECT_EQ(b.hitSize + b.hitExtraWidth, c.boxRight);
    EXPECT_EQ(b.hitTop, c.landingTop);
    EXPECT_EQ(b.hitSize + b.hitExtraHeight, c.boxBottom);
    EXPECT_EQ(b.frontContact, c.frontContact);
    EXPECT_EQ(b.drawLayer, c.drawLayer);
    EXPECT_EQ(b.drawOffsetX, c.drawOffsetX);
    EXPECT_EQ(b.drawOffsetY, 0);
    EXPECT_EQ(b.collidable, c.collidable);
    EXPECT_EQ(b.glow, 0);
    EXPECT_EQ(b.timer, 0);
    EXPECT_EQ(b.ax, 0);
}

// Scenery is raised by an amount of its own kind: SceneryD by 310 (500 to 190), SceneryE by 54
// (448 to 394). Lifts and walls keep the corner they are given; their 16 px shift is applied
// earlier, by spawnMapCells.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SpawnBlockTest,
    ::testing::Values(
        // a slope-down slice sits 16 px right of its corner, drawn 16 wide, landed on 20 px down
        SpawnCase{BlockKind::SlopeDown, 1000, 500, 1016, 500, 16, 64, 0, 0, 32, 20, 32, 0, 0, 0, 1},
        // a ram stands 44 px above its cell and is landed on 128 wide from y 496 to 552
        SpawnCase{BlockKind::RamRed, 1000, 500, 1000, 456, 128, 96, -10, 0, 128, 40, 96, 1, 1, 0, 1},
        // the tall scenery picture is drawn from 646 and never collides
        SpawnCase{BlockKind::SceneryD, 1000, 500, 1000, 190, 224, 352, 0, 0, 32, 0, 32, 0, 0, -354, 0},
        SpawnCase{BlockKind::LiftUp, 64, 368, 64, 368, 96, 64, 0, -1, 96, 20, 32, 0, 1, 0, 1},
        SpawnCase{BlockKind::LiftDown, 64, 368, 64, 368, 96, 64, 0, 1, 96, 20, 32, 0, 1, 0, 1},
        SpawnCase{BlockKind::WallBlue, 32, 432, 32, 432, 32, 32, 0, 0, 32, 0, 32, 1, 1, 0, 1},
        SpawnCase{BlockKind::ItemLight, 32, 448, 32, 448, 32, 32, 0, 0, 32, 0, 32, 1, 1, 0, 1},
        SpawnCase{BlockKind::GroundEnd, 32, 480, 32, 480, 32, 64, 0, 0, 32, 20, 32, 0, 0, 0, 1},
        SpawnCase{BlockKind::SceneryE, 0, 448, 0, 394, 64, 96, 0, 0, 32, 0, 32, 0, 0, -354, 0}));

TEST_F(LevelTest, SpawnPicksTheSheetPictureOfEachWallColour) {
    const BlockKind kinds[] = {BlockKind::WallLight, BlockKind::WallHard, BlockKind::WallRed, BlockKind::WallGreen,
                               BlockKind::WallBlue};
    const int srcX[] = {0, 32, 64, 128, 96};  // green and blue sit swapped in the sheet
    for (int i = 0; i < 5; ++i) spawnBlock(kinds[i], 0, 0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(level.blocks[i].srcX, srcX[i]) << "kind " << codeOf(kinds[i]);
        EXPECT_EQ(level.blocks[i].srcY, 96);
    }
}

TEST_F(LevelTest, SpawnTakesTheLastFreeSlotAndDropsTheBlockWhenThePoolIsFull) {
    fillPool();
    level.blocks[599].active = 0;
    spawnBlock(BlockKind::Ground, 64, 480);
    EXPECT_EQ(level.blocks[599].active, 1);
    EXPECT_EQ(level.blocks[599].x, 64);

    // The bytes of the whole pool are compared, so a full pool has to drop the block without
    // touching a single record.
    Block before[BlockCount];
    std::memcpy(before, level.blocks, sizeof(level.blocks));
    spawnBlock(BlockKind::Ground, 96, 480);
    EXPECT_EQ(std::memcmp(before, level.blocks, sizeof(level.blocks)), 0);
}

TEST_F(LevelTest, SpawnReusesTheFirstFreedSlotWithAFreshRecord) {
    for (int i = 0; i < 6; ++i) spawnBlock(BlockKind::RamGreen, 32 * i, 448);
    level.blocks[3].glow = 240;
    level.blocks[3].timer = 57;
    level.blocks[3].vx = -30;
    // Clearing active leaves the old ram's other values in the slot. The ground spawned next must
    // not inherit glow 240, timer 57, vx -30 or the ram's wide box and landing top of 40.
    level.blocks[3].active = 0;  // retired

    spawnBlock(BlockKind::Ground, 640, 480);
    const Block& b = level.blocks[3];
    EXPECT_EQ(b.active, 1);
    EXPECT_EQ(b.kind, BlockKind::Ground);
    EXPECT_EQ(b.glow, 0);
    EXPECT_EQ(b.timer, 0);
    EXPECT_EQ(b.vx, 0);
    EXPECT_EQ(b.hitExtraWidth, 0);
    EXPECT_EQ(b.hitTop, 20);
    EXPECT_EQ(b.frontContact, 0);
    // Had the ground been appended after the six rams, it would sit in this slot.
    EXPECT_EQ(level.blocks[6].active, 0);
}

}  // namespace
