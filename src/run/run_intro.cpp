/*
 * Runs the banner before a run: each frame grows and draws it, then either counts the Ready hold
 * or fades GO out. The goStarted flag picks the phase, and introDone ends the calls from the run's
 * frame.
 */
#include "platform/platform.h"
#include "run/banner_bars.h"
#include "run/run_frame.h"
#include "run/run_state.h"

namespace {

constexpr int FullAlpha = 250;
constexpr int ReadyHold = 100;

void growBanner() {
    run.bannerWidth = grownBannerWidth(run.bannerWidth);
    // From 0, steps of 3 reach the cap in the 84th frame.
    if (!run.goStarted) run.bannerAlpha += 3;
    if (run.bannerAlpha > FullAlpha) run.bannerAlpha = FullAlpha;
}

void drawBanner() {
    const std::uint32_t white = makeColor(255, 255, 255);
    setBlend(BlendAlpha, run.bannerAlpha);
    if (!run.goStarted) {
        setFontSize(32);
        drawTextF(900 + run.bannerWidth / 10, 300, white, " Ready ");
    } else {
        setFontSize(50);
        drawTextF(1100, 290, white, " GO ");
    }
    setFontSize(DefaultFontSize);
    drawBannerBars(run.bannerWidth, white);
    setBlend(BlendNone, 0);
}

void startGo(int millis) {
    run.clockStartMillis = millis;
    run.readyHoldFrames = 0;
    run.goStarted = true;
}

// Width and alpha go back to zero because the run-end overlay grows the same two fields.
void endIntro() {
    run.bannerWidth = 0;
    run.bannerAlpha = 0;
    run.readyHoldFrames = 0;
    run.introDone = true;
}

}  // namespace

// Ready fades in and holds for 101 frames; GO starts the clock and fades out.
void runIntro(const FrameInput& input) {
    growBanner();
    drawBanner();
    if (run.goStarted) {
        run.bannerAlpha -= 3;
        if (run.bannerAlpha < 0) endIntro();
        return;
    }
    if (run.bannerAlpha >= FullAlpha) run.readyHoldFrames += 1;
    if (run.readyHoldFrames > ReadyHold) startGo(input.millis);
}
