// The two white bars of the Ready / GO banner and of the result: one sweeps in
// from the left above, the other from the right below.
#pragma once

#include <cstdint>

// The bars sweep in at 15 px a frame until they span the screen, then creep on at 3.
int grownBannerWidth(int width);
void drawBannerBars(int width, std::uint32_t colour);
