// The web build's frame cost: the page's own frame loop through a long, busy
// MUGEN run with the light held all the way and every gauge kept full, as
// tools/bench/window_run_bench.cpp does in a desktop window. Each game frame
// is timed on the page's one thread (logic, drawing and handing the picture to
// the canvas), which is the CPU time the frame costs the page. The page
// (bench.html) prints the figures; web/bench_page.py reads them in headless
// Chromium and sets the desktop figure beside them.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/app.h"
#include "frontend/title.h"
#include "game/scene.h"
#include "platform/key_codes.h"
#include "platform/platform.h"
#include "run/run_state.h"
#include "runner/runner.h"
#include "shared/assets.h"

namespace {

constexpr int WarmUpFrames = 600;
constexpr int MeasuredFrames = 1800;
constexpr int FramesPerCall = 4;  // the page is not paced: frames follow each other as fast as they go

struct Bench {
    int frame = 0;
    std::vector<double> costs;
};

Bench bench;

void keepEveryGaugeFull() {
    runner.light = 600.0f;
    runner.red = runner.green = runner.blue = 150.0f;
}

double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const std::size_t at = std::min(values.size() - 1, static_cast<std::size_t>(fraction * values.size()));
    return values[at];
}

void report() {
    double total = 0;
    for (double cost : bench.costs) total += cost;
    std::printf("web frames %zu: cpu per frame %.2f ms, median %.2f, 99%% %.2f, worst %.2f\n", bench.costs.size(),
                total / static_cast<double>(bench.costs.size()), percentile(bench.costs, 0.5),
                percentile(bench.costs, 0.99), percentile(bench.costs, 1.0));
    std::printf("run: %.0f m, ended %s\n", run.distance / 100, run.ended ? "yes" : "no");
    EM_ASM(Module.benchDone = true;);
}

// The light key held in every frame, through the same door a replay uses.
bool playFrame() {
    std::uint8_t keys[256] = {};
    keys[DikZ] = 1;
    feedRecordedFrame(keys, 0, 0, bench.frame * 1000 / 60);
    ++bench.frame;
    const bool going = runOneFrame();
    keepEveryGaugeFull();
    return going;
}

void step() {
    for (int i = 0; i < FramesPerCall; ++i) {
        const bool measured = bench.frame >= WarmUpFrames;
        const double start = emscripten_get_now();
        const bool going = playFrame();
        if (measured) bench.costs.push_back(emscripten_get_now() - start);
        if (!going || static_cast<int>(bench.costs.size()) >= MeasuredFrames) {
            emscripten_cancel_main_loop();
            report();
            return;
        }
    }
}

}  // namespace

int main() {
    if (startUp(1) != StartRunning) {
        std::fprintf(stderr, "the page's platform could not start\n");
        return 1;
    }
    loadAllAssets();
    title.creditsDone = true;
    scene.next = Scene::Mugen;
    bench.costs.reserve(MeasuredFrames);
    emscripten_set_main_loop(step, 0, false);
    return 0;
}
