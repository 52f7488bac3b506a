// Blocks: everything the runner stands on, runs into or collects, and the
// scenery behind the track, in a fixed pool of 600.
#pragma once

#include <cstdint>

enum BlockKind : int {
    KindEmpty = 0,
    KindGround = 1,
    KindSlopeUp = 2,
    KindSlopeDown = 3,
    KindWallLight = 4,
    KindWallHard = 5,
    KindWallRed = 6,
    KindWallGreen = 7,
    KindWallBlue = 8,
    KindLiftDown = 10,
    KindLiftUp = 11,
    KindRamRed = 16,
    KindRamGreen = 17,
    KindRamBlue = 18,
    KindGoalFloor = 30,
    KindItemRed = 96,
    KindItemGreen = 97,
    KindItemBlue = 98,
    KindItemLight = 99,
    KindGroundStart = 101,
    KindGroundEnd = 102,
    KindSceneryA = -2,
    KindSceneryB = -3,
    KindSceneryC = -4,
    KindSceneryD = -5,
    KindSceneryE = -30,
};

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
    std::int32_t kind;
    std::int32_t hitTop;
    std::uint8_t collidable;
    std::uint8_t frontContact;
    std::int32_t drawLayer;
    std::int32_t timer;
};

constexpr int BlockCount = 600;

void spawnBlock(int kind, int x, int y);
// What moves the blocks in a frame: the world's scroll and the runner's light.
struct BlockDrive {
    int scroll;  // pixels this frame, the runner's scroll speed cut toward zero
    bool lightOn;
    int runnerX;  // the lit runner brightens the blocks near it
};
void moveBlocks(const BlockDrive& drive);
void drawBlock(int index);
