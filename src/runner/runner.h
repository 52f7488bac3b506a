// The player character: its one record, controls and physics.
#pragma once

#include <cstdint>

// Each pose is a row of the player's sheet, in this order.
enum class Pose : std::int32_t {
    Run = 0,
    Dash = 1,
    Unused = 2,
    Fall = 3,
    FirstJump = 4,
    SecondJump = 5,
    Slide = 6,
    RunOver = 7,
};
constexpr int sheetRow(Pose pose) { return static_cast<int>(pose); }

struct Runner {
    float x;
    float y;
    float vx;
    float vy;
    float scrollSpeed;
    float pendingScroll;
    float duckDepth;
    std::uint8_t lightOn;
    std::uint8_t lightEmpty;
    std::uint8_t airborne;
    std::uint8_t diving;
    std::uint8_t fallen;
    std::uint8_t slowed;
    std::uint8_t sliding;
    std::uint8_t firstJumpPose;
    std::uint8_t secondJumpPose;
    std::int32_t jumpCount;
    std::int32_t airFrames;
    float light;
    float red;
    float green;
    float blue;
    std::int32_t lastStepTime;
    std::uint8_t jumpLatch;
    std::uint8_t lightLatch;
    std::uint8_t downLatch;
    Pose pose;
    std::int32_t animFrame;
    float animTime;
    float poseStart;
};

extern Runner& runner;

// The run's values a runner's frame reads and moves on.
struct RunnerCourse {
    float distance;  // the scroll so far
    bool ended;      // set on the goal floor, or when a fall cannot be carried back
    bool failed;
    int millis;  // the frame's clock reading: footsteps keep their pace by it
};

// Where a lit runner threw its sparks this frame; the run throws them after the step.
struct SparkThrow {
    bool thrown;
    int x;
    int y;
};

// pad: the frame's pad word, read through the key masks.
void runnerControls(Runner& r, int pad);
void releaseRunnerLatches(Runner& r, int pad);
// controlsLive: the keys steer the runner (after GO, before the end).
SparkThrow updateRunner(Runner& r, RunnerCourse& course, bool controlsLive, int pad);
void drawRunner(const Runner& r);  // after the sparks, which fly behind it
SparkThrow runnerPhysics(Runner& r, RunnerCourse& course);
// A knock-back or a scene may ask for a new scroll speed mid-frame; it takes
// effect here, before the blocks next move.
void applyPendingScroll(Runner& r);
