// The window icon: the game's racing gem and its trail on a night-blue tile. One drawing,
// scaled to any size, as pixels or as the desktop's scalable SVG.
#include "artwork.h"
#include "canvas.h"
#include "mark.h"
#include "palette.h"

#include <cairo-svg.h>

namespace {

void paintWindowIcon(cairo_t* cr, int size) {
    cairo_scale(cr, size / 32.0, size / 32.0);
    roundedRect(cr, 0.5, 0.5, 31, 31, 6);
    cairo_pattern_t* tile = cairo_pattern_create_linear(0, 0, 0, 32);
    cairo_pattern_add_color_stop_rgb(tile, 0, 0.10, 0.12, 0.30);
    cairo_pattern_add_color_stop_rgb(tile, 1, palette::skyTop.r, palette::skyTop.g, palette::skyTop.b);
    cairo_set_source(cr, tile);
    cairo_fill(cr);
    cairo_pattern_destroy(tile);
    drawDashingGem(cr, 20.5, 16.5, 17, 19);
}

}  // namespace

cairo_surface_t* drawWindowIcon(int size) {
    cairo_surface_t* surface = newSurface(size, size);
    cairo_t* cr = cairo_create(surface);
    paintWindowIcon(cr, size);
    cairo_destroy(cr);
    return surface;
}

bool writeScalableIcon(const char* path, int size) {
    cairo_surface_t* surface = cairo_svg_surface_create(path, size, size);
    cairo_svg_surface_restrict_to_version(surface, CAIRO_SVG_VERSION_1_1);
    cairo_t* cr = cairo_create(surface);
    paintWindowIcon(cr, size);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const bool written = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}
