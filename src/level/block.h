// Blocks: everything the runner stands on, runs into or collects, and the
// scenery behind the track, in a fixed pool of 600.
#pragma once

#include <cstdint>

// What a block is, and the code of the MapGrid cell it comes from: the kinds the
// runner meets are positive, the scenery pictures behind the track negative, and
// an empty cell is 0. The codes are the level's own numbers, kept as they are.
enum class BlockKind : std::int32_t {
    Empty = 0,
    Ground = 1,
    SlopeUp = 2,
    SlopeDown = 3,
    WallLight = 4,
    WallHard = 5,
    WallRed = 6,
    WallGreen = 7,
    WallBlue = 8,
    LiftDown = 10,
    LiftUp = 11,
    RamRed = 16,
    RamGreen = 17,
    RamBlue = 18,
    GoalFloor = 30,
    ItemRed = 96,
    ItemGreen = 97,
    ItemBlue = 98,
    ItemLight = 99,
    GroundStart = 101,
    GroundEnd = 102,
    SceneryA = -2,
    SceneryB = -3,
    SceneryC = -4,
    SceneryD = -5,
    SceneryE = -30,
};

constexpr std::int32_t codeOf(BlockKind kind) { return static_cast<std::int32_t>(kind); }
constexpr BlockKind kindOfCode(std::int32_t code) { return static_cast<BlockKind>(code); }
// The runner can touch it (a cell or block of the track); scenery is only drawn.
constexpr bool isSolid(BlockKind kind) { return codeOf(kind) > 0; }
constexpr bool isScenery(BlockKind kind) { return codeOf(kind) < 0; }
// The kind `steps` codes on from `first`: the walls, rams and items each run through their
// colours in code order, the scenery pictures count down from A.
constexpr BlockKind kindAfter(BlockKind first, int steps) { return kindOfCode(codeOf(first) + steps); }

struct Block {
    std::int32_t active;
    std::int32_t hitSize;
    std::int32_t hitExtraWidth;
    std::int32_t hitExtraHeight;
    std::int32_t x;
    std::int32_t y;
    std::int32_t drawOffsetX;
    std::int32_t drawOffsetY;
    std::int32_t vx;
    std::int32_t vy;
    std::int32_t ax;
    std::int32_t glow;
    std::int32_t srcX;
    std::int32_t srcY;
    std::int32_t width;
    std::int32_t height;
    BlockKind kind;
    std::int32_t hitTop;
    std::uint8_t collidable;
    std::uint8_t frontContact;
    std::int32_t drawLayer;
    std::int32_t timer;
};

constexpr int BlockCount = 600;

void spawnBlock(BlockKind kind, int x, int y);
// What moves the blocks in a frame: the world's scroll and the runner's light.
struct BlockDrive {
    int scroll;  // pixels this frame, the runner's scroll speed cut toward zero
    bool lightOn;
    int runnerX;  // the lit runner brightens the blocks near it
};
void moveBlocks(const BlockDrive& drive);
void drawBlock(int index);
