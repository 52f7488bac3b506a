#include "platform/platform.h"
#include "runner/runner.h"
#include "shared/assets.h"
#include "shared/scene_state.h"

namespace {

constexpr float LightMax = 600.0f;
constexpr float GaugeMax = 150.0f;
constexpr float FallLine = 800.0f;
constexpr float LeftLine = -200.0f;
constexpr float CarryBackCost = 100.0f;
constexpr float CarryBackX = 200.0f;       // where a fallen runner is carried back up from
constexpr float CarryBackLift = 6.0f;      // upward speed the carry adds per frame
constexpr float CarryBackTop = 100.0f;     // the carry lets go above this line
constexpr float CarryBackRelease = -5.0f;  // and leaves the runner rising this fast
constexpr int LongFallFrames = 10;         // a longer fall shows the fall row
constexpr float TimedPoseLength = 30.0f;   // a jump or slide pose lasts this many animation steps
constexpr float RunAnimRate = 1.0f;        // animation steps per frame
constexpr float DashAnimRate = 1.5f;
constexpr float LitDashAnimRate = 2.0f;
constexpr float SlideAnimRate = 2.0f;
constexpr float LightDrain = 0.3f;  // per frame while the light is on
constexpr float Gravity = 0.5f;
constexpr float LitGravity = 0.48f;
constexpr float DriftCap = 2.0f;    // the sideways speed a drift never exceeds
constexpr float ScrollPull = 1.5f;  // the world's scroll gains this twice a frame
constexpr float LitScrollCap = 30.0f;
constexpr float EmptyScrollCap = 13.0f;  // an empty light still held down
constexpr float DarkEmptyScrollCap = 20.0f;
constexpr float RunScrollCap = 8.0f;  // without the light a faster scroll eases back
constexpr float RunScrollEase = 3.0f;
constexpr float Friction = 0.3f;  // sideways speed lost per frame
constexpr float FallSpeedCap = 8.0f;
constexpr int StepMillis = 250;  // between footsteps
constexpr int LitStepMillis = 100;
constexpr float SlopeDrag = 0.8f;    // an up-slope keeps this much of the scroll
constexpr float DuckFrames = 11.0f;  // a slide ducks under its first animation steps
constexpr float DuckDepth = 35.0f;   // by this much, lowering the probes' top

// A short hop keeps the pose it had; only a long fall shows the fall row.
void choosePose(Runner& r) {
    const bool longFall = r.airborne && r.airFrames > LongFallFrames;
    if (!r.lightOn && !r.lightEmpty) {
        r.pose = longFall ? Pose::Fall : Pose::Run;
        return;
    }
    if (!r.airborne) r.pose = Pose::Dash;
    else if (longFall) r.pose = Pose::Fall;
}

// Each flag still shows its pose in the frame it runs out.
void applyTimedPoses(Runner& r, bool runEnded) {
    const bool runOut = r.animTime >= r.poseStart + TimedPoseLength;
    if (r.firstJumpPose) {
        r.pose = Pose::FirstJump;
        if (runOut) r.firstJumpPose = 0;
    }
    if (r.secondJumpPose) {
        r.pose = Pose::SecondJump;
        if (runOut) r.secondJumpPose = 0;
    }
    if (r.sliding) {
        r.pose = Pose::Slide;
        if (runOut) r.sliding = 0;
    }
    if (runEnded) r.pose = Pose::RunOver;
}

float animationRate(const Runner& r) {
    if (r.pose == Pose::Slide) return SlideAnimRate;
    if (r.pose == Pose::Dash) return r.lightOn ? LitDashAnimRate : DashAnimRate;
    return RunAnimRate;
}

void advanceAnimation(Runner& r) {
    r.animTime += animationRate(r);
    r.animFrame = static_cast<int>(r.animTime);
}

// In the normal variant an empty light neither drains nor throws sparks.
SparkThrow drainLight(Runner& r) {
    if (!r.lightOn && !(r.lightEmpty && scene.dark)) return {false, 0, 0};
    const SparkThrow sparks{true, static_cast<int>(r.x), static_cast<int>(r.y)};
    r.light -= LightDrain;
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

void applyGravity(Runner& r) { r.vy += r.lightOn ? LitGravity : Gravity; }

void detectFall(Runner& r) {
    if (r.fallen || !(r.y > FallLine || r.x < LeftLine)) return;
    r.x = CarryBackX;
    r.y = FallLine;
    r.vy = 0.0f;
    r.fallen = 1;
    playSound(missSound, Play::Background);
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
    r.vy -= CarryBackLift;
    if (r.y < CarryBackTop) {
        r.fallen = 0;
        r.light -= CarryBackCost;
        r.vy = CarryBackRelease;
    }
}

void move(Runner& r) {
    r.x += r.vx;
    r.vx = clampTo(r.vx, -DriftCap, DriftCap);
    r.y += r.vy;
}

// The distance takes the speed before the caps, so it runs one step ahead of them.
void scrollWorld(Runner& r, float& distance) {
    const float s = r.scrollSpeed - ScrollPull;
    r.scrollSpeed = s;
    distance -= s;
    if (r.lightOn) {
        r.scrollSpeed = clampTo(s - ScrollPull, -LitScrollCap, LitScrollCap);
    } else if (r.lightEmpty) {
        const float cap = scene.dark ? DarkEmptyScrollCap : EmptyScrollCap;
        r.scrollSpeed = clampTo(s - ScrollPull, -cap, cap);
    } else {
        if (s > RunScrollCap) r.scrollSpeed = s - RunScrollEase;
        if (r.scrollSpeed < -RunScrollCap) r.scrollSpeed += RunScrollEase;
    }
}

void applyFriction(Runner& r) {
    if (r.vx >= 0.0f) {
        r.vx -= Friction;
        if (r.vx <= 0.0f) r.vx = 0.0f;
    }
    if (r.vx < 0.0f) {
        r.vx += Friction;
        if (r.vx >= 0.0f) r.vx = 0.0f;
    }
}

// A dive may fall faster than the cap.
void capFallSpeed(Runner& r) {
    if (r.vy > FallSpeedCap && !r.diving) r.vy = FallSpeedCap;
}

void playFootsteps(Runner& r, const RunnerCourse& course) {
    const int interval = r.lightOn ? LitStepMillis : StepMillis;
    if (course.millis - r.lastStepTime <= interval) return;
    if (r.airborne || r.sliding || course.ended) return;
    playSound(footSound, Play::Background);
    r.lastStepTime = course.millis;
}

// The next frame's collision clears airborne again if the runner stands on a block.
void closeStep(Runner& r) {
    if (r.slowed) r.scrollSpeed *= SlopeDrag;
    r.duckDepth = (r.sliding && r.animTime < DuckFrames) ? DuckDepth : 0.0f;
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
    playFootsteps(r, course);
    closeStep(r);
    return sparks;
}
