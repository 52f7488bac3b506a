// The end of a run: the world coasts to a stop, the result fades in, the
// records are kept and any input returns to the title.
#include "platform/platform.h"
#include "run/run_end.h"
#include "run/run_state.h"
#include "runner/runner.h"
#include "shared/save_data.h"
#include "shared/scene_state.h"
#include "shared/screen.h"

namespace {

constexpr float CoastStep = 1.6f;
constexpr int BannerGrowth = 15;
constexpr int BannerCreep = 3;
constexpr int FadeStep = 3;
constexpr int FullAlpha = 250;
constexpr int ResultFontSize = 32;

// True once the world stands still; from then on the overlay is drawn every frame.
bool coastToStop() {
    Runner& runner = *runnerPtr;
    runner.scrollSpeed += CoastStep;
    if (runner.scrollSpeed > 0) {
        runner.scrollSpeed = 0;
        return true;
    }
    return false;
}

void drawResultText() {
    const std::uint32_t white = makeColor(255, 255, 255);
    if (sceneNext == SceneMugen) {
        drawTextF(500, 300, white, " RANGE : %f M", static_cast<double>(distance / 100));
    } else if (!runFailed) {
        drawTextF(500, 300, white, " TIME : %d:%02d:%02d", clockMinutes, clockSeconds, clockCentis);
    } else if (sceneNext == SceneTimeAttack) {
        drawText(560, 300, " GAME OVER", white, 0);
    }
}

void drawOverlay() {
    bannerWidth = bannerWidth + BannerGrowth > ScreenWidth ? bannerWidth + BannerCreep : bannerWidth + BannerGrowth;
    bannerAlpha += FadeStep;
    if (bannerAlpha > FullAlpha) bannerAlpha = FullAlpha;
    setBlend(BlendAlpha, bannerAlpha);
    setFontSize(ResultFontSize);
    drawBox(0, 280, ScreenWidth, 350, makeColor(20, 20, 50), 1);
    drawResultText();
    setFontSize(DefaultFontSize);
    const std::uint32_t white = makeColor(255, 255, 255);
    drawBox(0, 260, bannerWidth, 280, white, 1);
    drawBox(ScreenWidth - bannerWidth, 350, ScreenWidth, 370, white, 1);
    setBlend(BlendNone, 0);
}

void keepBestRange() {
    float& best = saveData.bestRange[darkMode ? 1 : 0];
    if (distance > best) best = distance;
}

// Dark stages keep their times in the three slots after the normal ones.
void keepBestTime() {
    if (stageNumber < 1 || stageNumber > 3) return;
    const int elapsed = (nowMillis() - clockStartMillis) / 10;
    const int slot = darkMode ? stageNumber + 2 : stageNumber - 1;
    if (saveData.bestTimes[slot] > elapsed) saveData.bestTimes[slot] = elapsed;
}

void keepRecords() {
    if (sceneNext == SceneMugen) {
        keepBestRange();
    } else if (sceneNext == SceneTimeAttack && !runFailed) {
        keepBestTime();
    }
}

}  // namespace

void runEndFrame() {
    if (coastToStop()) drawOverlay();
    keepRecords();
    if (bannerAlpha == FullAlpha && anyInputDown()) sceneNext = SceneTitle;
}
