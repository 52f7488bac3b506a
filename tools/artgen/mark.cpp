#include "mark.h"

#include "canvas.h"
#include "palette.h"

namespace {

// The item gem's outline, in units of its width, around its centre.
constexpr double Gem[5][2] = {{-0.27, -0.45}, {0.27, -0.45}, {0.5, -0.18}, {0.0, 0.45}, {-0.5, -0.18}};

void gemPath(cairo_t* cr, double cx, double cy, double size, int from, int to) {
    cairo_move_to(cr, cx + Gem[from][0] * size, cy + Gem[from][1] * size);
    for (int i = from + 1; i <= to; ++i) cairo_line_to(cr, cx + Gem[i % 5][0] * size, cy + Gem[i % 5][1] * size);
    cairo_close_path(cr);
}

void drawTrail(cairo_t* cr, double cx, double cy, double size, double trail, bool lit) {
    const Rgb bright[3] = {palette::red, palette::green, palette::blue};
    const Rgb dim[3] = {palette::redDark, palette::greenDark, palette::blueDark};
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 3; ++i) {
        const Rgb c = lit ? bright[i] : mix(dim[i], bright[i], 0.25);
        const double y = cy + (i - 1) * 0.2 * size;
        const double fromX = cx - trail, toX = cx - 0.1 * size;
        cairo_pattern_t* fade = cairo_pattern_create_linear(fromX, 0, toX, 0);
        cairo_pattern_add_color_stop_rgba(fade, 0, c.r, c.g, c.b, 0);
        cairo_pattern_add_color_stop_rgba(fade, 0.7, c.r, c.g, c.b, 0.85);
        cairo_pattern_add_color_stop_rgba(fade, 1, c.r, c.g, c.b, 1);
        cairo_set_source(cr, fade);
        if (lit) {
            cairo_move_to(cr, fromX, y);
            cairo_line_to(cr, toX, y);
            cairo_set_line_width(cr, 0.3 * size);
            cairo_push_group(cr);
            cairo_set_source(cr, fade);
            cairo_stroke(cr);
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, 0.25);
            cairo_set_source(cr, fade);
        }
        cairo_move_to(cr, fromX, y);
        cairo_line_to(cr, toX, y);
        cairo_set_line_width(cr, 0.11 * size);
        cairo_stroke(cr);
        cairo_pattern_destroy(fade);
    }
}

void drawGemBody(cairo_t* cr, double cx, double cy, double size, bool lit) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    gemPath(cr, cx, cy, size, 0, 4);
    cairo_set_line_width(cr, 0.12 * size);
    setColour(cr, palette::outline);
    cairo_stroke_preserve(cr);
    // The face splits light: red, green and blue across it.
    cairo_pattern_t* face = cairo_pattern_create_linear(cx - 0.4 * size, cy, cx + 0.4 * size, cy);
    const double strength = lit ? 1.0 : 0.45;
    cairo_pattern_add_color_stop_rgb(face, 0, palette::red.r * strength, palette::red.g * strength, palette::red.b * strength);
    cairo_pattern_add_color_stop_rgb(face, 0.5, palette::green.r * strength, palette::green.g * strength, palette::green.b * strength);
    cairo_pattern_add_color_stop_rgb(face, 1, palette::blue.r * strength, palette::blue.g * strength, palette::blue.b * strength);
    cairo_set_source(cr, face);
    cairo_fill(cr);
    cairo_pattern_destroy(face);
    // Crown catching the light, pavilion in shade.
    cairo_move_to(cr, cx + Gem[0][0] * size, cy + Gem[0][1] * size);
    cairo_line_to(cr, cx + Gem[1][0] * size, cy + Gem[1][1] * size);
    cairo_line_to(cr, cx + Gem[2][0] * size, cy + Gem[2][1] * size);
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

void drawGemTrail(cairo_t* cr, double cx, double cy, double size, double trail, bool lit) {
    cairo_save(cr);
    drawTrail(cr, cx, cy, size, trail, lit);
    cairo_restore(cr);
}

void drawPrismGem(cairo_t* cr, double cx, double cy, double size, bool lit) {
    cairo_save(cr);
    if (lit) radialGlow(cr, cx, cy, 0.9 * size, palette::glow, 0.35);
    drawGemBody(cr, cx, cy, size, lit);
    cairo_restore(cr);
}

void drawDashingGem(cairo_t* cr, double cx, double cy, double size, double trail, bool lit) {
    drawGemTrail(cr, cx, cy, size, trail, lit);
    drawPrismGem(cr, cx, cy, size, lit);
}
