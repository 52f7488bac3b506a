// The one long pause of the game: the frame at the peak of the credits fade, in which
// all 35 catalogue files are loaded. Run it from the build directory, whose data/ holds
// the generated files; the "files" counter says how many of them were found.
#include <benchmark/benchmark.h>

#include "frontend/title.h"
#include "game/input.h"
#include "game/scene.h"
#include "platform/headless.h"
#include "shared/assets.h"

namespace {

constexpr int FramesBeforePeak = 50;

void startTitleAfresh() {
    headless::reset();
    headless::setDrawingEnabled(true);
    for (const AssetEntry& entry : assetCatalogue) forgetHandle(entry);
    titleReset();
    title.creditsDone = false;
    loadCreditImage();
    for (int frame = 0; frame < FramesBeforePeak; ++frame) titleFrame(readFrameInput());
}

int filesLoaded() {
    int found = 0;
    for (const AssetEntry& entry : assetCatalogue) found += isLoaded(entry) ? 1 : 0;
    return found;
}

void BM_CreditsPeakFrameLoadsTheCatalogue(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        startTitleAfresh();
        state.ResumeTiming();
        titleFrame(readFrameInput());
    }
    state.counters["files"] = filesLoaded();
}
BENCHMARK(BM_CreditsPeakFrameLoadsTheCatalogue)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
