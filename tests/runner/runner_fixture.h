// Shared set-up for the runner's tests: a run-start runner, an empty block
// pool, known key masks and sounds that the headless log can see.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

#include "game/scene.h"
#include "level/block.h"
#include "level/level_state.h"
#include "lib/fresh_game.h"
#include "lib/test_system.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "records/save_file.h"
#include "run/light_effects.h"
#include "run/run_state.h"
#include "runner/collision.h"
#include "runner/runner.h"
#include "shared/assets.h"

namespace runner_test {

constexpr int JumpBit = 0x20;
constexpr int LightBit = 0x10;
constexpr int DownBit = 0x01;
constexpr int LeftBit = 0x02;
constexpr int RightBit = 0x04;

// A silent one-sample WAV, so that sound handles are real on any headless build.
// Each test process writes its own file: ctest runs tests in parallel, and a file
// truncated by one process while another loads it would give an invalid handle.
inline SoundId loadTestSound(const std::string& name) {
    const std::string path = std::string(PRISMDASH_BUILD_DIR) + "/runner_test_" +
                             std::to_string(testsystem::processId()) + "_" + name + ".wav";
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        const std::uint8_t wav[46] = {
            'R', 'I',  'F',  'F', 38, 0,    0,    0,    'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16,  0, 0, 0, 1, 0, 1,
            0,   0x44, 0xAC, 0,   0,  0x88, 0x58, 0x01, 0,   2,   0,   16,  0,   'd', 'a', 't', 'a', 2, 0, 0, 0, 0, 0};
        std::fwrite(wav, 1, sizeof wav, file);
        std::fclose(file);
    }
    const SoundId handle = loadSound(path.c_str());
    std::remove(path.c_str());
    return handle;
}

// Names the cases of a table after their name field.
// Cases print as their name rather than as raw bytes.
template <class Case>
requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& param) const {
        return param.param.name;
    }
};

inline void placeBlock(int slot, BlockKind kind, int x, int y, int hitTop, int extraWidth = 0, int extraHeight = 0,
                       bool frontContact = false) {
    Block& b = level.blocks[slot];
    b = Block{};
    b.active = 1;
    b.kind = kind;
    b.x = x;
    b.y = y;
    b.hitSize = 32;
    b.hitExtraWidth = extraWidth;
    b.hitExtraHeight = extraHeight;
    b.hitTop = hitTop;
    b.collidable = isSolid(kind) ? 1 : 0;
    b.frontContact = frontContact ? 1 : 0;
}
inline void placeGround(int slot, int x, int y) { placeBlock(slot, BlockKind::Ground, x, y, 20); }
inline void placeWall(int slot, BlockKind kind, int x, int y) { placeBlock(slot, kind, x, y, 0, 0, 0, true); }

// The run's side of the runner's routines, as the run frame calls them.
inline void physicsStep() {
    RunnerCourse course{run.distance, run.ended, run.failed, nowMillis()};
    const SparkThrow thrown = runnerPhysics(runner, course);
    run.distance = course.distance;
    run.ended = course.ended;
    run.failed = course.failed;
    if (thrown.thrown) sparkBurst(thrown.x, thrown.y);
}
inline void updateStep() {
    RunnerCourse course{run.distance, run.ended, run.failed, nowMillis()};
    const SparkThrow thrown = updateRunner(runner, course, run.goStarted && !run.ended, readPad());
    run.distance = course.distance;
    run.ended = course.ended;
    run.failed = course.failed;
    if (thrown.thrown) sparkBurst(thrown.x, thrown.y);
    drawRunner(runner);
}
inline void collideStep() {
    if (collideRunner(runner, level.blocks)) run.ended = true;
}
inline void controlsStep() { runnerControls(runner, readPad()); }

class RunnerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        testgame::resetWholeGame();
        runReset();
        run.goStarted = true;
        saveData.keyMasks = KeyMasks{};
        saveData.keyMasks.jump = JumpBit;
        saveData.keyMasks.light = LightBit;
        saveData.keyMasks.down = DownBit;
        saveData.keyMasks.left = LeftBit;
        saveData.keyMasks.right = RightBit;
        jump1Sound = loadTestSound("jump1");
        jump2Sound = loadTestSound("jump2");
        footSound = loadTestSound("foot");
        missSound = loadTestSound("miss");
        blockClashSound = loadTestSound("clash");
        ouchSound = loadTestSound("ouch");
        headless::clearLog();
    }
    void TearDown() override {
        scene.dark = false;
        headless::setPadBits(0);
    }

    Runner& runner() { return ::runner; }
    static void hold(int bits) { headless::setPadBits(static_cast<std::uint32_t>(bits)); }

    static int timesPlayed(SoundId sound) {
        int count = 0;
        for (const headless::LogEntry& e : headless::log()) {
            if (e.call == headless::Call::PlaySound && e.sound == sound) ++count;
        }
        return count;
    }
};

}  // namespace runner_test
