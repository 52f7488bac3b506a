// The window icon: the game's racing gem and its trail on a night-blue tile. One drawing,
// scaled to any size.
#include "artwork.h"
#include "canvas.h"
#include "mark.h"
#include "palette.h"

cairo_surface_t* drawWindowIcon(int size) {
    cairo_surface_t* surface = newSurface(size, size);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, size / 32.0, size / 32.0);
    roundedRect(cr, 0.5, 0.5, 31, 31, 6);
    cairo_pattern_t* tile = cairo_pattern_create_linear(0, 0, 0, 32);
    cairo_pattern_add_color_stop_rgb(tile, 0, 0.10, 0.12, 0.30);
    cairo_pattern_add_color_stop_rgb(tile, 1, palette::skyTop.r, palette::skyTop.g, palette::skyTop.b);
    cairo_set_source(cr, tile);
    cairo_fill(cr);
    cairo_pattern_destroy(tile);
    drawDashingGem(cr, 20.5, 16.5, 17, 19);
    cairo_destroy(cr);
    return surface;
}
