/*
 * Draws the shared pieces of the menus: a dimmed backdrop, a plate, a title, a lit bar and lines
 * of text. Blend mode and font size stay set between draw calls, so the helpers that change them
 * put them back to the defaults before returning.
 */
#include "menus/menu_look.h"

#include "platform/platform.h"
#include "platform/screen.h"

namespace menulook {

namespace {

constexpr int DimAlpha = 150;
constexpr int PlateAlpha = 235;
constexpr int EdgeWidth = 3;

}  // namespace

std::uint32_t plateColour() { return makeColor(10, 14, 38); }
std::uint32_t textColour() { return makeColor(240, 242, 255); }
std::uint32_t dimColour() { return makeColor(120, 128, 160); }
std::uint32_t accentColour() { return makeColor(140, 200, 255); }
std::uint32_t warningColour() { return makeColor(255, 120, 110); }

// Lays black at alpha 150 over the whole picture, so it belongs before the plate, or the plate
// darkens too.
void dimScreen() {
    setBlend(BlendAlpha, DimAlpha);
    drawBox(0, 0, ScreenWidth, ScreenHeight, makeColor(0, 0, 0), Fill::Solid);
    setBlend(BlendNone, 0);
}

// The edge runs red, green and blue along the top, like the light that breaks the walls.
void drawPlate(int left, int top, int right, int bottom) {
    setBlend(BlendAlpha, PlateAlpha);
    drawBox(left, top, right, bottom, plateColour(), Fill::Solid);
    setBlend(BlendNone, 0);
    // The middle band ends at right - third and so takes the rounding: a width of 782 gives 260,
    // 262 and 260.
    const int third = (right - left) / 3;
    drawBox(left, top, left + third, top + EdgeWidth, makeColor(255, 70, 70), Fill::Solid);
    drawBox(left + third, top, right - third, top + EdgeWidth, makeColor(70, 255, 110), Fill::Solid);
    drawBox(right - third, top, right, top + EdgeWidth, makeColor(90, 130, 255), Fill::Solid);
    drawBox(left, top, right, bottom, makeColor(90, 110, 190), Fill::Outline);
}

void drawTitle(const char* text, int centreX, int top) { drawCentredLine(centreX, top, text, textColour(), TitleSize); }

void drawChosenBar(int left, int top, int right, int bottom) {
    drawBox(left, top, right, bottom, makeColor(36, 52, 120), Fill::Solid);
    drawBox(left, top, left + 4, bottom, makeColor(255, 236, 140), Fill::Solid);
}

void drawLine(int x, int top, const char* text, std::uint32_t colour, int size) {
    setFontSize(size);
    drawText(x, top, text, colour, 0);
    setFontSize(DefaultFontSize);
}

// The size is set before textWidth so that the width measured is that of the text drawn.
void drawCentredLine(int centreX, int top, const char* text, std::uint32_t colour, int size) {
    setFontSize(size);
    drawText(centreX - textWidth(text) / 2, top, text, colour, 0);
    setFontSize(DefaultFontSize);
}

}  // namespace menulook
