/*
 * Walks the block pool once, testing a narrow probe near the runner's middle for landing and then
 * a wider one for contacts in front. y grows downward, so a falling runner has a positive vy. A
 * landing clears airborne, which rules out side contacts with later blocks, so pool order matters.
 * Whether the block is an item, and whether the runner is sliding, lit or fallen, decides what a
 * contact does. runnerPhysics sets airborne again after its step, so a standing runner has to land
 * anew in each pass.
 */
#include "runner/collision.h"

#include "level/block.h"
#include "runner/block_contact.h"
#include "runner/runner.h"
#include "runner/runner_tuning.h"

namespace {

// 256/3 in single precision: the front probe's reach from the sprite's left edge.
constexpr float FrontProbeRight = 85.333336f;
constexpr float LandingProbeRight = 60.333336f;
constexpr float ProbeTop = 64.0f;
constexpr float LandingProbeLeft = 57.0f;
constexpr float FrontProbeLeft = 32.0f;
// 15 above the feet (128 - 113), which keeps a floor at foot height out of the front probe.
constexpr float FrontProbeBottom = 113.0f;

bool strictlyBetween(float value, float low, float high) { return low < value && value < high; }

float probeTop(const Runner& r) { return r.y + ProbeTop + r.duckDepth; }

Rect landingBox(const Block& b) {
    return {static_cast<float>(b.x), static_cast<float>(b.x + b.hitSize + b.hitExtraWidth),
            static_cast<float>(b.y + b.hitTop), static_cast<float>(b.y + b.hitSize + b.hitExtraHeight)};
}

// Ignores hitTop, so a block with a lowered landing surface still meets the front probe at its
// full height.
Rect frontBox(const Block& b) {
    Rect box = landingBox(b);
    box.top = static_cast<float>(b.y);
    return box;
}

Rect landingProbe(const Runner& r) {
    return {r.x + LandingProbeLeft, r.x + LandingProbeRight, probeTop(r), r.y + RunnerHeight};
}

Rect frontProbe(const Runner& r) {
    return {r.x + FrontProbeLeft, r.x + FrontProbeRight, probeTop(r), r.y + FrontProbeBottom};
}

// Returns true on the goal floor, which ends the run.
bool land(Runner& r, const Block& b) {
    if (b.kind == BlockKind::SlopeUp) r.slowed = 1;
    const bool goal = b.kind == BlockKind::GoalFloor;
    if (goal) {
        r.lightOn = 0;
        r.lightEmpty = 0;
    }
    r.jumpCount = 0;
    r.airborne = 0;
    if (r.diving) {
        // With the latch cleared, a down key still held can start a slide at the next controls
        // step.
        r.downLatch = 0;
        r.scrollSpeed = KickScroll;
    }
    r.diving = 0;
    r.vy = 0.0f;
    // Puts the feet exactly on the surface: a top at 500 gives y = 372. The next gravity step
    // moves them to 500.5, enough for the strict overlap test to find the block again.
    r.y = static_cast<float>(b.y + b.hitTop) - RunnerHeight;
    return goal;
}

enum class Pass { Continues, Ends };

// A side contact only counts while nothing has been landed on in this pass.
Pass sideContact(Runner& r, Block& b) {
    if (isItem(b)) {
        collectItem(r, b);
    } else if (r.sliding) {
        r.animTime = SlideLoopBack;
        return Pass::Ends;
    } else if (!r.lightOn && !r.fallen) {
        knockBackFromAbove(r, b);
    } else {
        litContact(r, b, ContactProbe::Landing);
    }
    return Pass::Continues;
}

Pass landingTest(Runner& r, Block& b, bool& reachedGoal) {
    if (!rectsOverlap(landingBox(b), landingProbe(r))) return Pass::Continues;
    const float by = static_cast<float>(b.y);
    if (strictlyBetween(by, probeTop(r), r.y + RunnerHeight) && r.vy >= 0.0f) {
        // An item is never landed on; it is left to the front test.
        if (!isItem(b) && land(r, b)) reachedGoal = true;
        return Pass::Continues;
    }
    if (by < probeTop(r) && b.frontContact && r.airborne) return sideContact(r, b);
    return Pass::Continues;
}

// During a slide the runner is held, never breaks anything.
void frontTest(Runner& r, Block& b) {
    if (!rectsOverlap(frontBox(b), frontProbe(r)) || !b.frontContact) return;
    if (!strictlyBetween(static_cast<float>(b.x), r.x + FrontProbeLeft, r.x + FrontProbeRight)) return;
    if (isItem(b)) {
        collectItem(r, b);
    } else if (r.sliding) {
        if (r.lightOn) r.pendingScroll = KnockBackScroll;
        // 84 lies just inside the probe's reach of 85.33, so a held runner keeps touching the
        // block and is held again next pass.
        r.x = static_cast<float>(b.x) - HeldBehind;
    } else if (!r.lightOn && !r.fallen) {
        r.x = static_cast<float>(b.x) - HeldBehind;
    } else {
        litContact(r, b, ContactProbe::Front);
    }
}

}  // namespace

// Touching edges do not overlap. When both tops are equal, the test passes only if the block
// reaches lower than the probe.
bool rectsOverlap(const Rect& a, const Rect& b) {
    const bool horizontal = strictlyBetween(b.left, a.left, a.right) || strictlyBetween(b.right, a.left, a.right) ||
                            strictlyBetween(a.left, b.left, b.right) || strictlyBetween(a.right, b.left, b.right);
    const bool vertical = strictlyBetween(a.top, b.top, b.bottom) || strictlyBetween(b.top, a.top, a.bottom) ||
                          strictlyBetween(b.bottom, a.top, a.bottom);
    return horizontal && vertical;
}

bool collideRunner(Runner& r, std::span<Block> pool) {
    bool reachedGoal = false;
    for (Block& b : pool) {
        if (!b.active || !b.collidable) continue;
        if (landingTest(r, b, reachedGoal) == Pass::Ends) break;
        // The landing test may have collected or broken this block, so active is read again.
        if (!b.active) continue;
        frontTest(r, b);
    }
    return reachedGoal;
}
