#include <cstdint>

#include "level/level_state.h"
#include "run/background.h"
#include "run/light_effects.h"
#include "run/run_end.h"
#include "run/run_state.h"
#include "runner/runner.h"

namespace {

// Sliding and the jump poses outlive a run on purpose: a run that ended
// mid-slide starts the next one still sliding until the pose runs out.
void resetRunner() {
    Runner& r = runner;
    const Runner previous = r;
    r = Runner{};
    r.x = 150.0f;
    r.y = 220.0f;
    r.slowed = previous.slowed;
    r.sliding = previous.sliding;
    r.firstJumpPose = previous.firstJumpPose;
    r.secondJumpPose = previous.secondJumpPose;
}

// The streak timer runs on across runs.
void resetEffects() {
    const int streakTimer = effects.streakTimer;
    effects = EffectPools{};
    effects.streakTimer = streakTimer;
}

// The chunk's variant and pattern carry over: the first chunk of a run may draw neither.
void resetLevel() {
    const std::int32_t variant = level.chunk.variant;
    const int pattern = level.currentPattern;
    level = LevelState{};
    level.chunk.variant = variant;
    level.currentPattern = pattern;
    copyStartTemplate();
}

void resetBackgroundPanels() {
    background = BackgroundState{};
    for (int i = 0; i < BackgroundPanelCount; ++i) background.panels[i].x = 640 * i;
}

// The clock's start and reading stand until GO and the first HUD frame.
void resetRunState() {
    const RunState previous = run;
    run = RunState{};
    run.clockStartMillis = previous.clockStartMillis;
    run.elapsedCentis = previous.elapsedCentis;
    clockFace = ClockFace{};
    runResult() = RunResult{};
}

}  // namespace

void runReset() {
    resetRunner();
    resetLevel();
    resetEffects();
    resetBackgroundPanels();
    resetRunState();
}
