/*
 * Runs the runner's contact pass against blocks placed by hand in the level's slots. One table
 * fixes the overlap rule for two rectangles; the fixture tests then set the runner's position,
 * speed and flags, run a pass, and read back what it changed in the runner, the blocks and the
 * run. Slot numbers matter in several tests, because blocks are tried in slot order and an earlier
 * contact can keep later ones from acting.
 */
#include "runner/collision.h"
#include "level/level_state.h"

#include "runner_fixture.h"

using namespace runner_test;

namespace {

using runner_test::PrintTo;

// The case tables sit in this unnamed namespace, and argument-dependent lookup ignores
// using-directives. The using-declaration of PrintTo above is what lets GoogleTest find it and
// print a case as its name.
struct OverlapCase {
    const char* name;
    Rect a, b;
    bool overlaps;
};

class RectsOverlap : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(RectsOverlap, IsStrictAndAsymmetricVertically) {
    const OverlapCase& c = GetParam();
    EXPECT_EQ(rectsOverlap(c.a, c.b), c.overlaps);
}

// Rects are left, right, top, bottom, with the block as a and the probe as b. Edges that merely
// touch do not count, and equal horizontal spans fail because neither has an edge strictly inside
// the other. Vertically, a block bottom inside the probe is not enough: with equal tops, block
// 0..20 against probe 0..10 overlaps, while block 0..10 against probe 0..20 does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectsOverlap,
    ::testing::Values(OverlapCase{"Crossing", {0, 10, 0, 10}, {5, 15, 5, 15}, true},
                      OverlapCase{"TouchingSides", {0, 10, 0, 10}, {10, 20, 0, 10}, false},
                      OverlapCase{"TouchingTopAndBottom", {0, 10, 0, 10}, {5, 15, 10, 20}, false},
                      OverlapCase{"IdenticalSpans", {0, 10, 0, 10}, {0, 10, 0, 10}, false},
                      OverlapCase{"IdenticalHorizontalSpan", {0, 10, 0, 10}, {0, 10, 5, 15}, false},
                      OverlapCase{"SameLeftNarrower", {0, 10, 0, 10}, {0, 5, 5, 15}, true},
                      OverlapCase{"SameTopBlockReachesLower", {0, 10, 0, 20}, {5, 15, 0, 10}, true},
                      OverlapCase{"SameTopProbeReachesLower", {0, 10, 0, 10}, {5, 15, 0, 20}, false},
                      OverlapCase{"ProbeInsideBlock", {0, 100, 0, 100}, {40, 60, 40, 60}, true},
                      OverlapCase{"BlockInsideProbe", {40, 60, 40, 60}, {0, 100, 0, 100}, true},
                      OverlapCase{"Apart", {0, 10, 0, 10}, {20, 30, 0, 10}, false}),
    CaseName());

// The runner stands at x 150: its landing probe spans x 207..210.33, its front
// probe x 182..235.33, both from y + 64 down.
class Collision : public RunnerFixture {
protected:
    void SetUp() override {
        // The base set-up resets the whole run, so the airborne flag has to be set after it.
        RunnerFixture::SetUp();
        runner().airborne = 1;
    }
    // One run frame of the runner: contacts, then controls and physics.
    void frame(int keys = 0) {
        hold(keys);
        // Contacts go first so that a landing is known to the controls in the same frame; the
        // physics step then leaves the runner airborne again for the next pass.
        collideStep();
        updateStep();
    }
};

struct EdgeCase {
    const char* name;
    float feetBelowTop;
    float vy;
    bool lands;
};

class LandingEdge : public Collision, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(LandingEdge, LandsOnlyWhenTheFeetAreStrictlyInsideAndFalling) {
    const EdgeCase& c = GetParam();
    placeGround(0, 192, 328);  // landing box top at 348
    // The feet are at y + 128. For the half-pixel case y starts at 220.5 and the feet at 348.5,
    // and the landing snaps y back to 220.
    runner().y = 348.0f - 128.0f + c.feetBelowTop;
    runner().vy = c.vy;
    runner().jumpCount = 2;
    collideStep();
    EXPECT_EQ(runner().airborne == 0, c.lands);
    EXPECT_EQ(runner().jumpCount, c.lands ? 0 : 2);
    if (c.lands) {
        EXPECT_FLOAT_EQ(runner().y, 220.0f);
        EXPECT_FLOAT_EQ(runner().vy, 0.0f);
    } else {
        EXPECT_FLOAT_EQ(runner().vy, c.vy);
    }
}

