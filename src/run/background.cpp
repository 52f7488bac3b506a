// The town behind a run: four panels that scroll, wrap and light up with the light.
#include <algorithm>

#include "platform/platform.h"
#include "run/background.h"
#include "runner/runner.h"
#include "shared/assets.h"

namespace {

constexpr int PanelWidth = 640;
constexpr int LitAlphaStep = 10;
constexpr int LitAlphaTop = 100;
constexpr int LitAlphaFull = 105;

void fadeLitTown(BackgroundPanel& panel, bool lightOn) {
    if (lightOn) {
        panel.lightAlpha += LitAlphaStep;
        if (panel.lightAlpha > LitAlphaTop) panel.lightAlpha = LitAlphaFull;
    } else {
        panel.lightAlpha -= LitAlphaStep;
        if (panel.lightAlpha < 0) panel.lightAlpha = 0;
    }
}

void drawPanel(const BackgroundPanel& panel) {
    drawImage(panel.x, 0, townDarkImage, Keyed::No);
    setBlend(BlendAlpha, panel.lightAlpha);
    drawImage(panel.x, 0, townImage, Keyed::Yes);
    setBlend(BlendNone, 0);
}

// A panel that has left on the left rejoins behind the rightmost one; panels
// wrapped earlier in the same pass already count with their new place.
void wrapPanels() {
    for (BackgroundPanel& panel : background.panels) {
        if (panel.x >= -PanelWidth) continue;
        int rightmost = 0;
        for (const BackgroundPanel& other : background.panels) rightmost = std::max(rightmost, other.x);
        panel.x = PanelWidth + rightmost;
    }
}

}  // namespace

void updateBackground() {
    const int speed = static_cast<int>(runner.scrollSpeed);
    const int half = speed / 2;
    // With the light on the town rushes by at about 1.3 times the world's speed.
    const int lightExtra = static_cast<int>(0.8 * speed);
    for (BackgroundPanel& panel : background.panels) {
        fadeLitTown(panel, runner.lightOn != 0);
        panel.x += half;
        if (runner.lightOn) panel.x += lightExtra;
        drawPanel(panel);
    }
    wrapPanels();
}
