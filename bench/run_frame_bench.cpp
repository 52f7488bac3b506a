// The busiest whole run frame we can make: a long MUGEN run with the light
// held all the way, every gauge full, so that sparks fly every frame and a
// streak volley comes every 16 frames. Logic and drawing on the headless
// platform, through the same frame loop the game runs. Images come from
// data/ when it is there, and otherwise from stand-ins of the same sizes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "frontend/title.h"
#include "game/scene.h"
#include "platform/common/png_codec.h"
#include "platform/headless.h"
#include "platform/key_codes.h"
#include "run/light_effects.h"
#include "run/run_state.h"
#include "runner/runner.h"
#include "shared/assets.h"

namespace {

constexpr int WarmUpFrames = 3600;

struct StandIn {
    const char* path;
    int width, height;
    bool opaque;
};

// Sheets are striped: half of each row is see-through, the rest solid, as sprites are.
const StandIn standIns[] = {
    {"data/image/back_town_d.png", 640, 720, true}, {"data/image/back_town.png", 640, 720, false},
    {"data/image/player.png", 1024, 1024, false},   {"data/image/Particle_Small.png", 320, 64, false},
    {"data/image/map.png", 1024, 1024, false},      {"data/image/map_d.png", 1024, 1024, false},
    {"data/image/hint.png", 1280, 512, false},
};

void writeStandIns() {
    std::filesystem::create_directories("data/image");
    for (const StandIn& image : standIns) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(image.width) * image.height);
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const std::uint32_t alpha = image.opaque ? 0xFFu : ((x / 16) % 2 == 0 ? 0xFFu : 0u);
                pixels[static_cast<std::size_t>(y) * image.width + x] = (alpha << 24) | 0x406080u;
            }
        }
        encodePngFile(image.path, pixels.data(), image.width, image.height);
    }
}

// Runs from a scratch directory so that save.ini and stand-ins stay out of the way.
class ScratchDirectory {
public:
    ScratchDirectory() : previous_(std::filesystem::current_path()) {
        const bool haveData = std::filesystem::exists("data/image/back_town.png");
        std::string pattern = (std::filesystem::temp_directory_path() / "prismdash-bench-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
        if (haveData) std::filesystem::create_directory_symlink(previous_ / "data", path_ / "data");
        std::filesystem::current_path(path_);
        if (!haveData) writeStandIns();
    }
    ~ScratchDirectory() {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

int frameMillis = 0;

void playFrame() {
    frameMillis += 16;
    headless::setMillis(frameMillis);
    headless::clearLog();
    // Endless light: the run never ends and the effects never rest.
    runner.light = 600.0f;
    runOneFrame();
}

void startLitMugenRun(bool drawing) {
    headless::reset();
    headless::setDrawingEnabled(drawing);
    frameMillis = 0;
    startUp(1);
    loadAllAssets();
    title.creditsDone = true;
    scene.next = Scene::Mugen;
    headless::setKey(DikZ, true);
    for (int frame = 0; frame < WarmUpFrames; ++frame) playFrame();
    runner.red = runner.green = runner.blue = 150.0f;
}

template <typename Pool>
int activeCount(const Pool& pool) {
    int count = 0;
    for (const auto& record : pool) count += record.active != 0 ? 1 : 0;
    return count;
}

// Argument 0: Dark; argument 1: the pixels drawn, as the window does, or not, as
// the leaderboard server plays a run to verify it.
void BM_LitMugenRunFrame(benchmark::State& state) {
    ScratchDirectory scratch;
    scene.dark = state.range(0) != 0;
    startLitMugenRun(state.range(1) != 0);
    int busiestTrails = 0;
    for (auto _ : state) {
        playFrame();
        state.PauseTiming();
        runner.red = runner.green = runner.blue = 150.0f;
        busiestTrails = std::max(busiestTrails, activeCount(effects.streakTrails));
        state.ResumeTiming();
    }
    state.counters["metres"] = run.distance / 100;
    state.counters["sparks"] = activeCount(effects.sparks);
    state.counters["streaks"] = activeCount(effects.streaks);
    state.counters["trailsMax"] = busiestTrails;
    state.counters["ended"] = run.ended ? 1 : 0;
    shutDown();
    scene.dark = false;
}
BENCHMARK(BM_LitMugenRunFrame)
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->ArgNames({"dark", "drawn"})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000);

}  // namespace