// Feet exactly on the edge only touch the box, so they do not land. A speed of zero still counts
// as falling, but a rising runner passes through even 5 pixels deep.
INSTANTIATE_TEST_SUITE_P(Cases, LandingEdge,
                         ::testing::Values(EdgeCase{"FeetOnTheEdge", 0.0f, 3.0f, false},
                                           EdgeCase{"HalfAPixelLower", 0.5f, 3.0f, true},
                                           EdgeCase{"AtRest", 0.5f, 0.0f, true}, EdgeCase{"Rising", 5.0f, -2.0f, false},
                                           EdgeCase{"DeepInTheBand", 11.5f, 8.0f, true}),
                         CaseName());

// Each landing sets y to 220 and vy to 0, then gravity adds 0.5, so the frame ends at 220.5. That
// half pixel puts the feet strictly inside the box for the next pass; resting at exactly 220 would
// miss the floor.
TEST_F(Collision, StandingRunnerLandsAgainEveryFrame) {
    placeGround(0, 192, 328);
    runner().y = 220.5f;
    runner().vy = 1.0f;
    for (int i = 0; i < 5; ++i) {
        frame();
        EXPECT_FLOAT_EQ(runner().y, 220.5f);
        EXPECT_EQ(runner().airFrames, 0);
    }
}

// The physics step takes the landing's -10 to -11.5, which is the distance added, and then gives
// back 3 because that is too fast for an unlit runner, leaving -8.5. The latch is already set, so
// the slide must come from the held key and not from a new press.
TEST_F(Collision, DivingLandingBrakesAndTheHeldKeyStartsASlide) {
    placeGround(0, 192, 328);
    runner().y = 225.0f;
    runner().vy = 20.0f;
    runner().diving = 1;
    runner().downLatch = 1;
    const float before = run.distance;
    frame(DownBit);
    EXPECT_FALSE(runner().diving);
    EXPECT_TRUE(runner().sliding);
    EXPECT_FLOAT_EQ(run.distance - before, 11.5f) << "the landing set the scroll to -10";
    EXPECT_FLOAT_EQ(runner().scrollSpeed, -8.5f);
}

TEST_F(Collision, KindsThatEndOrSlowTheRunOnLanding) {
    placeBlock(0, BlockKind::SlopeUp, 192, 328, 20);
    runner().y = 221.0f;
    collideStep();
    EXPECT_TRUE(runner().slowed);

    // The slope has to go, or its lower slot would catch the runner before the goal floor does.
    // The first landing also cleared airborne, so that is set again below.
    level.blocks[0].active = 0;
    placeBlock(1, BlockKind::GoalFloor, 192, 328, 20);
    runner().y = 221.0f;
    runner().lightOn = 1;
    runner().airborne = 1;
    collideStep();
    EXPECT_TRUE(run.ended);
    EXPECT_FALSE(runner().lightOn);
    EXPECT_FALSE(runner().airborne);
}

// At x 200 the item lies under the landing probe and inside the front probe. The first contact
// deactivates it; a second one would give 20 red and 100 light.
TEST_F(Collision, ItemTouchedByBothProbesIsCollectedOnce) {
    placeWall(0, BlockKind::ItemRed, 200, 270);
    collideStep();
    EXPECT_FLOAT_EQ(runner().red, 10.0f);
    EXPECT_FLOAT_EQ(runner().light, 50.0f);
    EXPECT_EQ(level.blocks[0].active, 0);
    EXPECT_EQ(timesPlayed(blockClashSound) + timesPlayed(ouchSound), 0);
}

