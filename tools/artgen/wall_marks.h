// The marks that tell the wall colours apart by shape as well as by hue: red a diagonal stripe,
// green a ring, blue a square stud, light a four-pointed star. The walls, the rams, the gauges'
// marks in the HUD and the hint cards all draw them from here, so one shape means one gauge
// everywhere.
#pragma once

#include "canvas.h"

#include <cairo.h>

// wallCode as in the level: 4 light, 6 red, 7 green, 8 blue; any other code draws nothing.
// The mark fills a size x size square centred on (cx, cy): a dark rim around a face of `face`.
void drawWallMark(cairo_t* cr, int wallCode, double cx, double cy, double size, Rgb face);

// The face colour a mark takes on its own wall: a pale tint of the wall's colour, so it stands
// out of the pane whether the pane is dark or lit.
Rgb wallMarkFace(int wallCode, bool lit);

// The four gauge marks in a row of 16 x 16 cells (light, red, green, blue), for the HUD.
constexpr int GaugeMarkCell = 16;
cairo_surface_t* drawGaugeMarks();
