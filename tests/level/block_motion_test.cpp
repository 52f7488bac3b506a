/*
 * Spawns blocks into the level's pool, advances them with moveAll and checks how glow, position
 * and active change from frame to frame; the last test reads the headless platform's log to check
 * the drawing. moveAll passes the runner's scroll speed, light flag and x on to moveBlocks, so a
 * test sets those first. place hands back a reference into the fixed pool, which lets a test watch
 * one block over many frames.
 */
#include <cstdlib>
#include <vector>

#include "level/level_state.h"
#include "level_fixture.h"
#include "platform/platform.h"
#include "shared/assets.h"

namespace {

class BlockMotionTest : public LevelTest {
protected:
    // spawnBlock reports no slot, so the new block is looked up by kind and x. y is left out
    // because some kinds are stored at another height than asked for, such as a ram 44 px higher.
    // Two blocks of one kind need different x, or the lower slot is returned for both.
    Block& place(BlockKind kind, int x, int y) {
        spawnBlock(kind, x, y);
        for (Block& b : level.blocks) {
            if (b.active && b.kind == kind && b.x == x) return b;
        }
        return level.blocks[0];
    }
};

TEST_F(BlockMotionTest, LitNearbyBlockGlowsUpInStepsOf18AndHoldsAt252) {
    runner.lightOn = 1;
    runner.x = 200.0f;
    Block& b = place(BlockKind::Ground, 600, 480);
    std::vector<int> glows;
    for (int f = 0; f < 16; ++f) {
        moveAll();
        glows.push_back(b.glow);
    }
    // Fourteen steps of 18 make 252; a fifteenth would reach 270, beyond the full blend of 255.
    const std::vector<int> expected = {18, 36, 54, 72, 90, 108, 126, 144, 162, 180, 198, 216, 234, 252, 252, 252};
    EXPECT_EQ(glows, expected);
}

struct BandCase {
    float runnerX;
    int blockX;
    int glowBefore;
    int glowAfter;
};

class GlowBandTest : public BlockMotionTest, public ::testing::WithParamInterface<BandCase> {};

// The gain depends on the absolute distance between the block's x and the runner's whole-number x.
// The cases pin 18 at 899, 17 at 900 and 999, 15 at 1000 and 1199, 4 at 1200, 3 at 1400 and 1699,
// and nothing at 1700.
TEST_P(GlowBandTest, DistanceToTheTruncatedRunnerPicksTheBand) {
    const BandCase& c = GetParam();
    runner.lightOn = 1;
    runner.x = c.runnerX;
    Block& b = place(BlockKind::Ground, c.blockX, 480);
    // Set after place, because a newly spawned record starts at glow 0.
    b.glow = c.glowBefore;
    moveAll();
    EXPECT_EQ(b.glow, c.glowAfter);
}

INSTANTIATE_TEST_SUITE_P(Bands, GlowBandTest,
                         ::testing::Values(BandCase{100.0f, 999, 0, 18},      // 899 away
                                           BandCase{100.0f, 1000, 0, 17},     // exactly 900: second band
                                           BandCase{99.9f, 999, 0, 17},       // runner x truncates to 99
                                           BandCase{1100.0f, 200, 0, 17},     // 900 behind the runner counts the same
                                           BandCase{100.0f, 1099, 190, 207},  // below the 200 ceiling: may pass it
                                           BandCase{100.0f, 1100, 0, 15}, BandCase{100.0f, 1299, 149, 164},
                                           BandCase{100.0f, 1300, 0, 4}, BandCase{100.0f, 1500, 0, 3},
                                           BandCase{100.0f, 1799, 59, 62},
                                           BandCase{100.0f, 1800, 40, 40},    // 1,700 away: no change
                                           BandCase{100.0f, 1100, 240, 240},  // above the ceiling: kept, not lowered
                                           BandCase{100.0f, 1300, 150, 150}));

TEST_F(BlockMotionTest, UnlitBlocksFadeByFiveDownToZero) {
    Block& b = place(BlockKind::WallRed, 600, 448);
    b.glow = 12;
    std::vector<int> glows;
    for (int f = 0; f < 4; ++f) {
        moveAll();
        glows.push_back(b.glow);
    }
    EXPECT_EQ(glows, (std::vector<int>{7, 2, 0, 0}));
}

// Retiring is judged after the move: -193 - 7 = -200 stays, while -194 - 7 = -201 goes in the same
// frame.
TEST_F(BlockMotionTest, BlocksRetireOnlyPastMinus200) {
    runner.scrollSpeed = -7.9f;  // moves blocks 7 px
    Block& stays = place(BlockKind::Ground, -193, 480);
    Block& goes = place(BlockKind::Ground, -194, 480);
    moveAll();
    EXPECT_EQ(stays.x, -200);
    EXPECT_EQ(stays.active, 1);
    EXPECT_EQ(goes.x, -201);
    EXPECT_EQ(goes.active, 0);
}

TEST_F(BlockMotionTest, LiftTurnsRoundEvery101FramesMovingOnePixelAFrame) {
    Block& lift = place(BlockKind::LiftDown, 320, 400);
    std::vector<int> turns;
    int previousVy = lift.vy;
    for (int frame = 1; frame <= 400; ++frame) {
        const int y = lift.y;
        moveAll();
        EXPECT_EQ(std::abs(lift.y - y), 1) << "frame " << frame;
        if (lift.vy != previousVy) turns.push_back(frame);
        previousVy = lift.vy;
    }
    // The first leg counts from spawn (timer 0), each later one from the last turn.
    EXPECT_EQ(turns, (std::vector<int>{102, 203, 304}));
    // Down for frames 1 to 102, up to 203, down to 304 and up for the last 96, ending at 406. The
    // turning frame still moves the old way before vy flips.
    EXPECT_EQ(lift.y, 400 + 102 - 101 + 101 - 96);
}

struct SpeedCase {
    BlockKind kind;
    float scrollSpeed;
    bool lightOn;
    int dx;
};

class BlockSpeedTest : public BlockMotionTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(BlockSpeedTest, BlocksRideTheTruncatedScrollPlusTheirOwnSpeed) {
    const SpeedCase& c = GetParam();
    runner.scrollSpeed = c.scrollSpeed;
    runner.lightOn = c.lightOn ? 1 : 0;
    Block& b = place(c.kind, 1000, 448);
    const int x = b.x;
    moveAll();
    EXPECT_EQ(b.x - x, c.dx);
}

// A ram's own speed is -10 and the light doubles that part alone: -7 - 20 = -27, not -34.
// Truncation goes toward zero, so a scroll of -0.9 moves nothing.
INSTANTIATE_TEST_SUITE_P(
    Speeds, BlockSpeedTest,
    ::testing::Values(SpeedCase{BlockKind::Ground, -7.5f, false, -7}, SpeedCase{BlockKind::Ground, -7.5f, true, -7},
                      SpeedCase{BlockKind::RamBlue, -7.5f, false, -17},
                      SpeedCase{BlockKind::RamBlue, -7.5f, true, -27},  // the light doubles a ram
                      SpeedCase{BlockKind::RamBlue, 0.0f, true, -20}, SpeedCase{BlockKind::SceneryB, -7.5f, true, -7},
                      SpeedCase{BlockKind::WallHard, 5.0f, false, 5},  // a bounce pushes the world right
                      SpeedCase{BlockKind::Ground, -0.9f, false, 0}));

TEST_F(BlockMotionTest, DrawsTheDarkPictureThenTheLitOneAtItsGlow) {
    const ImageId savedDark = mapDarkImage, savedLit = mapImage;
    mapDarkImage = ImageId{7};
    mapImage = ImageId{8};
    spawnBlock(BlockKind::SceneryA, 1000, 448);
    // Above 255 on purpose, since the blend expected below is capped there. The picture lands at
    // 1000 - 354 = 646, using the scenery offset that spawnBlock stores.
    level.blocks[0].glow = 267;
    headless::clearLog();
    drawBlock(0);
    const auto& calls = headless::log();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].call, headless::Call::DrawImagePart);
    EXPECT_EQ(calls[0].image, ImageId{7});
    EXPECT_EQ(calls[0].a, 646);
    EXPECT_EQ(calls[0].b, 298);
    EXPECT_EQ(calls[0].c, 0);
    EXPECT_EQ(calls[0].d, 354);
    EXPECT_EQ(calls[1].call, headless::Call::SetBlend);
    EXPECT_EQ(calls[1].a, BlendAlpha);
    EXPECT_EQ(calls[1].b, 255);
    EXPECT_EQ(calls[2].image, ImageId{8});
    EXPECT_EQ(calls[2].a, 646);
    // Blending is switched off last, so the alpha doesn't carry over to the next thing drawn.
    EXPECT_EQ(calls[3].call, headless::Call::SetBlend);
    EXPECT_EQ(calls[3].a, BlendNone);

    headless::clearLog();
    level.blocks[0].active = 0;
    drawBlock(0);
    EXPECT_TRUE(headless::log().empty());
    mapDarkImage = savedDark;
    mapImage = savedLit;
}

}  // namespace
