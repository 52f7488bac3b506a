// The heads-up display: the distance or the clock, the gauges and the hint panel.
#include "run/hud.h"
#include "level/chunk.h"
#include "platform/platform.h"
#include "run/run_state.h"
#include "runner/runner.h"
#include "shared/assets.h"
#include "shared/scene_state.h"

namespace {

constexpr int ReadoutFontSize = 32;
constexpr int HintFrameSize = 256;
constexpr int HintHomeX = 1300;
constexpr int HintY = 20;
constexpr int HintFullyIn = -300;
constexpr int HintSlideStep = 15;
constexpr int HintShowFrames = 100;

struct Gauge {
    int r, g, b;
    int frameX1, frameY1, frameX2, frameY2;
    int barY1, barY2;
    int markCell;  // which mark of gaugeMarksImage stands beside the gauge
};

constexpr Gauge LightGauge{255, 255, 255, 5, 697, 615, 713, 702, 708, 0};
constexpr Gauge RedGauge{255, 50, 50, 5, 627, 165, 637, 630, 634, 1};
constexpr Gauge GreenGauge{50, 255, 50, 5, 647, 165, 657, 650, 654, 2};
constexpr Gauge BlueGauge{90, 130, 255, 5, 667, 165, 677, 670, 674, 3};
constexpr int GaugeMarkSize = 16;
constexpr int GaugeMarkGap = 5;

void drawReadout() {
    const std::uint32_t white = makeColor(255, 255, 255);
    if (run.goStarted) splitClock(run.elapsedCentis);
    if (scene.next == SceneMugen) {
        setFontSize(ReadoutFontSize);
        drawTextF(10, 10, white, " %f m ", static_cast<double>(run.distance / 100));
        setFontSize(DefaultFontSize);
    }
    if (scene.next == SceneTimeAttack) {
        setFontSize(ReadoutFontSize);
        drawTextF(10, 10, white, " TIME : %d:%02d:%02d", clockFace.minutes, clockFace.seconds, clockFace.centis);
        setFontSize(DefaultFontSize);
    }
}

void drawGauge(const Gauge& gauge, float value) {
    const std::uint32_t colour = makeColor(gauge.r, gauge.g, gauge.b);
    drawBox(gauge.frameX1, gauge.frameY1, gauge.frameX2, gauge.frameY2, makeColor(0, 0, 0), Fill::Solid);
    drawBox(10, gauge.barY1, 10 + static_cast<int>(value), gauge.barY2, colour, Fill::Solid);
    drawBox(gauge.frameX1, gauge.frameY1, gauge.frameX2, gauge.frameY2, colour, Fill::Outline);
    // The same shape as on the walls this gauge breaks, for players who cannot tell the colours.
    const int markY = (gauge.frameY1 + gauge.frameY2) / 2 - GaugeMarkSize / 2;
    drawImagePart(gauge.frameX2 + GaugeMarkGap, markY, gauge.markCell * GaugeMarkSize, 0, GaugeMarkSize, GaugeMarkSize,
                  gaugeMarksImage, Keyed::Yes, Flip::No);
}

void drawGauges() {
    drawGauge(LightGauge, runner.light);
    drawGauge(RedGauge, runner.red);
    drawGauge(GreenGauge, runner.green);
    drawGauge(BlueGauge, runner.blue);
}

// A new hint restarts the panel's slide from off screen.
void moveHintPanel() {
    if (hint.upperFrame != hint.shownUpper) {
        hint.shownUpper = hint.upperFrame;
        hint.slide = 0;
        hint.timer = 0;
    }
    hint.timer += runner.lightOn ? 2 : 1;
    if (hint.timer < HintShowFrames) {
        if (hint.slide > HintFullyIn) hint.slide -= HintSlideStep;
    } else if (hint.timer > HintShowFrames) {
        hint.slide += HintSlideStep;
    }
}

int upperFrameSourceX() {
    if (hint.upperFrame >= 4 && hint.upperFrame <= 8) return (hint.upperFrame - 4) * HintFrameSize;
    return 0;
}

int lowerFrameSourceX() {
    if (hint.lowerFrame >= 1 && hint.lowerFrame <= 4) return (hint.lowerFrame - 1) * HintFrameSize;
    return 0;
}

// The lower half shows the keys to press; a player on a pad sees its face buttons there instead,
// from a sheet whose single row repeats the keyboard's lower row.
void drawLowerFrame(int x, bool padPrompts) {
    if (padPrompts && padHintImage >= 0) {
        drawImagePart(x, HintY, lowerFrameSourceX(), 0, HintFrameSize, HintFrameSize, padHintImage, Keyed::Yes,
                      Flip::No);
    } else {
        drawImagePart(x, HintY, lowerFrameSourceX(), HintFrameSize, HintFrameSize, HintFrameSize, hintImage, Keyed::Yes,
                      Flip::No);
    }
}

void drawHintPanel(bool padPrompts) {
    if (hint.lowerFrame == 0) return;
    const int x = HintHomeX + hint.slide;
    drawImagePart(x, HintY, upperFrameSourceX(), 0, HintFrameSize, HintFrameSize, hintImage, Keyed::Yes, Flip::No);
    drawLowerFrame(x, padPrompts);
}

}  // namespace

void showChunkHint(const ChunkSlot& chunk) {
    hint.slide = 0;
    hint.upperFrame = chunk.hintUpper;
    hint.lowerFrame = chunk.hintLower;
    hint.timer = 0;
}

void hudFrame(const FrameInput& input) {
    run.elapsedCentis = (input.millis - run.clockStartMillis) / 10;
    if (!run.ended) drawReadout();
    if (!scene.dark) drawGauges();
    moveHintPanel();
    drawHintPanel(input.fromPad);
}
