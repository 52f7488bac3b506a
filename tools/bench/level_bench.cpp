// How long the level's share of a run frame takes: the grid scan, a chunk
// written and spawned, and 600 blocks moved and drawn in two passes.
#include <benchmark/benchmark.h>

#include <cstring>

#include "game/scene.h"
#include "level/block.h"
#include "level/chunk.h"
#include "level/level_state.h"
#include "level/map_grid.h"
#include "platform/headless.h"
#include "run/run_state.h"
#include "runner/runner.h"
#include "shared/random.h"

namespace {

// Times separate parts of the level's frame work on the game's own global state. Each benchmark
// first calls resetLevel, which empties the block pool, restores the start template and puts the
// run and runner at fixed values, so none depends on what ran before. Preparation stays outside
// the timed loop or between PauseTiming and ResumeTiming.
void resetLevel() {
    std::memset(level.blocks, 0, sizeof(level.blocks));
    copyStartTemplate();
    level.chunk = ChunkSlot{};
    level.chunkCount = 0;
    run.distance = 0.0f;
    scene.next = Scene::Mugen;
    runner = Runner{};
    runner.x = 150.0f;
    runner.lightOn = 1;
}

void drawBlocks() {
    for (int layer = 0; layer < 2; ++layer) {
        for (int i = 0; i < BlockCount; ++i) {
            if (level.blocks[i].drawLayer == layer) drawBlock(i);
        }
    }
}

void BM_GridScanWithNothingPending(benchmark::State& state) {
    resetLevel();
    // The first scan takes care of the start template's cells, so the timed scans meet none still
    // waiting.
    spawnMapCells();
    for (auto _ : state) spawnMapCells();
}
BENCHMARK(BM_GridScanWithNothingPending);

void BM_ChunkWrittenAndSpawned(benchmark::State& state) {
    gameRandom = RandomGenerator{7};
    for (auto _ : state) {
        state.PauseTiming();
        resetLevel();
        spawnMapCells();
        // Empties the pool again after the template's blocks have spawned, so the timed part
        // starts with every slot free.
        std::memset(level.blocks, 0, sizeof(level.blocks));
        run.distance = 3400.0f;
        state.ResumeTiming();
        generateChunk(run.distance);
        spawnMapCells();
    }
}
BENCHMARK(BM_ChunkWrittenAndSpawned);

void BM_FullPoolMoved(benchmark::State& state) {
    resetLevel();
    for (Block& b : level.blocks) b.active = 0;
    for (int i = 0; i < BlockCount; ++i)
        spawnBlock(i % 2 == 0 ? BlockKind::Ground : BlockKind::LiftUp, 32 * (i % 40), 400);
    // With no scroll speed the runner's pace does not carry the blocks along from one iteration to
    // the next.
    runner.scrollSpeed = 0.0f;
    for (auto _ : state) moveBlocks({0, false, 0});
}
BENCHMARK(BM_FullPoolMoved);

void BM_FullPoolDrawn(benchmark::State& state) {
    resetLevel();
    headless::setDrawingEnabled(false);
    for (int i = 0; i < BlockCount; ++i)
        spawnBlock(i % 3 == 0 ? BlockKind::WallRed : BlockKind::Ground, 32 * (i % 40), 400);
    for (auto _ : state) {
        drawBlocks();
        state.PauseTiming();
        // The log is emptied after every pass, untimed, so entries cannot pile up over the
        // iterations.
        headless::clearLog();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FullPoolDrawn);

}  // namespace

BENCHMARK_MAIN();
