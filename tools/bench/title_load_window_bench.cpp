// The frame at the peak of the credits fade on the window platform, with its real
// image decoding and music streams. Run it from the build directory; without a display,
// set SDL_VIDEODRIVER=dummy (and SDL_AUDIODRIVER=dummy without a sound device).
#include <benchmark/benchmark.h>

#include "app/scene.h"
#include "frontend/assets.h"
#include "frontend/title.h"
#include "platform/platform.h"

namespace {

constexpr int FramesBeforePeak = 50;

void runTitleUpToThePeak() {
    titleReset();
    creditsDone = false;
    for (int frame = 0; frame < FramesBeforePeak; ++frame) titleFrame();
}

void BM_CreditsPeakFrameOnTheWindowPlatform(benchmark::State& state) {
    setWindowed(1);
    setGraphicsMode(1280, 720, 16, 60);
    if (startPlatform() != 0) {
        state.SkipWithError("the window platform could not start");
        return;
    }
    setDrawTarget(BackBuffer);
    loadCreditImage();
    for (auto _ : state) {
        state.PauseTiming();
        runTitleUpToThePeak();
        state.ResumeTiming();
        titleFrame();
    }
    int found = 0;
    for (const AssetEntry& entry : assetCatalogue) found += *entry.handle != -1;
    state.counters["files"] = found;
    stopPlatform();
}
BENCHMARK(BM_CreditsPeakFrameOnTheWindowPlatform)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
