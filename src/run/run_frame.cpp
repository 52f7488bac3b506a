#include "run/run_frame.h"
#include "level/level_state.h"

#include "level/block.h"
#include "level/chunk.h"
#include "level/map_grid.h"
#include "run/background.h"
#include "run/hud.h"
#include "run/light_effects.h"
#include "run/run_end.h"
#include "run/run_hooks.h"
#include "run/run_music.h"
#include "run/run_state.h"
#include "runner/collision.h"
#include "runner/runner.h"

namespace {

BlockDrive blockDrive(const Runner& r) {
    return {static_cast<int>(r.scrollSpeed), r.lightOn != 0, static_cast<int>(r.x)};
}

// Walls, lifts, rams and items cover the ground and scenery whatever their slots.
void drawBlockLayer(int layer) {
    for (int i = 0; i < BlockCount; ++i) {
        if (level.blocks[i].drawLayer == layer) drawBlock(i);
    }
}

// Before GO and after the end the runner still falls and animates, but takes no keys.
void stepRunner(Runner& r, const FrameInput& input) {
    RunnerCourse course{run.distance, run.ended, run.failed, input.millis};
    const SparkThrow thrown = updateRunner(r, course, run.goStarted && !run.ended, input.pad);
    run.distance = course.distance;
    run.ended = course.ended;
    run.failed = course.failed;
    if (thrown.thrown) sparkBurst(thrown.x, thrown.y);
}

}  // namespace

// The order is also the drawing order, from the backdrop to the intro banner.
void runFrame(const FrameInput& input) {
    updateRunMusic(input);
    updateBackground();
    spawnMapCells();
    spawnStreakVolley();
    moveStreaks();
    drawStreakTrails();
    if (generateChunk(run.distance)) {
        showChunkHint(level.chunk);
        if (runHooks().chunkWritten != nullptr) runHooks().chunkWritten();
    }
    applyPendingScroll(runner);
    moveBlocks(blockDrive(runner));
    if (collideRunner(runner, level.blocks)) run.ended = true;
    drawBlockLayer(0);
    drawBlockLayer(1);
    if (runHooks().drawBehindRunner != nullptr) runHooks().drawBehindRunner();
    if (!run.failed) stepRunner(runner, input);
    // Sparks are drawn where this frame moved them, behind the runner so its
    // silhouette stays readable in its own light.
    moveSparks();
    drawSparks();
    if (!run.failed) drawRunner(runner);
    hudFrame(input);
    if (runHooks().drawOverHud != nullptr) runHooks().drawOverHud();
    if (run.ended) runEndFrame(input);
    if (!run.introDone) runIntro(input);
}
