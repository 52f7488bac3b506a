// The busiest frames of a run's look: a long lit run with every gauge held,
// sparks and streak volleys at their peak, and a trail pool filled to the brim.
#include <benchmark/benchmark.h>

#include "game/input.h"
#include "game/scene.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "run/background.h"
#include "run/hud.h"
#include "run/light_effects.h"
#include "run/run_music.h"
#include "run/run_state.h"
#include "runner/runner.h"

namespace {

void startLitRun(bool dark) {
    headless::reset();
    runner = Runner{};
    runner.x = 200.0f;
    runner.y = 400.0f;
    runner.scrollSpeed = -25.0f;
    runner.lightOn = 1;
    runner.light = 600.0f;
    runner.red = runner.green = runner.blue = 150.0f;
    scene.dark = dark;
    scene.current = scene.next = Scene::Mugen;
    for (Spark& spark : effects.sparks) spark = Spark{};
    for (Streak& streak : effects.streaks) streak = Streak{};
    for (StreakTrail& trail : effects.streakTrails) trail = StreakTrail{};
    const int panelX[BackgroundPanelCount] = {0, 640, 1280, 1920};
    for (int i = 0; i < BackgroundPanelCount; ++i) background.panels[i] = BackgroundPanel{panelX[i], 0};
    hint.upperFrame = 5;
    hint.lowerFrame = 2;
}

// The look-and-sound steps of one run frame, in their order.
void lookFrame() {
    updateRunMusic(readFrameInput());
    updateBackground();
    spawnStreakVolley();
    moveStreaks();
    drawStreakTrails();
    sparkBurst(static_cast<int>(runner.x), static_cast<int>(runner.y));
    moveSparks();
    drawSparks();
    hudFrame({});
    run.distance -= runner.scrollSpeed;
}

int activeTrails() {
    int count = 0;
    for (const StreakTrail& trail : effects.streakTrails) count += trail.active;
    return count;
}

void BM_LongLitRunFrame(benchmark::State& state) {
    startLitRun(state.range(0) != 0);
    for (int frame = 0; frame < 3000; ++frame) {
        lookFrame();
        headless::clearLog();
    }
    for (auto _ : state) {
        lookFrame();
        headless::clearLog();
    }
    state.counters["trails"] = activeTrails();
}
BENCHMARK(BM_LongLitRunFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// More than any run can hold: every trail slot alive at staggered alphas, so
// each frame draws tens of thousands of segments and every new one searches.
void BM_TrailPoolFullFrame(benchmark::State& state) {
    startLitRun(true);
    headless::setLogging(state.range(0) != 0);
    for (int frame = 0; frame < 300; ++frame) {
        lookFrame();
        headless::clearLog();
    }
    int i = 0;
    for (StreakTrail& trail : effects.streakTrails) {
        // segments as long as a lit streak's step, spread over the screen
        const int x = (i * 37) % 1280;
        const int y = (i * 13) % 720;
        trail = StreakTrail{1, x, x + 40 + i % 80, y, y + i % 15, 11 + i % 189, makeColor(255, i % 150, 255)};
        ++i;
    }
    for (auto _ : state) {
        state.PauseTiming();
        for (StreakTrail& trail : effects.streakTrails) {
            if (!trail.active) trail = StreakTrail{1, 100, 160, 200, 210, 200, makeColor(255, 255, 255)};
        }
        forgetTrailReach();
        state.ResumeTiming();
        lookFrame();
        headless::clearLog();
    }
    state.counters["trails"] = activeTrails();
}
// Argument 1: the headless log records every call, as the tests see it; 0: it
// does not, as in the window.
BENCHMARK(BM_TrailPoolFullFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void fillTrailPool() {
    int i = 0;
    for (StreakTrail& trail : effects.streakTrails) {
        const int x = (i * 37) % 1280;
        const int y = (i * 13) % 720;
        trail = StreakTrail{1, x, x + 40 + i % 80, y, y + i % 15, 11 + i % 189, makeColor(255, i % 150, 255)};
        ++i;
    }
    forgetTrailReach();
}

// The worst frame a Dark run can make: every trail, spark and streak slot
// alive at once, sparks spread over the screen and streaks crossing it.
void BM_FullPoolsFrame(benchmark::State& state) {
    startLitRun(true);
    headless::setLogging(state.range(0) != 0);
    for (int frame = 0; frame < 300; ++frame) {
        lookFrame();
        headless::clearLog();
    }
    for (auto _ : state) {
        state.PauseTiming();
        fillTrailPool();
        int i = 0;
        for (Spark& spark : effects.sparks) {
            spark = Spark{1, (i * 97) % 1280 * 100, (i * 61) % 720 * 100, -400, 410 - (i * 7) % 820, -60, 180, 256, 0};
            ++i;
        }
        i = 0;
        for (Streak& streak : effects.streaks) {
            const int x = (i * 53) % 1400, y = (i * 29) % 720;
            streak = Streak{1,
                            x,
                            y,
                            x,
                            y,
                            -20.0f - static_cast<float>(i % 15),
                            (i % 2 == 0) ? 15.0f : -15.0f,
                            -0.1f,
                            (i % 2 == 0) ? -0.5f : 0.5f,
                            makeColor(i % 150, 255, 255)};
            ++i;
        }
        state.ResumeTiming();
        lookFrame();
        headless::clearLog();
    }
    state.counters["trails"] = activeTrails();
}
BENCHMARK(BM_FullPoolsFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
