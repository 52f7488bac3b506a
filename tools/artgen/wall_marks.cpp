// gauge_marks.png and the wall marks every other picture shares.
#include "wall_marks.h"

#include "palette.h"

#include <cmath>

namespace {

// Draws the wall marks as a coloured face inside a dark rim, from one set of proportions that
// scales with the requested size. markPath lays down the outline and its return value tells
// drawWallMark how to paint it: zero means a filled shape, anything else the width of a stroked
// one. drawGaugeMarks lines the four marks up through the same routine. The star's eight points
// alternate between arm and waist, 45 degrees apart, starting at the top.
void starPath(cairo_t* cr, double cx, double cy, double arm, double waist) {
    for (int i = 0; i < 8; ++i) {
        const double angle = -M_PI / 2 + i * M_PI / 4;
        const double r = i % 2 == 0 ? arm : waist;
        const double x = cx + r * std::cos(angle), y = cy + r * std::sin(angle);
        if (i == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

// The shape as a path; stroked marks (stripe, ring) report their stroke width.
double markPath(cairo_t* cr, int wallCode, double cx, double cy, double size) {
    const double h = size / 2;
    switch (wallCode) {
        case 4:
            starPath(cr, cx, cy, h * 0.95, h * 0.32);
            return 0;
        case 6:
            cairo_move_to(cr, cx - h * 0.62, cy + h * 0.62);
            cairo_line_to(cr, cx + h * 0.62, cy - h * 0.62);
            return size * 0.26;
        case 7:
            // Without a new sub-path, an arc joins any current point to its start with a straight
            // line.
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx, cy, h * 0.62, 0, 2 * M_PI);
            return size * 0.2;
        case 8: {
            const double side = size * 0.64;
            roundedRect(cr, cx - side / 2, cy - side / 2, side, side, size * 0.06);
            return 0;
        }
        default:
            return 0;
    }
}

}  // namespace

void drawWallMark(cairo_t* cr, int wallCode, double cx, double cy, double size, Rgb face) {
    if (wallCode != 4 && (wallCode < 6 || wallCode > 8)) return;
    // The rim is a tenth of the size but at least 1.2: size 10 gives 1.2, size 13 gives 1.3.
    const double rim = std::max(1.2, size * 0.1);
    cairo_save(cr);
    // cairo_save does not cover the path, so anything the caller left there would be painted with
    // the mark.
    cairo_new_path(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const double width = markPath(cr, wallCode, cx, cy, size);
    if (width > 0) {
        // The rim shows on both sides of the stroke, hence twice. A stripe of size 13 is 3.38 wide
        // and its dark underlay 5.98.
        cairo_set_line_width(cr, width + 2 * rim);
        setColour(cr, palette::outline);
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, width);
        setColour(cr, face);
        cairo_stroke(cr);
    } else {
        // A stroke is centred on the outline, so its inner half disappears under the fill and one
        // rim's width remains outside.
        cairo_set_line_width(cr, 2 * rim);
        setColour(cr, palette::outline);
        cairo_stroke_preserve(cr);
        setColour(cr, face);
        cairo_fill(cr);
        // A glint on the stud's upper-left edge makes it read as raised.
        if (wallCode == 8) {
            const double side = size * 0.64;
            fillRect(cr, cx - side / 2 + 1, cy - side / 2 + 1, side - 2, std::max(1.0, size * 0.08), palette::white,
                     0.7);
        }
    }
    cairo_restore(cr);
}

Rgb wallMarkFace(int wallCode, bool lit) {
    switch (wallCode) {
        case 6:
            return lit ? mix(palette::red, palette::white, 0.55) : mix(palette::red, palette::white, 0.2);
        case 7:
            return lit ? mix(palette::green, palette::white, 0.55) : mix(palette::green, palette::white, 0.1);
        case 8:
            return lit ? mix(palette::blue, palette::white, 0.55) : mix(palette::blue, palette::white, 0.2);
        default:
            return lit ? palette::white : palette::light;
    }
}

cairo_surface_t* drawGaugeMarks() {
    cairo_surface_t* surface = newSurface(4 * GaugeMarkCell, GaugeMarkCell);
    cairo_t* cr = cairo_create(surface);
    const struct {
        int code;
        Rgb face;
    } marks[4] = {{4, palette::white},
                  {6, mix(palette::red, palette::white, 0.25)},
                  {7, mix(palette::green, palette::white, 0.25)},
                  {8, mix(palette::blue, palette::white, 0.25)}};
    for (int i = 0; i < 4; ++i) {
        const double c = i * GaugeMarkCell + GaugeMarkCell / 2.0;
        // The 3 px taken off leave room for the rim: at size 13 the star's arm reaches 6.175 plus
        // 1.3, or 7.475, within the half cell of 8, so neighbouring marks do not touch.
        drawWallMark(cr, marks[i].code, c, GaugeMarkCell / 2.0, GaugeMarkCell - 3, marks[i].face);
    }
    cairo_destroy(cr);
    return surface;
}
