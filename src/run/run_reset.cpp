#include "level/block.h"
#include "level/chunk.h"
#include "level/map_grid.h"
#include "run/background.h"
#include "run/light_effects.h"
#include "run/run_state.h"
#include "runner/runner.h"

namespace {

// Sliding and the jump poses outlive a run on purpose: a run that ended
// mid-slide starts the next one still sliding until the pose runs out.
void resetRunner() {
    createRunner();
    Runner& r = *runnerPtr;
    const Runner previous = r;
    r = Runner{};
    r.x = 150.0f;
    r.y = 220.0f;
    r.slowed = previous.slowed;
    r.sliding = previous.sliding;
    r.firstJumpPose = previous.firstJumpPose;
    r.secondJumpPose = previous.secondJumpPose;
}

// Only the active flags: a slot is fully rewritten when it is taken again.
void freePools() {
    for (Spark& spark : sparks) spark.active = 0;
    for (Block& block : blocks) block.active = 0;
    for (Streak& streak : streaks) streak.active = 0;
    for (StreakTrail& trail : streakTrails) trail.active = 0;
}

void resetChunkSlot() {
    chunkSlot.mark = 0.0f;
    chunkSlot.row = 0;
}

void resetBackgroundPanels() {
    for (int i = 0; i < BackgroundPanelCount; ++i) {
        backgroundPanels[i].x = 640 * i;
        backgroundPanels[i].lightAlpha = 0;
    }
}

void resetRunState() {
    distance = 0.0f;
    clockMinutes = 0;
    clockSeconds = 0;
    clockCentis = 0;
    bannerWidth = 0;
    bannerAlpha = 0;
    readyHoldFrames = 0;
    chunkCount = 0;
    lightTrackVolume = 0;
    runEnded = false;
    goStarted = false;
    introDone = false;
    runFailed = false;
}

}  // namespace

void runReset() {
    resetRunner();
    copyStartTemplate();
    freePools();
    resetChunkSlot();
    resetBackgroundPanels();
    resetRunState();
}
