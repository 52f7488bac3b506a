#include "platform/platform.h"
#include "run/run_frame.h"
#include "run/run_state.h"
#include "shared/screen.h"

namespace {

constexpr int FullAlpha = 250;
constexpr int ReadyHold = 100;

// The bars sweep in at 15 px a frame, then creep on at 3.
void growBanner() {
    bannerWidth += 15;
    if (bannerWidth > ScreenWidth) bannerWidth -= 12;
    if (!goStarted) bannerAlpha += 3;
    if (bannerAlpha > FullAlpha) bannerAlpha = FullAlpha;
}

void drawBanner() {
    const std::uint32_t white = makeColor(255, 255, 255);
    setBlend(BlendAlpha, bannerAlpha);
    if (!goStarted) {
        setFontSize(32);
        drawTextF(900 + bannerWidth / 10, 300, white, " Ready ");
    } else {
        setFontSize(50);
        drawTextF(1100, 290, white, " GO ");
    }
    setFontSize(DefaultFontSize);
    drawBox(0, 260, bannerWidth, 280, white, 1);
    drawBox(ScreenWidth - bannerWidth, 350, ScreenWidth, 370, white, 1);
    setBlend(BlendNone, 0);
}

void startGo() {
    clockStartMillis = nowMillis();
    readyHoldFrames = 0;
    goStarted = true;
}

void endIntro() {
    bannerWidth = 0;
    bannerAlpha = 0;
    readyHoldFrames = 0;
    introDone = true;
}

}  // namespace

// Ready fades in and holds for 101 frames; GO starts the clock and fades out.
void runIntro() {
    growBanner();
    drawBanner();
    if (goStarted) {
        bannerAlpha -= 3;
        if (bannerAlpha < 0) endIntro();
        return;
    }
    if (bannerAlpha >= FullAlpha) readyHoldFrames += 1;
    if (readyHoldFrames > ReadyHold) startGo();
}
