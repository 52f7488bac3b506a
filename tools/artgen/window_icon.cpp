// The window icon: a white beam entering a prism and leaving as red, green and blue, on a
// night-blue tile. One drawing, scaled to any size.
#include "artwork.h"
#include "canvas.h"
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
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    strokeLine(cr, 1.5, 19.5, 13, 16.5, 2.2, palette::light);
    const Rgb rays[3] = {palette::red, palette::green, palette::blue};
    for (int i = 0; i < 3; ++i) strokeLine(cr, 18, 16 + i * 1.2, 30.5, 11 + i * 5, 2.4, rays[i]);
    cairo_move_to(cr, 16, 5);
    cairo_line_to(cr, 25, 25);
    cairo_line_to(cr, 7, 25);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColour(cr, palette::glow, 0.25);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2.2);
    setColour(cr, palette::white);
    cairo_stroke(cr);
    cairo_destroy(cr);
    return surface;
}
