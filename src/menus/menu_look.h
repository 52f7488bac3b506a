// How the menus around the game look: the hint cards' night-blue plate with a prism edge,
// white captions, the chosen line on a lit bar.
#pragma once

#include <cstdint>

namespace menulook {

constexpr int TitleSize = 40;
constexpr int LineSize = 22;
constexpr int HeadingSize = 15;

std::uint32_t plateColour();
std::uint32_t textColour();
std::uint32_t dimColour();      // an entry that cannot be chosen now
std::uint32_t accentColour();   // headings
std::uint32_t warningColour();  // a key bound twice, a notice

void dimScreen();
void drawPlate(int left, int top, int right, int bottom);
void drawTitle(const char* text, int centreX, int top);
void drawChosenBar(int left, int top, int right, int bottom);
void drawLine(int x, int top, const char* text, std::uint32_t colour, int size = LineSize);
void drawCentredLine(int centreX, int top, const char* text, std::uint32_t colour, int size = LineSize);

}  // namespace menulook
