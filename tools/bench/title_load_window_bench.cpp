// The frame at the peak of the credits fade on the window platform, with its real
// image decoding and music streams. Run it from the build directory; without a display,
// set SDL_VIDEODRIVER=dummy (and SDL_AUDIODRIVER=dummy without a sound device).
// The platform starts afresh for every load, as the game loads once per process.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "frontend/title.h"
#include "game/input.h"
#include "game/scene.h"
#include "platform/platform.h"
#include "platform/screen.h"
#include "shared/assets.h"

namespace {

constexpr int FramesBeforePeak = 50;

bool startTitleAfresh() {
    setWindowed(1);
    setGraphicsMode(ScreenWidth, ScreenHeight);
    if (startPlatform() != 0) return false;
    setDrawTarget(BackBuffer);
    for (const AssetEntry& entry : assetCatalogue) forgetHandle(entry);
    titleReset();
    title.creditsDone = false;
    loadCreditImage();
    for (int frame = 0; frame < FramesBeforePeak; ++frame) titleFrame(readFrameInput());
    return true;
}

// Pictures may still be decoding when the load frame ends; drawing nothing of
// each waits until it is ready, so the time counts all of it.
void waitForEveryPicture() {
    for (const AssetEntry& entry : assetCatalogue) {
        if (entry.image != nullptr) drawImagePart(0, 0, 0, 0, 0, 0, *entry.image, Keyed::Yes, Flip::No);
    }
}

int filesLoaded() {
    int found = 0;
    for (const AssetEntry& entry : assetCatalogue) found += isLoaded(entry) ? 1 : 0;
    return found;
}

void BM_CreditsPeakFrameOnTheWindowPlatform(benchmark::State& state) {
    int fewestFiles = AssetCount;
    for (auto _ : state) {
        state.PauseTiming();
        if (!startTitleAfresh()) {
            state.SkipWithError("the window platform could not start");
            return;
        }
        state.ResumeTiming();
        titleFrame(readFrameInput());
        waitForEveryPicture();
        state.PauseTiming();
        fewestFiles = std::min(fewestFiles, filesLoaded());
        stopPlatform();
        state.ResumeTiming();
    }
    state.counters["files"] = fewestFiles;
}
BENCHMARK(BM_CreditsPeakFrameOnTheWindowPlatform)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace

BENCHMARK_MAIN();
