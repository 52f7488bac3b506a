/*
 * Checks the pools of streaks, streak trails and sparks: how records are spawned, moved, faded,
 * drawn and freed. Spawns put a record into the first free slot of a fixed pool or drop it when
 * the pool is full. moveStreaks also spawns a trail segment for each step, and drawStreakTrails
 * both fades and draws the segments, so a test that never calls it keeps them unchanged. Random
 * choices come from the shared gameRandom, so tests either check ranges over many spawns or replay
 * the same seed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include "game/game_state.h"
#include "shared/assets.h"
#include "shared/random.h"

#include "run_look_fixture.h"

namespace {

using runtest::callsOf;

class LightEffectsTest : public runtest::RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        particleImage = ImageId::None;
    }
    // The previous position starts equal to the current one, so the first trail segment begins at
    // x. The returned reference points into the pool, which lets callers see what moveStreaks did
    // to the streak.
    Streak& whiteStreakAt(int slot, int x, float vx) {
        Streak& streak = effects.streaks[slot];
        streak = Streak{1, x, 100, x, 100, vx, 0.0f, 0.0f, 0.0f, makeColor(255, 255, 255)};
        return streak;
    }
    // Sums the active flags, which is a count only while they hold 0 or 1.
    static int activeCount(const auto& pool) {
        int count = 0;
        for (const auto& record : pool) count += record.active;
        return count;
    }
};

// --- streaks and trails ---------------------------------------------------------

TEST_F(LightEffectsTest, StreakFrom2100LivesFor261FramesAndLeaves261Segments) {
    whiteStreakAt(0, 2100, -10.0f);
    int frames = 0;
    while (effects.streaks[0].active && frames < 1000) {
        moveStreaks();
        ++frames;
    }
    // After 260 steps of -10 the streak is at -500 and still alive; the 261st takes it to -510 and
    // ends it, yet still leaves a segment. Nothing fades the trails here, so the pool must have
    // room for all 261 at once.
    EXPECT_EQ(frames, 261);
    EXPECT_EQ(activeCount(effects.streakTrails), 261);
    EXPECT_EQ(effects.streakTrails[0].x1, 2090);
    EXPECT_EQ(effects.streakTrails[0].x2, 2100);
    EXPECT_EQ(effects.streakTrails[260].x1, -510);
}

struct SpeedCase {
    bool lightOn;
    bool white;
    int expectedStep;
};

class StreakSpeedTest : public LightEffectsTest, public ::testing::WithParamInterface<SpeedCase> {};

// The light makes a white streak's step four times as long, -10 to -40. The colour alone decides
// which streaks rush, so repainting the same streak is enough for the contrast.
TEST_P(StreakSpeedTest, OnlyWhiteStreaksRushWhileTheLightIsOn) {
    const SpeedCase& c = GetParam();
    runner().lightOn = c.lightOn;
    Streak& streak = whiteStreakAt(0, 1000, -10.0f);
    if (!c.white) streak.colour = makeColor(255, 20, 30);
    moveStreaks();
    EXPECT_EQ(streak.x, 1000 + c.expectedStep);
    EXPECT_EQ(streak.prevX, 1000);
}

INSTANTIATE_TEST_SUITE_P(Cases, StreakSpeedTest,
                         ::testing::Values(SpeedCase{false, true, -10}, SpeedCase{true, true, -40},
                                           SpeedCase{false, false, -10}, SpeedCase{true, false, -10}));

// The step is truncated, not the position: the second frame moves x by -20 and y by -14, where
// truncating 1280 - 20.1 and 85 - 14.5 would give 1259 and 70. Acceleration is added after the
// move, so the first step uses the starting speed.
TEST_F(LightEffectsTest, ColouredStreakCurvesAlongItsArc) {
    Streak& streak = whiteStreakAt(0, 1300, -20.0f);
    streak.colour = makeColor(255, 0, 0);
    streak.vy = -15.0f;
    streak.ax = -0.1f;
    streak.ay = 0.5f;
    moveStreaks();
    moveStreaks();
    EXPECT_EQ(streak.x, 1300 - 20 - 20);  // -20.1 truncates to -20
    EXPECT_EQ(streak.y, 100 - 15 - 14);   // -14.5 truncates to -14
    EXPECT_EQ(effects.streakTrails[1].y2, 85);
}

// spawnStreakTrail takes both x values before both y values, so this line runs from (10, 30) to
// (20, 40). The fade comes before the draw: alpha 200 is first drawn as 197, and the 64th draw has
// 200 - 3 * 64 = 8.
TEST_F(LightEffectsTest, TrailSegmentIsDrawn64TimesFading3PerFrame) {
    spawnStreakTrail(10, 20, 30, 40, makeColor(1, 2, 3));
    std::vector<int> alphas;
    for (int frame = 0; frame < 80; ++frame) {
        headless::clearLog();
        drawStreakTrails();
        for (const auto& line : callsOf(headless::Call::DrawLine)) {
            EXPECT_EQ(line.a, 10);
            EXPECT_EQ(line.b, 30);
            EXPECT_EQ(line.c, 20);
            EXPECT_EQ(line.d, 40);
            EXPECT_EQ(line.colour, makeColor(1, 2, 3));
        }
        const auto blends = callsOf(headless::Call::SetBlend);
        // The last 16 of the 80 frames draw nothing, since the trail is gone by then.
        if (blends.empty()) continue;
        ASSERT_EQ(blends.size(), 2u);
        EXPECT_EQ(blends[0].a, BlendAlpha);
        alphas.push_back(blends[0].b);
        EXPECT_EQ(blends[1].a, BlendNone);
    }
    ASSERT_EQ(alphas.size(), 64u);
    EXPECT_EQ(alphas.front(), 197);
    EXPECT_EQ(alphas.back(), 8);
    EXPECT_EQ(effects.streakTrails[0].active, 0);
}

// The fade walks only as far as the highest slot that may be alive; every
// living trail must still fade each frame wherever it lies: above the last
// one left alive, in a hole below it, or after the ones above it died.
TEST_F(LightEffectsTest, EveryLivingTrailFadesEachFrameWhereverItsSlotIs) {
    struct Burst {
        int frame;
        int trails;
    };
    // 0-9 are born first and die first, 10-19 outlive them, five fill the
    // bottom's holes while 10-19 live on, and thirty climb over the five once
    // 10-19 are gone.
    const Burst bursts[] = {{0, 10}, {30, 10}, {70, 5}, {100, 30}, {150, 1}};
    std::vector<int> bornOn;  // a trail's number is its x1
    // A trail dies in the call that fades it for the 64th time, so those of frame 0 free slots 0-9
    // on frame 63. Frame 70 fills slots 0-4 while 10-19 live until frame 93, frame 100 fills 5-34,
    // and the single trail of frame 150 gets slot 0, below the thirty that die on frame 163.
    for (int frame = 0; frame < 240; ++frame) {
        for (const Burst& burst : bursts) {
            if (burst.frame != frame) continue;
            for (int i = 0; i < burst.trails; ++i) {
                spawnStreakTrail(static_cast<int>(bornOn.size()), 0, 0, 0, 0);
                bornOn.push_back(frame);
            }
        }
        drawStreakTrails();
        std::vector<int> alive;
        for (int slot = 0; slot < StreakTrailCount; ++slot) {
            const StreakTrail& trail = effects.streakTrails[slot];
            if (!trail.active) continue;
            alive.push_back(trail.x1);
            // Trails are spawned before the draw of the same frame, so one has already faded once
            // on the frame it was born; that is the + 1.
            const int fades = frame - bornOn[static_cast<std::size_t>(trail.x1)] + 1;
            ASSERT_EQ(trail.alpha, 200 - 3 * fades)
                << "trail " << trail.x1 << " in slot " << slot << ", frame " << frame;
        }
        int expected = 0;
        for (int born : bornOn) expected += frame - born + 1 < 64 ? 1 : 0;
        ASSERT_EQ(static_cast<int>(alive.size()), expected) << "frame " << frame;
    }
}

// A copy of the game put back may hold trails anywhere, above the last slot
// the fade saw alive.
TEST_F(LightEffectsTest, TrailsOfAGamePutBackFadeFromTheirFirstFrame) {
    auto copy = std::make_unique<GameState>();
    // The copy is taken before the spawn in slot 0, so after the restore the trail in the top slot
    // is the only one drawn.
    snapshotGame(*copy);
    copy->effects.streakTrails[StreakTrailCount - 1] = StreakTrail{1, 1, 2, 3, 4, 100, makeColor(9, 9, 9)};
    spawnStreakTrail(0, 0, 0, 0, 0);
    // These frames end the running game's only trail, so the fade has seen nothing alive above
    // slot 0 when the copy comes back.
    for (int frame = 0; frame < 64; ++frame) drawStreakTrails();
    ASSERT_EQ(activeCount(effects.streakTrails), 0);

    restoreGame(*copy);
    headless::clearLog();
    drawStreakTrails();
    EXPECT_EQ(effects.streakTrails[StreakTrailCount - 1].alpha, 97);
    ASSERT_EQ(callsOf(headless::Call::DrawLine).size(), 1u);
    EXPECT_EQ(callsOf(headless::Call::DrawLine)[0].colour, makeColor(9, 9, 9));
}

TEST_F(LightEffectsTest, SpawnsTakeTheFirstFreeSlot) {
    for (int i = 0; i < 5; ++i) spawnStreakTrail(i, 0, 0, 0, 0);
    effects.streakTrails[1].active = 0;
    effects.streakTrails[3].active = 0;
    spawnStreakTrail(77, 0, 0, 0, 0);
    EXPECT_EQ(effects.streakTrails[1].x1, 77);
    EXPECT_EQ(effects.streakTrails[3].active, 0);

    effects.sparks[0].active = 1;
    spawnSpark(5, 6);
    // Spark positions are kept in hundredths of a pixel, so 5 becomes 500, while a streak's x is
    // in whole pixels.
    EXPECT_EQ(effects.sparks[1].x, 500);
    effects.streaks[0].active = 1;
    spawnStreak(1500, 60, 1);
    EXPECT_EQ(effects.streaks[1].x, 1500);
}

// Streaks 0, 3, 4 and 9 leave their segments in that order in the holes 2, 5 and 7 and then in
// slot 10. A search that goes on from the slot last filled gives the same result as one that
// starts over, as long as it skips no hole.
TEST_F(LightEffectsTest, MovingStreaksFillTheFreeTrailSlotsInOrder) {
    for (int i = 0; i < 10; ++i) effects.streakTrails[i] = StreakTrail{1, -1, -1, -1, -1, 100, 0};
    for (int hole : {2, 5, 7}) effects.streakTrails[hole].active = 0;
    whiteStreakAt(0, 1000, -10.0f);
    whiteStreakAt(3, 2000, -10.0f);
    whiteStreakAt(4, 3000, -10.0f);
    whiteStreakAt(9, 4000, -10.0f);
    moveStreaks();
    EXPECT_EQ(effects.streakTrails[2].x1, 990);
    EXPECT_EQ(effects.streakTrails[5].x1, 1990);
    EXPECT_EQ(effects.streakTrails[7].x1, 2990);
    EXPECT_EQ(effects.streakTrails[10].x1, 3990);
    EXPECT_EQ(effects.streakTrails[11].active, 0);
}

TEST_F(LightEffectsTest, FullPoolsDropSpawnsAndKeepTheLivingMoving) {
    for (Spark& spark : effects.sparks) spark = Spark{1, 0, 0, -400, 0, 0, 180, 0, 0};
    for (int i = 0; i < StreakCount; ++i) whiteStreakAt(i, 1000, -10.0f);
    for (StreakTrail& trail : effects.streakTrails) trail = StreakTrail{1, 0, 0, 0, 0, 200, 0};

    // A spawn must find its free slot before it touches gameRandom; otherwise a full pool would
    // shift the random values of whatever draws next.
    gameRandom = RandomGenerator{99};
    spawnSpark(1, 1);
    spawnStreak(1, 1, 2);
    EXPECT_EQ(gameRandom.state, RandomGenerator{99}.state) << "a dropped spawn draws no random number";

    moveStreaks();  // every trail spawn is dropped
    EXPECT_EQ(effects.streaks[StreakCount - 1].x, 990);
    EXPECT_EQ(effects.streakTrails[0].x1, 0);
    moveSparks();
    EXPECT_EQ(effects.sparks[0].x, -400);
    EXPECT_EQ(activeCount(effects.sparks), SparkCount);
}

// A volley leaves the timer at 1, or at 4 with the light on, and the next is due once the timer is
// past 60. That takes 61 steps of 1, or 16 steps of 4, since 15 only reach 60. Comparing volley
// frames with each other makes the frame of the first one irrelevant.
TEST_F(LightEffectsTest, VolleyEvery61FramesWithTheLightOffAnd16WithItOn) {
    struct Case {
        bool lightOn;
        int period;
    };
    for (const Case c : {Case{false, 61}, Case{true, 16}}) {
        runtest::clearEffectPools();
        runner().lightOn = c.lightOn;
        std::vector<int> volleyFrames;
        for (int frame = 0; frame < 200; ++frame) {
            // Nothing moves or frees streaks in this loop, so a higher count means that a volley
            // came. The pool needs room for at least three volleys.
            const int before = activeCount(effects.streaks);
            spawnStreakVolley();
            if (activeCount(effects.streaks) > before) volleyFrames.push_back(frame);
        }
        ASSERT_GE(volleyFrames.size(), 3u);
        EXPECT_EQ(volleyFrames[1] - volleyFrames[0], c.period);
        EXPECT_EQ(volleyFrames[2] - volleyFrames[1], c.period);
    }
}

struct VolleyCase {
    bool dark;
    bool lightOn;
    float red, green, blue;
    int minStreaks, maxStreaks;
    std::set<int> kinds;  // 0 white, 1 red, 2 green, 3 blue
};

// White has to be tested first because its red channel is 255 as well. Blue is simply what is
// left, which holds while coloured streaks keep their other channels at 150 or less.
int streakKind(const Streak& streak) {
    if (streak.colour == makeColor(255, 255, 255)) return 0;
    if (((streak.colour >> 16) & 0xFF) == 255) return 1;
    if (((streak.colour >> 8) & 0xFF) == 255) return 2;
    return 3;
}

class VolleyTest : public LightEffectsTest, public ::testing::WithParamInterface<VolleyCase> {};

TEST_P(VolleyTest, ColouredStreaksJoinForHeldGaugesOrInTheDark) {
    const VolleyCase& c = GetParam();
    scene.dark = c.dark;
    runner().lightOn = c.lightOn;
    runner().red = c.red;
    runner().green = c.green;
    runner().blue = c.blue;
    std::set<int> kinds;
    for (int volley = 0; volley < 100; ++volley) {
        // Emptying the pool makes the volley fill the slots from 0 up in spawn order, so the white
        // pair is found in 0 and 1. A timer of 61 makes the volley due at once.
        for (Streak& streak : effects.streaks) streak.active = 0;
        effects.streakTimer = 61;
        spawnStreakVolley();
        const int count = activeCount(effects.streaks);
        EXPECT_GE(count, c.minStreaks);
        EXPECT_LE(count, c.maxStreaks);
        EXPECT_EQ(streakKind(effects.streaks[0]), 0);
        EXPECT_EQ(streakKind(effects.streaks[1]), 0);
        EXPECT_GE(effects.streaks[0].x, 1500);
        EXPECT_LE(effects.streaks[0].x, 2100);
        EXPECT_LE(effects.streaks[0].y, 300);
        EXPECT_GE(effects.streaks[1].x, 1900);
        EXPECT_GE(effects.streaks[1].y, 400);
        for (int i = 2; i < count; ++i) {
            kinds.insert(streakKind(effects.streaks[i]));
            EXPECT_GE(effects.streaks[i].x, 1300);
            EXPECT_LE(effects.streaks[i].x, 1400);
        }
        // The loop above starts at slot 2, so the white pair, already checked, is added by hand.
        kinds.insert(0);
        EXPECT_EQ(effects.streakTimer, c.lightOn ? 4 : 1);
    }
    EXPECT_EQ(kinds, c.kinds);
}

// The two white streaks come in each case. With the light on, a gauge above zero, even at 1, adds
// up to two streaks of its colour. In the dark all six coloured ones come, whatever the light and
// the gauges. The kinds are gathered over 100 volleys because a single one may leave a held colour
// out.
INSTANTIATE_TEST_SUITE_P(Cases, VolleyTest,
                         ::testing::Values(VolleyCase{false, true, 0, 0, 0, 2, 2, {0}},
                                           VolleyCase{false, false, 150, 150, 150, 2, 2, {0}},
                                           VolleyCase{false, true, 150, 0, 0, 2, 4, {0, 1}},
                                           VolleyCase{false, true, 0, 0, 1, 2, 4, {0, 3}},
                                           VolleyCase{false, true, 150, 150, 150, 2, 8, {0, 1, 2, 3}},
                                           VolleyCase{true, false, 0, 0, 0, 8, 8, {0, 1, 2, 3}},
                                           VolleyCase{true, true, 0, 0, 0, 8, 8, {0, 1, 2, 3}}));

// Types 2, 3 and 4 keep red, green and blue at 255. The vertical acceleration has the opposite
// sign to the starting speed, so a streak thrown up or down bends back. Speed and colours are
// random, hence the 50 spawns per type.
TEST_F(LightEffectsTest, ColouredStreaksKeepTheirOwnChannelFull) {
    struct Case {
        int type;
        int fullShift;
    };
    for (const Case c : {Case{2, 16}, Case{3, 8}, Case{4, 0}}) {
        for (int i = 0; i < 50; ++i) {
            effects.streaks[0].active = 0;
            spawnStreak(1300, 100, c.type);
            const Streak& streak = effects.streaks[0];
            EXPECT_EQ((streak.colour >> c.fullShift) & 0xFF, 255u);
            for (int shift : {0, 8, 16}) {
                if (shift != c.fullShift) {
                    EXPECT_LE((streak.colour >> shift) & 0xFF, 150u);
                }
            }
            EXPECT_LE(streak.vx, -20.0f);
            EXPECT_GE(streak.vx, -35.0f);
            EXPECT_EQ(std::abs(streak.vy), 15.0f);
            EXPECT_EQ(streak.ay, streak.vy > 0 ? -0.5f : 0.5f);
        }
    }
}

// --- sparks ---------------------------------------------------------------------

TEST_F(LightEffectsTest, BurstThrowsSixSparksAlongTheRunner) {
    // Expected positions are scaled to hundredths of a pixel: spark 0 has x (100 + 38) * 100 =
    // 13800 and a y from 26000 to 30000.
    sparkBurst(100, 200);
    const int offsets[6] = {38, 58, 68, 78, 98, 108};
    const int lowest[6] = {60, 60, 60, 65, 68, 75};
    const int spread[6] = {40, 50, 40, 35, 30, 15};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(effects.sparks[i].x, (100 + offsets[i]) * 100);
        EXPECT_GE(effects.sparks[i].y, (200 + lowest[i]) * 100);
        EXPECT_LE(effects.sparks[i].y, (200 + lowest[i] + spread[i]) * 100);
        EXPECT_EQ(effects.sparks[i].vx, -400);
        EXPECT_EQ(effects.sparks[i].alpha, 180);
    }
    EXPECT_EQ(effects.sparks[6].active, 0);
}

struct CellCase {
    bool dark;
    float red, green, blue;
    std::set<int> cells;
};

class SparkCellTest : public LightEffectsTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(SparkCellTest, CellShowsTheHeldGauges) {
    const CellCase& c = GetParam();
    scene.dark = c.dark;
    runner().red = c.red;
    runner().green = c.green;
    runner().blue = c.blue;
    std::set<int> seen;
    // So many spawns give each possible cell its chance to turn up, and comparing whole sets also
    // catches a cell that must not be chosen.
    for (int i = 0; i < 3000; ++i) {
        effects.sparks[0].active = 0;
        spawnSpark(0, 0);
        seen.insert(effects.sparks[0].srcX);
        EXPECT_EQ(effects.sparks[0].srcY, 0);
        EXPECT_LE(effects.sparks[0].vy, 410);
        EXPECT_GE(effects.sparks[0].vy, -410);
        EXPECT_LE(effects.sparks[0].ax, -50);
        EXPECT_GE(effects.sparks[0].ax, -70);
    }
    EXPECT_EQ(seen, c.cells);
}

// A held gauge adds its own cell but leaves cell 0 possible, even with all three held. In the dark
// the cell is 256 whatever the gauges hold.
INSTANTIATE_TEST_SUITE_P(Cases, SparkCellTest,
                         ::testing::Values(CellCase{false, 0, 0, 0, {0}}, CellCase{false, 5, 0, 0, {0, 64}},
                                           CellCase{false, 0, 5, 0, {0, 128}}, CellCase{false, 0, 0, 5, {0, 192}},
                                           CellCase{false, 5, 5, 5, {0, 64, 128, 192}}, CellCase{true, 5, 5, 5, {256}},
                                           CellCase{true, 0, 0, 0, {256}}));

TEST_F(LightEffectsTest, SparkDrawsOnlyTheGaugesItHasInItsColourChoice) {
    // Two draws for the motion, then one chance per held gauge, in red, green, blue order.
    runner().green = 10;
    gameRandom = RandomGenerator{5};
    spawnSpark(0, 0);
    // A second generator with the same seed repeats the expected draws, so these lines must keep
    // the order in which spawnSpark draws. Equal end states show that no draw was spent on the
    // empty red and blue gauges.
    RandomGenerator expected{5};
    const int vy = 410 - expected.upTo(820);
    const int ax = -50 - expected.upTo(20);
    const bool greenLucky = expected.upTo(2) == 1;
    EXPECT_EQ(effects.sparks[0].vy, vy);
    EXPECT_EQ(effects.sparks[0].ax, ax);
    EXPECT_EQ(effects.sparks[0].srcX, greenLucky ? 128 : 0);
    EXPECT_EQ(gameRandom.state, expected.state);
}

TEST_F(LightEffectsTest, SparksLive23To37FramesAndAreNeverDrawnBelowZero) {
    std::set<int> lifetimes;
    for (int i = 0; i < 300; ++i) {
        // A blank record clears what the last round left and frees slot 0 for the spawn.
        effects.sparks[0] = Spark{};
        spawnSpark(640, 300);
        int frames = 0;
        while (effects.sparks[0].active) {
            headless::clearLog();
            // The move comes before the draw, so a spark that fades out in moveSparks must not
            // reach SetBlend with a negative alpha on that same frame.
            moveSparks();
            drawSparks();
            for (const auto& blend : callsOf(headless::Call::SetBlend)) EXPECT_GE(blend.b, 0);
            ++frames;
        }
        lifetimes.insert(frames);
    }
    EXPECT_GE(*lifetimes.begin(), 23);
    EXPECT_LE(*lifetimes.rbegin(), 37);
    EXPECT_GT(lifetimes.size(), 3u);
}

TEST_F(LightEffectsTest, SparkDrawsItsCellAtItsPixelPosition) {
    particleImage = ImageId{7};
    // Hundredths are cut toward zero when drawn: 12399 lands at 123 and -150 at -1, where rounding
    // down would give -2.
    effects.sparks[3] = Spark{1, 12399, -150, 0, 0, 0, 90, 192, 0};
    drawSparks();
    const auto parts = callsOf(headless::Call::DrawImagePart);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].image, ImageId{7});
    EXPECT_EQ(parts[0].a, 123);
    EXPECT_EQ(parts[0].b, -1);
    EXPECT_EQ(parts[0].c, 192);
    EXPECT_EQ(parts[0].d, 0);
    const auto blends = callsOf(headless::Call::SetBlend);
    ASSERT_EQ(blends.size(), 2u);
    EXPECT_EQ(blends[0].b, 90);
    EXPECT_EQ(blends[1].a, BlendNone);
}

}  // namespace
