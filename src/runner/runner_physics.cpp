#include "shared/assets.h"
#include "platform/platform.h"
#include "runner/runner.h"
#include "shared/scene_state.h"

namespace {

constexpr float LightMax = 600.0f;
constexpr float GaugeMax = 150.0f;
constexpr float FallLine = 800.0f;
constexpr float LeftLine = -200.0f;
constexpr float CarryBackCost = 100.0f;

// A short hop keeps the pose it had; only a long fall shows the fall row.
void choosePose(Runner& r) {
    const bool longFall = r.airborne && r.airFrames > 10;
    if (!r.lightOn && !r.lightEmpty) {
        r.pose = longFall ? PoseFall : PoseRun;
        return;
    }
    if (!r.airborne) r.pose = PoseDash;
    else if (longFall) r.pose = PoseFall;
}

// Each flag still shows its pose in the frame it runs out.
void applyTimedPoses(Runner& r, bool runEnded) {
    const bool runOut = r.animTime >= r.poseStart + 30.0f;
    if (r.firstJumpPose) {
        r.pose = PoseFirstJump;
        if (runOut) r.firstJumpPose = 0;
    }
    if (r.secondJumpPose) {
        r.pose = PoseSecondJump;
        if (runOut) r.secondJumpPose = 0;
    }
    if (r.sliding) {
        r.pose = PoseSlide;
        if (runOut) r.sliding = 0;
    }
    if (runEnded) r.pose = PoseRunOver;
}

float animationRate(const Runner& r) {
    if (r.pose == PoseSlide) return 2.0f;
    if (r.pose == PoseDash) return r.lightOn ? 2.0f : 1.5f;
    return 1.0f;
}

void advanceAnimation(Runner& r) {
    r.animTime += animationRate(r);
    r.animFrame = static_cast<int>(r.animTime);
}

// In the normal variant an empty light neither drains nor throws sparks.
SparkThrow drainLight(Runner& r) {
    if (!r.lightOn && !(r.lightEmpty && scene.dark)) return {false, 0, 0};
    const SparkThrow sparks{true, static_cast<int>(r.x), static_cast<int>(r.y)};
    r.light -= 0.3f;
    return sparks;
}

float clampTo(float value, float low, float high) {
    if (value > high) return high;
    if (value < low) return low;
    return value;
}

void clampGauges(Runner& r) {
    r.light = clampTo(r.light, 0.0f, LightMax);
    r.red = clampTo(r.red, 0.0f, GaugeMax);
    r.green = clampTo(r.green, 0.0f, GaugeMax);
    r.blue = clampTo(r.blue, 0.0f, GaugeMax);
}

void applyGravity(Runner& r) { r.vy += r.lightOn ? 0.48f : 0.5f; }

void detectFall(Runner& r) {
    if (r.fallen || !(r.y > FallLine || r.x < LeftLine)) return;
    r.x = 200.0f;
    r.y = FallLine;
    r.vy = 0.0f;
    r.fallen = 1;
    playSound(missSound, PlayBackground, 1);
}

// Carrying the runner back costs 100 light; without it the run is lost.
void carryBack(Runner& r, RunnerCourse& course) {
    if (!r.fallen) return;
    if (r.light < CarryBackCost) {
        course.failed = true;
        course.ended = true;
        return;
    }
    if (course.ended) return;
    r.diving = 0;
    r.vy -= 6.0f;
    if (r.y < 100.0f) {
        r.fallen = 0;
        r.light -= CarryBackCost;
        r.vy = -5.0f;
    }
}

void move(Runner& r) {
    r.x += r.vx;
    r.vx = clampTo(r.vx, -2.0f, 2.0f);
    r.y += r.vy;
}

// The distance takes the speed before the caps, so it runs one step ahead of them.
void scrollWorld(Runner& r, float& distance) {
    const float s = r.scrollSpeed - 1.5f;
    r.scrollSpeed = s;
    distance -= s;
    if (r.lightOn) {
        r.scrollSpeed = clampTo(s - 1.5f, -30.0f, 30.0f);
    } else if (r.lightEmpty) {
        const float cap = scene.dark ? 20.0f : 13.0f;
        r.scrollSpeed = clampTo(s - 1.5f, -cap, cap);
    } else {
        if (s > 8.0f) r.scrollSpeed = s - 3.0f;
        if (r.scrollSpeed < -8.0f) r.scrollSpeed += 3.0f;
    }
}

void applyFriction(Runner& r) {
    if (r.vx >= 0.0f) {
        r.vx -= 0.3f;
        if (r.vx <= 0.0f) r.vx = 0.0f;
    }
    if (r.vx < 0.0f) {
        r.vx += 0.3f;
        if (r.vx >= 0.0f) r.vx = 0.0f;
    }
}

// A dive may fall faster than the cap.
void capFallSpeed(Runner& r) {
    if (r.vy > 8.0f && !r.diving) r.vy = 8.0f;
}

void playFootsteps(Runner& r, bool runEnded) {
    const int interval = r.lightOn ? 100 : 250;
    if (nowMillis() - r.lastStepTime <= interval) return;
    if (r.airborne || r.sliding || runEnded) return;
    playSound(footSound, PlayBackground, 1);
    r.lastStepTime = nowMillis();
}

// The next frame's collision clears airborne again if the runner stands on a block.
void closeStep(Runner& r) {
    if (r.slowed) r.scrollSpeed *= 0.8f;
    r.duckDepth = (r.sliding && r.animTime < 11.0f) ? 35.0f : 0.0f;
    r.slowed = 0;
    r.airFrames = r.airborne ? r.airFrames + 1 : 0;
    r.airborne = 1;
}

}  // namespace

SparkThrow runnerPhysics(Runner& r, RunnerCourse& course) {
    choosePose(r);
    applyTimedPoses(r, course.ended);
    advanceAnimation(r);
    const SparkThrow sparks = drainLight(r);
    clampGauges(r);
    applyGravity(r);
    detectFall(r);
    carryBack(r, course);
    move(r);
    scrollWorld(r, course.distance);
    applyFriction(r);
    capFallSpeed(r);
    if (r.fallen) r.scrollSpeed = 0.0f;
    playFootsteps(r, course.ended);
    closeStep(r);
    return sparks;
}
