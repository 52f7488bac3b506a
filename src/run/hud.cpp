// The heads-up display: the distance or the clock, the gauges and the hint panel.
#include "run/hud.h"
#include "level/chunk.h"
#include "platform/platform.h"
#include "run/run_state.h"
#include "runner/runner.h"
#include "shared/assets.h"
#include "shared/key_prompts.h"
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
    if (scene.next == Scene::Mugen) {
        setFontSize(ReadoutFontSize);
        drawTextF(10, 10, white, " %f m ", static_cast<double>(run.distance / 100));
        setFontSize(DefaultFontSize);
    }
    if (scene.next == Scene::TimeAttack) {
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

// Where the lower frames leave a socket for a key: its centre on the card, the glyph's height
// and the widest it may grow before it crowds its neighbour.
struct KeySpot {
    PromptKey key;
    int centreX, centreY, size, widest;
};

struct LowerKeys {
    int count;
    KeySpot spots[2];
};

LowerKeys keysOfLowerFrame() {
    switch (hint.lowerFrame) {
        case 1:
            return {1, {{PromptKey::Light, 160, 176, 40, 90}}};
        case 2:
            return {1, {{PromptKey::Jump, 180, 176, 40, 80}}};
        case 3:
            return {2, {{PromptKey::Jump, 100, 176, 40, 54}, {PromptKey::Jump, 156, 176, 40, 54}}};
        default:
            return {2, {{PromptKey::Light, 122, 178, 36, 50}, {PromptKey::Jump, 198, 178, 36, 52}}};
    }
}

// The keys to press are the player's own: drawn onto the card's sockets, shrunk where a long
// key name would not fit.
void drawHintKeys(int x, const FrameInput& input) {
    const bool pad = input.promptsShowPad();
    const LowerKeys keys = keysOfLowerFrame();
    for (int i = 0; i < keys.count; ++i) {
        const KeySpot& spot = keys.spots[i];
        int size = spot.size;
        while (size > 20 && keyGlyphWidth(spot.key, *input.prompts, pad, size) > spot.widest) size -= 4;
        drawKeyGlyph(x + spot.centreX, HintY + spot.centreY, spot.key, *input.prompts, pad, size);
    }
}

void drawHintPanel(const FrameInput& input) {
    if (hint.lowerFrame == 0 || !input.prompts->hintCards) return;
    const int x = HintHomeX + hint.slide;
    drawImagePart(x, HintY, upperFrameSourceX(), 0, HintFrameSize, HintFrameSize, hintImage, Keyed::Yes, Flip::No);
    drawImagePart(x, HintY, lowerFrameSourceX(), HintFrameSize, HintFrameSize, HintFrameSize, hintImage, Keyed::Yes,
                  Flip::No);
    drawHintKeys(x, input);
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
    drawHintPanel(input);
}
