// What the run's look-and-sound tests share: a clean Runner, empty effect
// pools, the headless platform at rest and sounds that can really be played.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/scene.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "run/background.h"
#include "run/hud.h"
#include "run/light_effects.h"
#include "run/run_state.h"
#include "runner/runner.h"
#include "platform/test_files.h"

namespace runtest {

// The headless platform only plays sounds it could load.
inline int loadTestSound(const std::string& name) {
    return loadSound(testfiles::writeWav("run_" + name + ".wav", 8000, 50).c_str());
}

inline void clearEffectPools() {
    for (Spark& spark : sparks) spark = Spark{};
    for (Streak& streak : streaks) streak = Streak{};
    for (StreakTrail& trail : streakTrails) trail = StreakTrail{};
    streakTimer = 0;
}

inline void clearRunState() {
    distance = 0.0f;
    runEnded = runFailed = introDone = goStarted = false;
    bannerWidth = bannerAlpha = 0;
    clockStartMillis = elapsedCentis = 0;
    clockMinutes = clockSeconds = clockCentis = 0;
    lightTrackVolume = 0;
    stageNumber = 0;
    hintUpperFrame = hintLowerFrame = hintSlide = hintTimer = hintShownUpper = 0;
}

inline std::vector<headless::LogEntry> callsOf(headless::Call call) {
    std::vector<headless::LogEntry> found;
    for (const headless::LogEntry& entry : headless::log()) {
        if (entry.call == call) found.push_back(entry);
    }
    return found;
}

class RunFixture : public ::testing::Test {
protected:
    void SetUp() override {
        headless::reset();
        createRunner();
        *runnerPtr = Runner{};
        clearEffectPools();
        clearRunState();
        darkMode = false;
        sceneCurrent = sceneNext = SceneMugen;
    }
    void TearDown() override {
        darkMode = false;
        headless::reset();
    }
    Runner& runner() { return *runnerPtr; }
};

}  // namespace runtest
