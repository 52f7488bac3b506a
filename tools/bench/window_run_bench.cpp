// The real window and the real frame loop through a long, busy MUGEN run: a
// virtual game controller holds the light button all the way and every gauge
// is kept full, so sparks, streaks and trails never rest. It reports the frame
// rate the window keeps, how late frames come, the CPU time per frame and the
// resident memory during the run. With --full-pools every spark, streak and
// trail slot is kept alive, the most a frame can ever draw. Run it from the
// build directory, on a display (tools/bench/window_run_bench.sh starts a
// virtual one).
//   prismdash-window-run-bench [--frames N] [--warmup N] [--dark] [--full-pools]
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "frontend/title.h"
#include "game/scene.h"
#include "platform/common/text_cache.h"
#include "platform/platform.h"
#include "run/light_effects.h"
#include "run/run_state.h"
#include "runner/runner.h"
#include "shared/assets.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    int frames = 1800;
    int warmUp = 600;
    bool dark = false;
    bool fullPools = false;
};

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--frames" && i + 1 < argc) options.frames = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--warmup" && i + 1 < argc) options.warmUp = std::max(0, std::atoi(argv[++i]));
        else if (arg == "--dark") options.dark = true;
        else if (arg == "--full-pools") options.fullPools = true;
    }
    return options;
}

double processCpuMillis() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

// VmRSS or VmHWM of this process, in MB.
double memoryMegabytes(const char* field) {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return 0;
    char line[256];
    double kilobytes = 0;
    const std::size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, field, length) == 0) kilobytes = std::atof(line + length + 1);
    }
    std::fclose(status);
    return kilobytes / 1024.0;
}

// A pad the game sees as any other: plugged in while the game runs, light button down.
SDL_Joystick* plugInPadHoldingLight() {
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index < 0) return nullptr;
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    if (pad != nullptr) SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_X, SDL_PRESSED);
    return pad;
}

void keepEveryGaugeFull() {
    runner.light = 600.0f;
    runner.red = runner.green = runner.blue = 150.0f;
}

// Every free slot of the effect pools taken, spread over the screen as the
// effects of a run are: trails as long as a lit streak's step.
void fillEveryPool() {
    int i = 0;
    for (StreakTrail& trail : effects.streakTrails) {
        if (!trail.active) {
            const int x = (i * 37) % 1280, y = (i * 13) % 720;
            trail = StreakTrail{1, x, x + 40 + i % 80, y, y + i % 15, 11 + i % 189, 0xFF00FFu | (i % 150) << 8};
        }
        ++i;
    }
    for (Streak& streak : effects.streaks) {
        if (!streak.active)
            streak = Streak{1, 1300 + i % 300, i % 720, 1300, i % 720, -20.0f, 0.0f, -0.1f, 0.0f, 0xFFFFFFu};
        ++i;
    }
    for (Spark& spark : effects.sparks) {
        if (!spark.active) spark = Spark{1, (i * 7 % 1280) * 100, (i * 11 % 720) * 100, -400, 0, -50, 180, 0, 0};
        ++i;
    }
    forgetTrailReach();
}

double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const std::size_t at = std::min(values.size() - 1, static_cast<std::size_t>(fraction * values.size()));
    return values[at];
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    // save.ini stays where it is: the bench never calls shutDown.
    if (startUp(1) != StartRunning) {
        std::fprintf(stderr, "the window platform could not start\n");
        return 1;
    }
    SDL_Joystick* pad = plugInPadHoldingLight();
    loadAllAssets();
    title.creditsDone = true;
    scene.dark = options.dark;
    scene.next = Scene::Mugen;

    for (int frame = 0; frame < options.warmUp; ++frame) {
        if (!runOneFrame()) break;
        keepEveryGaugeFull();
    }
    std::vector<double> intervals;
    intervals.reserve(static_cast<std::size_t>(options.frames));
    const long rasterisedBefore = textRasterisations();
    double worstFrameCpu = 0;
    const double cpuStart = processCpuMillis();
    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    for (int frame = 0; frame < options.frames; ++frame) {
        if (options.fullPools) fillEveryPool();
        const double frameCpuStart = processCpuMillis();
        if (!runOneFrame()) break;
        worstFrameCpu = std::max(worstFrameCpu, processCpuMillis() - frameCpuStart);
        keepEveryGaugeFull();
        const Clock::time_point now = Clock::now();
        intervals.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    }
    const double seconds = std::chrono::duration<double>(last - start).count();
    const double cpu = processCpuMillis() - cpuStart;
    if (intervals.empty()) {
        std::fprintf(stderr, "the game stopped before the first measured frame\n");
        return 1;
    }
    const auto late = std::count_if(intervals.begin(), intervals.end(), [](double ms) { return ms > 25.0; });
    std::printf("frames %zu in %.2f s: %.2f fps\n", intervals.size(), seconds, intervals.size() / seconds);
    std::printf("frame interval ms: median %.2f, 99%% %.2f, max %.2f; %ld frames over 25 ms\n",
                percentile(intervals, 0.5), percentile(intervals, 0.99), percentile(intervals, 1.0),
                static_cast<long>(late));
    std::printf("cpu per frame %.2f ms (%.0f %% of one core), worst frame %.2f ms\n", cpu / intervals.size(),
                100.0 * cpu / (seconds * 1000), worstFrameCpu);
    std::printf("text pictures made %ld, text cache %.2f MB\n", textRasterisations() - rasterisedBefore,
                textCacheBytes() / 1048576.0);
    std::printf("resident %.1f MB now, %.1f MB at most\n", memoryMegabytes("VmRSS:"), memoryMegabytes("VmHWM:"));
    std::printf("run: %.0f m, ended %s, pad %s\n", run.distance / 100, run.ended ? "yes" : "no",
                pad ? "held light" : "missing");
    if (pad != nullptr) SDL_JoystickClose(pad);
    stopPlatform();
    return 0;
}
