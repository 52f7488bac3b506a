// Single blocks of the level sheets, for the pictures that show them elsewhere (the hints).
// Each draws at the origin in its sheet size: walls 32 x 32, rams 128 x 96, lifts 96 x 64.
#pragma once

#include <cairo.h>

void drawWallBlock(cairo_t* cr, int wallCode, bool lit);  // 4 light, 5 hard, 6 red, 7 green, 8 blue
void drawRamBlock(cairo_t* cr, int wallCode, bool lit);   // the ram of that wall's colour; 0 a colourless one
void drawLiftBlock(cairo_t* cr, bool lit);
void drawLedgeBlock(cairo_t* cr, int end, bool lit);  // -1 start, 0 middle, 1 end
