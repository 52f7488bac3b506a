// Blocks ride the world scroll, lifts bob, and the town lights up around a lit runner.
#include <cstdlib>

#include "level/block.h"
#include "level/level_state.h"

namespace {

// Blocks past this x have left the screen for good.
constexpr int RetireX = -200;
// A lift turns round once it has moved for more than this many frames.
constexpr int LiftTurnFrames = 100;
// Unlit blocks fade back to dark by this much per frame.
constexpr int GlowFade = 5;

struct GlowBand {
    int nearerThan;
    int ceiling;
    int step;
};

// The nearer a block to the lit runner, the brighter and faster it lights up.
constexpr GlowBand glowBands[] = {
    {900, 250, 18}, {1000, 200, 17}, {1200, 150, 15}, {1400, 100, 4}, {1700, 60, 3},
};

void brighten(Block& block, int runnerX) {
    const int d = std::abs(block.x - runnerX);
    for (const GlowBand& band : glowBands) {
        if (d < band.nearerThan) {
            if (block.glow < band.ceiling) block.glow += band.step;
            return;
        }
    }
}

void fade(Block& block) {
    block.glow -= GlowFade;
    if (block.glow < 0) block.glow = 0;
}

bool isLift(const Block& block) { return block.kind == BlockKind::LiftDown || block.kind == BlockKind::LiftUp; }

void turnLift(Block& block, int oldVy) {
    if (block.timer <= LiftTurnFrames) return;
    if (oldVy < 0) block.vy = 1;
    if (oldVy > 0) block.vy = -1;
    block.timer = 0;
}

void moveBlock(Block& block, const BlockDrive& drive) {
    const int oldVx = block.vx;
    const int oldVy = block.vy;
    block.x += oldVx;
    block.y += oldVy;
    block.x += drive.scroll;
    // The light makes the world's own movers rush at double speed; scenery stays put.
    if (drive.lightOn && isSolid(block.kind)) block.x += oldVx;
    block.vx = oldVx + block.ax;

    if (drive.lightOn) {
        brighten(block, drive.runnerX);
    } else {
        fade(block);
    }
    if (block.x < RetireX) block.active = 0;
    if (isLift(block)) turnLift(block, oldVy);
    block.timer += 1;
}

}  // namespace

void moveBlocks(const BlockDrive& drive) {
    for (Block& block : level.blocks) {
        if (block.active) moveBlock(block, drive);
    }
}