TEST_F(Collision, ItemsFillTheirGaugeAndLightOnly) {
    const BlockKind kinds[] = {BlockKind::ItemGreen, BlockKind::ItemBlue, BlockKind::ItemLight};
    for (int i = 0; i < 3; ++i) placeWall(i, kinds[i], 220, 300 - 40 * i);
    // The pass lets light rise past 600, here to 690; holding it to that limit is left to the
    // physics step.
    runner().light = 590.0f;
    collideStep();
    EXPECT_FLOAT_EQ(runner().green, 10.0f);
    EXPECT_FLOAT_EQ(runner().red, 0.0f);
    EXPECT_FLOAT_EQ(runner().light, 590.0f + 50.0f * 2) << "the third item is above both probes";
    EXPECT_EQ(level.blocks[2].active, 1);
}

// A red wall costs one point of red, so a gauge of 1.0 pays for exactly one. The second wall finds
// the gauge at zero and throws the runner back to 220 - 128 = 92.
TEST_F(Collision, LitRunnerBreaksOneRedWallWithItsLastRedThenBounces) {
    runner().lightOn = 1;
    runner().light = 100.0f;
    runner().red = 1.0f;
    placeWall(0, BlockKind::WallRed, 220, 300);
    collideStep();
    EXPECT_EQ(level.blocks[0].active, 0);
    EXPECT_FLOAT_EQ(runner().red, 0.0f);
    EXPECT_FLOAT_EQ(runner().scrollSpeed, -10.0f);
    EXPECT_EQ(timesPlayed(blockClashSound), 1);

    placeWall(1, BlockKind::WallRed, 220, 300);
    collideStep();
    EXPECT_EQ(level.blocks[1].active, 1);
    EXPECT_FLOAT_EQ(runner().x, 92.0f);
    EXPECT_FLOAT_EQ(runner().pendingScroll, 5.0f);
    EXPECT_EQ(timesPlayed(ouchSound), 1);
}

// With the wall at x 220, the final x tells the outcomes apart: 150 means unmoved, 136 is held at
// 220 - 84, and 92 is bounced to 220 - 128. gaugesAfter is the sum of all three gauges, so 2 in
// each with one point paid gives 5.
struct ContactCase {
    const char* name;
    BlockKind kind;
    bool lightOn, fallen, sliding;
    float gauges;  // red, green and blue before
    bool breaks;
    float x, pendingScroll;
    int ouches;
    float lightAfter, gaugesAfter;
};

class FrontContact : public Collision, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(FrontContact, BreaksHoldsOrBounces) {
    const ContactCase& c = GetParam();
    runner().lightOn = c.lightOn;
    runner().fallen = c.fallen;
    runner().sliding = c.sliding;
    runner().light = 100.0f;
    runner().red = runner().green = runner().blue = c.gauges;
    placeWall(0, c.kind, 220, 300);
    collideStep();
    EXPECT_EQ(level.blocks[0].active == 0, c.breaks);
    EXPECT_EQ(timesPlayed(blockClashSound), c.breaks ? 1 : 0);
    EXPECT_EQ(timesPlayed(ouchSound), c.ouches);
    EXPECT_FLOAT_EQ(runner().x, c.x);
    EXPECT_FLOAT_EQ(runner().pendingScroll, c.pendingScroll);
    EXPECT_FLOAT_EQ(runner().light, c.lightAfter);
    EXPECT_FLOAT_EQ(runner().red + runner().green + runner().blue, c.gaugesAfter);
}

