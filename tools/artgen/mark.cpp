/*
 * Paints a gem and its trail with cairo, every offset and line width scaled by the gem's width so
 * the picture keeps its proportions at any size. Trail and gem are separate layers, each wrapped
 * in a save and restore so its source, line width, cap and join don't leak to the caller. The
 * trail has to be painted first, because the gem's body hides where the streaks end.
 */
#include "mark.h"

#include "canvas.h"
#include "palette.h"

namespace {

// The item gem's corners around its centre, in units of its width.
constexpr double Gem[5][2] = {
    {-6.0 / 22, -10.0 / 22}, {6.0 / 22, -10.0 / 22}, {11.0 / 22, -4.0 / 22}, {0.0, 10.0 / 22}, {-11.0 / 22, -4.0 / 22}};

// A horizontal streak from nothing at fromX to peakAlpha at toX.
void strokeFading(cairo_t* cr, double fromX, double toX, double y, double width, Rgb c, double peakAlpha) {
    // The gradient varies along x only, so its y of 0 serves a streak at any height. Past its ends
    // cairo repeats the end stops: the round cap at fromX stays invisible, the one at toX gets
    // peakAlpha.
    cairo_pattern_t* fade = cairo_pattern_create_linear(fromX, 0, toX, 0);
    cairo_pattern_add_color_stop_rgba(fade, 0, c.r, c.g, c.b, 0);
    cairo_pattern_add_color_stop_rgba(fade, 0.7, c.r, c.g, c.b, 0.85 * peakAlpha);
    cairo_pattern_add_color_stop_rgba(fade, 1, c.r, c.g, c.b, peakAlpha);
    cairo_set_source(cr, fade);
    cairo_move_to(cr, fromX, y);
    cairo_line_to(cr, toX, y);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
    // The context holds its own reference to the pattern, so this drops only ours.
    cairo_pattern_destroy(fade);
}

void drawTrail(cairo_t* cr, double cx, double cy, double size, double trail, bool lit) {
    const Rgb bright[3] = {palette::red, palette::green, palette::blue};
    const Rgb dim[3] = {palette::redDark, palette::greenDark, palette::blueDark};
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 3; ++i) {
        const Rgb c = lit ? bright[i] : mix(dim[i], bright[i], 0.25);
        // The streaks sit at -0.2, 0 and +0.2 of the size. At size 100 they are 20 apart: the
        // cores, 11 wide, leave gaps of 9, while the lit halos, 30 wide, overlap.
        const double y = cy + (i - 1) * 0.2 * size;
        // A trail longer than 0.1 * size keeps fromX left of toX.
        const double fromX = cx - trail, toX = cx - 0.1 * size;
        if (lit) strokeFading(cr, fromX, toX, y, 0.3 * size, c, 0.25);
        strokeFading(cr, fromX, toX, y, 0.11 * size, c, 1.0);
    }
}

void drawGemBody(cairo_t* cr, double cx, double cy, double size, bool lit) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    gemOutline(cr, cx, cy, size);
    cairo_set_line_width(cr, 0.12 * size);
    setColour(cr, palette::outline);
    // Keeps the path for the face's fill, which covers the stroke's inner half: at size 100, 6 of
    // its 12 units stay visible.
    cairo_stroke_preserve(cr);
    // The face splits light: red, green and blue across it.
    cairo_pattern_t* face = cairo_pattern_create_linear(cx - 0.4 * size, cy, cx + 0.4 * size, cy);
    const double strength = lit ? 1.0 : 0.45;
    cairo_pattern_add_color_stop_rgb(face, 0, palette::red.r * strength, palette::red.g * strength,
                                     palette::red.b * strength);
    cairo_pattern_add_color_stop_rgb(face, 0.5, palette::green.r * strength, palette::green.g * strength,
                                     palette::green.b * strength);
    cairo_pattern_add_color_stop_rgb(face, 1, palette::blue.r * strength, palette::blue.g * strength,
                                     palette::blue.b * strength);
    cairo_set_source(cr, face);
    cairo_fill(cr);
    cairo_pattern_destroy(face);
    // Crown catching the light, pavilion in shade.
    cairo_move_to(cr, cx + Gem[0][0] * size, cy + Gem[0][1] * size);
    cairo_line_to(cr, cx + Gem[1][0] * size, cy + Gem[1][1] * size);
    cairo_line_to(cr, cx + Gem[2][0] * size, cy + Gem[2][1] * size);
    // Skips corner 3, the bottom tip, so the crown closes straight across the gem's widest line.
    cairo_line_to(cr, cx + Gem[4][0] * size, cy + Gem[4][1] * size);
    cairo_close_path(cr);
    setColour(cr, palette::white, lit ? 0.3 : 0.12);
    cairo_fill(cr);
    cairo_move_to(cr, cx + Gem[3][0] * size, cy + Gem[3][1] * size);
    cairo_line_to(cr, cx + Gem[2][0] * size, cy + Gem[2][1] * size);
    cairo_line_to(cr, cx + 0.12 * size, cy + Gem[2][1] * size);
    cairo_close_path(cr);
    setColour(cr, palette::outline, 0.35);
    cairo_fill(cr);
    strokeLine(cr, cx - 0.15 * size, cy - 0.42 * size, cx - 0.22 * size, cy - 0.2 * size, 0.05 * size, palette::white,
               lit ? 0.9 : 0.35);
}

}  // namespace

// Only adds the path to the context; the caller strokes or fills it, and any path already pending
// is painted along with it.
void gemOutline(cairo_t* cr, double cx, double cy, double size) {
    cairo_move_to(cr, cx + Gem[0][0] * size, cy + Gem[0][1] * size);
    for (int i = 1; i < 5; ++i) cairo_line_to(cr, cx + Gem[i][0] * size, cy + Gem[i][1] * size);
    cairo_close_path(cr);
}

void drawGemTrail(cairo_t* cr, double cx, double cy, double size, double trail, bool lit) {
    cairo_save(cr);
    drawTrail(cr, cx, cy, size, trail, lit);
    cairo_restore(cr);
}

void drawPrismGem(cairo_t* cr, double cx, double cy, double size, bool lit) {
    cairo_save(cr);
    // Goes under the body, so the gem's own colours aren't washed out.
    if (lit) radialGlow(cr, cx, cy, 0.9 * size, palette::glow, 0.35);
    drawGemBody(cr, cx, cy, size, lit);
    cairo_restore(cr);
}

void drawDashingGem(cairo_t* cr, double cx, double cy, double size, double trail, bool lit) {
    drawGemTrail(cr, cx, cy, size, trail, lit);
    drawPrismGem(cr, cx, cy, size, lit);
}
