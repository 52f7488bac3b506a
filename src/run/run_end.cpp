// The end of a run: the world coasts to a stop, the result fades in, the
// records are kept and any input returns to the title.
#include "run/run_end.h"

#include <cstdio>

#include "platform/platform.h"
#include "platform/screen.h"
#include "run/banner_bars.h"
#include "run/run_hooks.h"
#include "run/run_state.h"
#include "runner/runner.h"
#include "shared/key_prompts.h"
#include "shared/save_data.h"
#include "shared/scene_state.h"

namespace {

constexpr float CoastStep = 1.6f;
constexpr int FadeStep = 3;
constexpr int FullAlpha = 250;
constexpr int ResultFontSize = 32;

RunResult result;

// The first frame of the end keeps the time; the clock reads on in the frames after it.
void keepRunTime(int centis) {
    if (result.timeKept) return;
    result.timeKept = true;
    result.keptCentis = centis;
}

// True once the world stands still; from then on the overlay is drawn every frame.
bool coastToStop() {
    runner.scrollSpeed += CoastStep;
    if (runner.scrollSpeed > 0) {
        runner.scrollSpeed = 0;
        return true;
    }
    return false;
}

void drawResultText() {
    const std::uint32_t white = makeColor(255, 255, 255);
    if (scene.next == Scene::Mugen) {
        drawTextF(500, 300, white, " RANGE : %f M", static_cast<double>(run.distance / 100));
    } else if (!run.failed) {
        // The time kept as the record, which the clock passed in the frame the run ended.
        const int centis = runResult().timeKept ? runResult().keptCentis
                                                : clockFace.minutes * 6000 + clockFace.seconds * 100 + clockFace.centis;
        char time[32];
        formatCentis(time, sizeof time, centis);
        drawTextF(500, 300, white, " TIME : %s", time);
    } else if (scene.next == Scene::TimeAttack) {
        drawText(560, 300, " GAME OVER", white, 0);
    }
}

void drawOverlay() {
    run.bannerWidth = grownBannerWidth(run.bannerWidth);
    run.bannerAlpha += FadeStep;
    if (run.bannerAlpha > FullAlpha) run.bannerAlpha = FullAlpha;
    setBlend(BlendAlpha, run.bannerAlpha);
    setFontSize(ResultFontSize);
    drawBox(0, 280, ScreenWidth, 350, makeColor(20, 20, 50), Fill::Solid);
    drawResultText();
    if (runHooks().drawResult != nullptr) runHooks().drawResult(run.bannerAlpha);
    setFontSize(DefaultFontSize);
    const std::uint32_t white = makeColor(255, 255, 255);
    drawBannerBars(run.bannerWidth, white);
    setBlend(BlendNone, 0);
}

void keepBestRange() {
    float& best = saveData.bestRange[scene.dark ? 1 : 0];
    if (run.distance > best) best = run.distance;
    if (runHooks().rangeKept != nullptr) runHooks().rangeKept(run.distance);
}

void keepBestTime(int millis) {
    if (scene.stage < 1 || scene.stage > 3) return;
    const int elapsed = (millis - run.clockStartMillis) / 10;
    const int slot = bestTimeSlot(scene.stage, scene.dark);
    keepRunTime(elapsed);
    if (saveData.bestTimes[slot] > elapsed) saveData.bestTimes[slot] = elapsed;
}

void keepRecords(int millis) {
    if (scene.next == Scene::Mugen) {
        keepBestRange();
    } else if (scene.next == Scene::TimeAttack && !run.failed) {
        keepBestTime(millis);
    }
}

// Under the result once it has faded in: any key goes back, and the prompt names the player's own.
constexpr int PromptCentreY = 380, PromptSize = 22;

void drawRunEndPrompt(const FrameInput& input) {
    if (run.bannerAlpha != FullAlpha || scene.next == Scene::Title) return;
    // A result drawn around the game may fill this place with a prompt of its own.
    if (runHooks().resultHasItsPrompt != nullptr && runHooks().resultHasItsPrompt()) return;
    static const PromptItem items[] = {{PromptKey::Confirm, "back to the title"}};
    const bool pad = input.promptsShowPad();
    const int width = promptLineWidth(items, 1, *input.prompts, pad, PromptSize);
    drawPromptLine((ScreenWidth - width) / 2, PromptCentreY, items, 1, *input.prompts, pad, PromptSize);
}

}  // namespace

RunResult& runResult() { return result; }

void formatCentis(char* out, int size, int centis) {
    std::snprintf(out, static_cast<std::size_t>(size), "%d:%02d:%02d", centis / 6000, centis % 6000 / 100,
                  centis % 100);
}

void runEndFrame(const FrameInput& input) {
    keepRecords(input.millis);
    if (coastToStop()) {
        drawOverlay();
        drawRunEndPrompt(input);
    }
    if (run.bannerAlpha == FullAlpha && input.any) scene.next = Scene::Title;
}
