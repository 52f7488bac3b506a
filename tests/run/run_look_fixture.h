// What the run's look-and-sound tests share: a clean Runner, empty effect
// pools, the headless platform at rest and sounds that can really be played.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/scene.h"
#include "lib/fresh_game.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "platform/test_files.h"
#include "run/background.h"
#include "run/hud.h"
#include "run/light_effects.h"
#include "run/run_end.h"
#include "run/run_state.h"
#include "runner/runner.h"

namespace runtest {

// The headless platform only plays sounds it could load.
inline SoundId loadTestSound(const std::string& name) {
    return loadSound(testfiles::writeWav("run_" + name + ".wav", 8000, 50).c_str());
}

inline void clearEffectPools() {
    effects = EffectPools{};
    forgetTrailReach();
}

inline void clearRunState() {
    run = RunState{};
    runResult() = RunResult{};
    clockFace = ClockFace{};
    scene.stage = 0;
    hint = HintPanel{};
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
        testgame::resetWholeGame();
        scene.current = scene.next = Scene::Mugen;
    }
    void TearDown() override {
        scene.dark = false;
        headless::reset();
    }
    Runner& runner() { return ::runner; }
};

}  // namespace runtest
