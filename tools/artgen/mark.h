// The game's mark, shared by the logo, the window icon and the town's billboard:
// a cut prism gem racing to the right, its red, green and blue trail streaming
// out behind it.
#pragma once

#include <cairo.h>

// (cx, cy) is the gem's centre and size its width; the trail reaches `trail`
// to the left of the centre and fades out. Unlit, the colours are the dim ones
// of the dark sheets.
void drawDashingGem(cairo_t* cr, double cx, double cy, double size, double trail, bool lit = true);
// The cut gem's outline as a closed path, shared with the items' gems.
void gemOutline(cairo_t* cr, double cx, double cy, double size);
// Its two layers, for pictures that put something between them.
void drawGemTrail(cairo_t* cr, double cx, double cy, double size, double trail, bool lit = true);
void drawPrismGem(cairo_t* cr, double cx, double cy, double size, bool lit = true);
