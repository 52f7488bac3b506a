#include "run/run_frame.h"

#include "level/block.h"
#include "level/chunk.h"
#include "level/map_grid.h"
#include "run/background.h"
#include "run/hud.h"
#include "run/light_effects.h"
#include "run/run_end.h"
#include "run/run_state.h"
#include "runner/collision.h"
#include "runner/runner.h"

namespace {

// A knock-back's imposed speed takes over before the blocks move.
void applyPendingScroll() {
    Runner& r = *runnerPtr;
    if (r.pendingScroll == 0.0f) return;
    r.scrollSpeed = r.pendingScroll;
    r.pendingScroll = 0.0f;
}

BlockDrive blockDrive(const Runner& r) { return {static_cast<int>(r.scrollSpeed), r.lightOn != 0, static_cast<int>(r.x)}; }

// Walls, lifts, rams and items cover the ground and scenery whatever their slots.
void drawBlockLayer(int layer) {
    for (int i = 0; i < BlockCount; ++i) {
        if (blocks[i].drawLayer == layer) drawBlock(i);
    }
}

// Before GO and after the end the runner still falls and animates, but takes no keys.
void stepRunner(Runner& r) {
    RunnerCourse course{distance, runEnded, runFailed};
    const SparkThrow sparks = updateRunner(r, course, goStarted && !runEnded);
    distance = course.distance;
    runEnded = course.ended;
    runFailed = course.failed;
    if (sparks.thrown) sparkBurst(sparks.x, sparks.y);
}

}  // namespace

// The order is also the drawing order, from the backdrop to the intro banner.
void runFrame() {
    updateRunMusic();
    updateBackground();
    spawnMapCells();
    spawnStreakVolley();
    moveStreaks();
    drawStreakTrails();
    if (generateChunk(distance)) showChunkHint(chunkSlot);
    applyPendingScroll();
    moveBlocks(blockDrive(*runnerPtr));
    if (collideRunner(*runnerPtr, blocks)) runEnded = true;
    drawBlockLayer(0);
    drawBlockLayer(1);
    drawSparks();
    if (!runFailed) stepRunner(*runnerPtr);
    moveSparks();
    hudFrame();
    if (runEnded) runEndFrame();
    if (!introDone) runIntro();
}