// A lit runner pays one gauge point for a coloured block and one light for a light wall, but a
// hard wall stops it even with 9 in every gauge. A fallen runner pays one light whatever the kind.
// Sliding rules out breaking: the lit slider has 5 red yet is held, and gets the scroll kick
// without the sound.
INSTANTIATE_TEST_SUITE_P(
    Table, FrontContact,
    ::testing::Values(
        ContactCase{"LightWallCostsLight", BlockKind::WallLight, true, false, false, 0, true, 150, 0, 0, 99, 0},
        ContactCase{"RedWall", BlockKind::WallRed, true, false, false, 2, true, 150, 0, 0, 100, 5},
        ContactCase{"GreenRam", BlockKind::RamGreen, true, false, false, 2, true, 150, 0, 0, 100, 5},
        ContactCase{"BlueWallEmpty", BlockKind::WallBlue, true, false, false, 0, false, 92, 5, 1, 100, 0},
        ContactCase{"HardWallLit", BlockKind::WallHard, true, false, false, 9, false, 92, 5, 1, 100, 27},
        ContactCase{"HardWallUnlitIsHeld", BlockKind::WallHard, false, false, false, 0, false, 136, 0, 0, 100, 0},
        ContactCase{"RedWallUnlitIsHeld", BlockKind::WallRed, false, false, false, 5, false, 136, 0, 0, 100, 15},
        ContactCase{"FallenBreaksHardWall", BlockKind::WallHard, false, true, false, 0, true, 150, 0, 0, 99, 0},
        ContactCase{"FallenBreaksRamWithLight", BlockKind::RamBlue, false, true, false, 5, true, 150, 0, 0, 99, 15},
        ContactCase{"SlidingLitIsHeldAndThrown", BlockKind::WallRed, true, false, true, 5, false, 136, 5, 0, 100, 15},
        ContactCase{"SlidingUnlitIsHeld", BlockKind::WallLight, false, false, true, 0, false, 136, 0, 0, 100, 0}),
    CaseName());

TEST_F(Collision, HeldRunnerKeepsTouchingTheWall) {
    placeWall(0, BlockKind::WallHard, 220, 300);
    collideStep();
    ASSERT_FLOAT_EQ(runner().x, 136.0f);
    level.blocks[0].x = 213;  // the wall scrolled on
    collideStep();
    EXPECT_FLOAT_EQ(runner().x, 129.0f);
}

// At x 200 the wall is under the landing probe too, and that contact decides the result: x becomes
// 200 - 84 and y becomes 270 - 32.
TEST_F(Collision, WallReachedFromAboveKnocksTheRunnerBack) {
    placeWall(0, BlockKind::WallHard, 200, 270);
    runner().vy = 4.0f;
    collideStep();
    EXPECT_FLOAT_EQ(runner().x, 116.0f);
    EXPECT_FLOAT_EQ(runner().y, 238.0f);
    EXPECT_FLOAT_EQ(runner().vy, 0.0f);
    EXPECT_FLOAT_EQ(runner().pendingScroll, 5.0f);
    EXPECT_EQ(timesPlayed(ouchSound), 0);
}

// The wall reaches under the landing probe and could push the runner back, but the floor in the
// lower slot is met first.
TEST_F(Collision, SideContactsStopOnceTheRunnerHasLanded) {
    placeGround(0, 192, 328);
    placeWall(1, BlockKind::WallHard, 180, 270);
    runner().y = 221.0f;
    collideStep();
    EXPECT_FALSE(runner().airborne);
    EXPECT_FLOAT_EQ(runner().y, 220.0f);
    EXPECT_FLOAT_EQ(runner().x, 150.0f) << "the wall's left edge is outside the front probe";
    EXPECT_FLOAT_EQ(runner().pendingScroll, 0.0f);
}

// The slots are the other way round here. The wall sets the slide's clock back from 20 to 8 and
// ends the pass, so a floor that would have caught the runner is not reached.
TEST_F(Collision, SideContactWhileSlidingEndsThePass) {
    placeWall(0, BlockKind::WallHard, 200, 270);
    placeGround(1, 192, 328);
    runner().y = 221.0f;
    runner().sliding = 1;
    runner().animTime = 20.0f;
    collideStep();
    EXPECT_FLOAT_EQ(runner().animTime, 8.0f);
    EXPECT_TRUE(runner().airborne) << "the floor in the later slot was not tested";
    EXPECT_FLOAT_EQ(runner().y, 221.0f);
}

// At y 221 a live floor here would be landed on, so staying airborne shows that both blocks were
// passed over.
TEST_F(Collision, InactiveAndSceneryBlocksAreIgnored) {
    placeGround(0, 192, 328);
    level.blocks[0].active = 0;
    placeBlock(1, BlockKind::SceneryD, 192, 328, 20);
    runner().y = 221.0f;
    collideStep();
    EXPECT_TRUE(runner().airborne);
}

}  // namespace
