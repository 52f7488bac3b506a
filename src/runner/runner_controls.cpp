#include "platform/platform.h"
#include "runner/runner.h"
#include "runner/runner_tuning.h"
#include "shared/assets.h"
#include "shared/save_data.h"
#include "shared/scene_state.h"

namespace {

constexpr float DriftStep = 0.8f;   // sideways speed a held left or right adds per frame
constexpr float DiveBoost = 18.0f;  // downward speed a dive adds at once
constexpr float JumpSpeed = -9.0f;
constexpr float SlideLoopEnd = 10.0f;  // a held slide loops its pose back before this frame
constexpr float LightPressCost = 5.0f;
constexpr float LightHopSpeed = -3.0f;
constexpr int MostJumps = 2;  // a jump and one more in the air

// A mask of 0 never matches, which switches that action off.
bool keyHeld(int pad, int mask) { return (pad & mask) != 0; }

void drift(Runner& r, int pad) {
    if (r.diving || r.fallen || r.sliding) return;
    if (keyHeld(pad, saveData.keyMasks.left)) r.vx -= DriftStep;
    if (keyHeld(pad, saveData.keyMasks.right)) r.vx += DriftStep;
}

void dive(Runner& r, int pad) {
    if (!keyHeld(pad, saveData.keyMasks.down) || !r.airborne || r.fallen || r.sliding) return;
    if (!r.downLatch && !r.diving) {
        r.vy += DiveBoost;
        r.diving = 1;
    }
    r.downLatch = 1;
}

// A held key keeps the slide pose looping below 10 so the slide never runs out.
void slide(Runner& r, int pad) {
    if (!keyHeld(pad, saveData.keyMasks.down) || r.airborne || r.fallen || r.diving) return;
    if (!r.downLatch) {
        r.animTime = 0.0f;
        r.poseStart = 0.0f;
        r.sliding = 1;
    } else if (r.animTime >= SlideLoopEnd) {
        r.animTime = SlideLoopBack;
    }
    r.downLatch = 1;
}

// Keeping the latch through a dive's landing turns the dive into a slide next frame.
void keepDownLatch(Runner& r) {
    if (!r.downLatch) return;
    if (r.airborne) {
        r.sliding = 0;
    } else if (!r.sliding) {
        r.animTime = 0.0f;
        r.downLatch = 0;
    }
}

void jump(Runner& r, int pad) {
    if (!keyHeld(pad, saveData.keyMasks.jump) || r.jumpLatch || r.fallen) return;
    r.jumpLatch = 1;
    if (r.jumpCount >= MostJumps) return;
    r.sliding = 0;
    if (r.jumpCount == 0) {
        r.firstJumpPose = 1;
        playSound(jump1Sound, Play::Background);
    } else {
        r.secondJumpPose = 1;
        playSound(jump2Sound, Play::Background);
    }
    r.jumpCount += 1;
    r.animTime = 0.0f;
    r.poseStart = 0.0f;
    r.airborne = 1;
    r.vy = JumpSpeed;
}

// In the dark the press stops the fall instead of hopping.
void pressLight(Runner& r) {
    if (r.light > LightPressCost) {
        r.diving = 0;
        if (!r.sliding) r.vy = LightHopSpeed;
        r.light -= LightPressCost;
    }
    if (scene.dark) {
        r.diving = 0;
        if (!r.sliding) r.vy = 0.0f;
    }
}

void light(Runner& r, int pad) {
    if (!keyHeld(pad, saveData.keyMasks.light) || r.fallen) {
        r.lightOn = 0;
        r.lightEmpty = 0;
        return;
    }
    if (!r.lightLatch) pressLight(r);
    r.lightLatch = 1;
    const bool hasLight = r.light > 0.0f;
    r.lightOn = hasLight ? 1 : 0;
    r.lightEmpty = hasLight ? 0 : 1;
}

}  // namespace

void runnerControls(Runner& r, int pad) {
    drift(r, pad);
    dive(r, pad);
    slide(r, pad);
    keepDownLatch(r);
    jump(r, pad);
    light(r, pad);
    releaseRunnerLatches(r, pad);
}

void releaseRunnerLatches(Runner& r, int pad) {
    if (!keyHeld(pad, saveData.keyMasks.jump)) r.jumpLatch = 0;
    if (!keyHeld(pad, saveData.keyMasks.light)) r.lightLatch = 0;
    if (!keyHeld(pad, saveData.keyMasks.down)) r.downLatch = 0;
}
