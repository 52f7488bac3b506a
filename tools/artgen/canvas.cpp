/*
 * Wraps cairo calls for shapes, glows, gradients, text and PNG output, and adds a blur and a
 * repeatable random source of its own. The fill and stroke helpers build a path, set the colour
 * and consume the path, so they expect the caller to have no unfinished path on the context. The
 * caller's transformation applies to them, and the source and line width they set stay behind.
 * paintHalo joins several parts: it draws on a spare surface, blurs that, and uses it as a mask.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

// t is not clamped: 0 gives a, 1 gives b, and values outside that range run past the two colours.
Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// Brightening stops at full intensity channel by channel, so 0.9 scaled by 1.25 gives 1.0, not
// 1.125, and a strong factor can shift the hue.
Rgb scaled(Rgb c, double factor) {
    return {std::min(1.0, c.r * factor), std::min(1.0, c.g * factor), std::min(1.0, c.b * factor)};
}

void setColour(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
    // The radius cannot exceed half the shorter side, or the corner arcs would overlap: a 40 x 10
    // box asked for 8 gets 5.
    const double r = std::min(radius, std::min(w, h) / 2);
    // Without a new subpath, cairo_arc would draw a line from the current point to the first
    // corner.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void fillRect(cairo_t* cr, double x, double y, double w, double h, Rgb c, double alpha) {
    cairo_rectangle(cr, x, y, w, h);
    setColour(cr, c, alpha);
    cairo_fill(cr);
}

void fillCircle(cairo_t* cr, double x, double y, double radius, Rgb c, double alpha) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, radius, 0, 2 * M_PI);
    setColour(cr, c, alpha);
    cairo_fill(cr);
}

void strokeLine(cairo_t* cr, double x1, double y1, double x2, double y2, double width, Rgb c, double alpha) {
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_set_line_width(cr, width);
    setColour(cr, c, alpha);
    cairo_stroke(cr);
}

// The middle stop makes the light fall off faster than a straight ramp: with alpha 0.8 it is down
// to 0.36 at 35% of the radius.
void radialGlow(cairo_t* cr, double x, double y, double radius, Rgb c, double alpha) {
    cairo_pattern_t* glow = cairo_pattern_create_radial(x, y, 0, x, y, radius);
    cairo_pattern_add_color_stop_rgba(glow, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(glow, 0.35, c.r, c.g, c.b, alpha * 0.45);
    cairo_pattern_add_color_stop_rgba(glow, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, glow);
    cairo_arc(cr, x, y, radius, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
}

void verticalGradient(cairo_t* cr, double x, double y, double w, double h, Rgb top, double topAlpha, Rgb bottom,
                      double bottomAlpha) {
    cairo_pattern_t* ramp = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgba(ramp, 0, top.r, top.g, top.b, topAlpha);
    cairo_pattern_add_color_stop_rgba(ramp, 1, bottom.r, bottom.g, bottom.b, bottomAlpha);
    cairo_set_source(cr, ramp);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(ramp);
}

cairo_surface_t* newSurface(int width, int height) {
    return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
}

namespace {

// One box pass over a line of `count` samples `stride` apart, for each of the 4 channels.
void boxPass(std::uint8_t* line, int count, int stride, int radius, bool wrap, std::vector<int>& scratch) {
    scratch.assign(static_cast<std::size_t>(count) * 4, 0);
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < 4; ++c) scratch[i * 4 + c] = line[i * stride + c];
    }
    // The samples were copied first because the line is overwritten in place. The sum then slides
    // along, adding one sample and dropping one, so the cost per pixel does not grow with the
    // radius. Adding window / 2 rounds to nearest: with a window of 3, a sum of 11 gives 4.
    const int window = 2 * radius + 1;
    auto sample = [&](int i, int c) {
        // The second modulo handles negative indexes: with 32 samples, -2 becomes 30.
        if (wrap) i = ((i % count) + count) % count;
        else i = std::clamp(i, 0, count - 1);
        return scratch[i * 4 + c];
    };
    for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int i = -radius; i <= radius; ++i) sum += sample(i, c);
        for (int i = 0; i < count; ++i) {
            line[i * stride + c] = static_cast<std::uint8_t>((sum + window / 2) / window);
            sum += sample(i + radius + 1, c) - sample(i - radius, c);
        }
    }
}

}  // namespace

// Works directly on the pixels, hence the flush before and the mark_dirty after. Each pass uses
// half the radius, at least 1; a radius of 6 gives three passes of 3, which reach 9 pixels.
// Columns do not wrap.
void blurSurface(cairo_surface_t* surface, int radius, bool wrapX) {
    if (radius <= 0) return;
    cairo_surface_flush(surface);
    std::uint8_t* data = cairo_image_surface_get_data(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<int> scratch;
    const int passRadius = std::max(1, radius / 2);
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y) boxPass(data + y * stride, width, 4, passRadius, wrapX, scratch);
        for (int x = 0; x < width; ++x) boxPass(data + x * 4, height, stride, passRadius, false, scratch);
    }
    cairo_surface_mark_dirty(surface);
}

void paintHalo(cairo_t* cr, const std::function<void(cairo_t*)>& shapes, Rgb colour, double alpha, int radius,
               bool wrapX) {
    cairo_surface_t* target = cairo_get_target(cr);
    cairo_surface_t* layer = newSurface(cairo_image_surface_get_width(target), cairo_image_surface_get_height(target));
    cairo_t* lc = cairo_create(layer);
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    cairo_set_matrix(lc, &matrix);
    cairo_set_source_rgba(lc, 1, 1, 1, 1);
    shapes(lc);
    cairo_destroy(lc);
    blurSurface(layer, radius, wrapX);
    // Recolour the blurred coverage and lay it down.
    cairo_save(cr);
    // The layer is already in device pixels, so the caller's transformation must not apply a
    // second time. The mask uses the layer's alpha alone.
    cairo_identity_matrix(cr);
    setColour(cr, colour, alpha);
    cairo_mask_surface(cr, layer, 0, 0);
    cairo_restore(cr);
    cairo_surface_destroy(layer);
}

// A state of zero would stay zero for good; the + 1 in the constructor keeps seed 0 away from it.
std::uint32_t Dice::next() {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return static_cast<std::uint32_t>((state * 0x2545F4914F6CDD1Dull) >> 32);
}

double Dice::unit() { return next() / 4294967296.0; }

// n must not be negative: -1 would divide by zero.
int Dice::upTo(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n + 1)); }

double Dice::between(double low, double high) { return low + (high - low) * unit(); }

void selectBoldFont(cairo_t* cr, double size) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
}

double textWidth(cairo_t* cr, const char* text) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text, &extents);
    return extents.x_advance;
}

void centredText(cairo_t* cr, const char* text, double cx, double y) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text, &extents);
    // Centres the visible ink rather than the advance width, so the left bearing is taken off.
    cairo_move_to(cr, cx - extents.x_bearing - extents.width / 2, y);
    cairo_show_text(cr, text);
}

bool writePng(cairo_surface_t* surface, const char* path) {
    cairo_surface_flush(surface);
    return cairo_surface_write_to_png(surface, path) == CAIRO_STATUS_SUCCESS;
}
