// Particle_Small.png: five 64 x 64 glowing flakes (white, red, green, blue, and the Dark
// variant's violet), each a soft halo with a four-pointed spark at its heart.
#include "artwork.h"
#include "canvas.h"
#include "palette.h"

#include <cmath>

namespace {

void drawSparkPoints(cairo_t* cr, double cx, double cy, double longArm, double shortArm) {
    cairo_move_to(cr, cx, cy - longArm);
    cairo_curve_to(cr, cx + 1.5, cy - 3, cx + 3, cy - 1.5, cx + shortArm, cy);
    cairo_curve_to(cr, cx + 3, cy + 1.5, cx + 1.5, cy + 3, cx, cy + longArm);
    cairo_curve_to(cr, cx - 1.5, cy + 3, cx - 3, cy + 1.5, cx - shortArm, cy);
    cairo_curve_to(cr, cx - 3, cy - 1.5, cx - 1.5, cy - 3, cx, cy - longArm);
    cairo_close_path(cr);
}

// Small and crisp on purpose: six of these leave the runner every frame and live half a
// second, so a wide soft glow would fog the runner's feet and the ledge under them.
void drawFlake(cairo_t* cr, double cx, double cy, Rgb halo, Rgb core, double haloAlpha) {
    radialGlow(cr, cx, cy, 9, halo, haloAlpha * 0.45);
    drawSparkPoints(cr, cx, cy, 7.5, 5);
    setColour(cr, mix(core, halo, 0.35), 0.95);
    cairo_fill(cr);
    fillCircle(cr, cx, cy, 1.8, core);
}

}  // namespace

cairo_surface_t* drawParticles() {
    cairo_surface_t* surface = newSurface(320, 64);
    cairo_t* cr = cairo_create(surface);
    drawFlake(cr, 32, 32, palette::halo, palette::white, 0.75);
    drawFlake(cr, 96, 32, palette::red, hex(0xffd6da), 0.85);
    drawFlake(cr, 160, 32, palette::green, hex(0xd8ffe5), 0.85);
    drawFlake(cr, 224, 32, palette::blue, hex(0xd8e8ff), 0.85);
    drawFlake(cr, 288, 32, palette::violet, hex(0x3a1458), 0.9);
    cairo_destroy(cr);
    return surface;
}
