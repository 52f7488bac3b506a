// The title screen's pieces and the opening card: the logo, the menu cross and its labels, the
// washes of light that mark the selected entry, and the normal-mode backdrop.
#include "artwork.h"
#include "canvas.h"
#include "mark.h"
#include "palette.h"

#include <cmath>

namespace {

// Draws the title screen's pictures and the opening card with cairo, one function to a picture.
// They create a surface, paint it from back to front through a temporary context, destroy the
// context and hand the surface to the caller to release. Wordmark, stars and label are helpers
// that paint on a context they are given, so the logo and the card share the same lettering. Red,
// green, blue and white go with left, up, right and down; the cross, the labels and the highlights
// spell this out separately, so a change has to be made in each.
const Rgb prism[3] = {palette::red, palette::green, palette::blue};

// "PRISM DASH" on two lines, leaning forward, with the gem racing ahead of "PRISM".
void drawWordmark(cairo_t* cr, double x, double y, double scale) {
    // Keeps the move, the scale and the slanted font set below from reaching whatever the caller
    // draws next.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    constexpr double GemX = 500, GemY = 64, GemSize = 56;
    // The trail goes down before the letters and the gem after them, so the words cover the trail
    // and the gem covers the words.
    drawGemTrail(cr, GemX, GemY, GemSize, 490);

    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_matrix_t font;
    // The third number slants the letters: x gains 0.25 of the height above the baseline, so a
    // point 88 up moves 22 to the right.
    cairo_matrix_init(&font, 88, 0, -0.25 * 88, 88, 0, 0);
    cairo_set_font_matrix(cr, &font);
    const struct {
        const char* word;
        double x, y;
    } lines[2] = {{"PRISM", 140, 100}, {"DASH", 196, 196}};
    for (const auto& line : lines) {
        cairo_move_to(cr, line.x, line.y);
        cairo_text_path(cr, line.word);
        // The same letter path is painted three times, each narrower than the last. The 12 and 6
        // strokes show 6 and 3 outside the letter, so a dark rim 3 wide surrounds a coloured rim 3
        // wide, and the fill covers their inner halves.
        cairo_set_line_width(cr, 12);
        setColour(cr, palette::outline);
        cairo_stroke_preserve(cr);
        cairo_pattern_t* edge = cairo_pattern_create_linear(line.x, 0, line.x + 320, 0);
        // Dividing by 2.0 puts the colours at 0, 0.5 and 1; whole-number division would put the
        // first two both at 0.
        for (int i = 0; i < 3; ++i) cairo_pattern_add_color_stop_rgb(edge, i / 2.0, prism[i].r, prism[i].g, prism[i].b);
        cairo_set_source(cr, edge);
        cairo_set_line_width(cr, 6);
        cairo_stroke_preserve(cr);
        cairo_pattern_destroy(edge);
        cairo_pattern_t* face = cairo_pattern_create_linear(0, line.y - 70, 0, line.y);
        cairo_pattern_add_color_stop_rgb(face, 0, 1, 1, 1);
        cairo_pattern_add_color_stop_rgb(face, 1, palette::light.r, palette::light.g, palette::light.b);
        cairo_set_source(cr, face);
        cairo_fill(cr);
        cairo_pattern_destroy(face);
    }
    drawPrismGem(cr, GemX, GemY, GemSize);
    cairo_restore(cr);
}

// The star count and the order of the draws fix the picture for a seed: an extra draw inside the
// loop would move the stars that follow.
void drawStars(cairo_t* cr, int width, int height, std::uint64_t seed, int count) {
    Dice dice(seed);
    for (int i = 0; i < count; ++i) {
        const double x = dice.between(0, width), y = dice.between(0, height);
        const double r = dice.between(0.5, 1.4), a = dice.between(0.3, 0.9);
        // Repeating each star one width to either side lets a star cut by one edge continue at the
        // opposite one, so the picture can be tiled sideways.
        for (double shift : {-static_cast<double>(width), 0.0, static_cast<double>(width)}) {
            fillCircle(cr, x + shift, y, r, palette::glow, a);
        }
    }
}

void drawLabel(cairo_t* cr, const char* text, double width, double height, Rgb underline, int align) {
    selectBoldFont(cr, 30);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text, &ext);
    // Negative align starts 4 from the left, positive ends 4 from the right, zero centres. With
    // width 200 and an advance of 120 that is 4, 76 or 40. Text too long for the picture is not
    // shrunk; centred or right-aligned it starts left of the edge and is cut.
    const double tx = align < 0 ? 4 : align > 0 ? width - ext.x_advance - 4 : (width - ext.x_advance) / 2;
    // The baseline sits 16 above the bottom, which leaves room for the underline that starts 9
    // above it.
    const double ty = height - 16;
    cairo_move_to(cr, tx, ty);
    cairo_text_path(cr, text);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 5);
    setColour(cr, palette::outline);
    // The stroke comes before the fill, so its inner half is covered and 2.5 of outline remains
    // around the full-weight letters.
    cairo_stroke_preserve(cr);
    setColour(cr, palette::white);
    cairo_fill(cr);
    roundedRect(cr, tx, height - 9, ext.x_advance, 5, 2.5);
    setColour(cr, palette::outline);
    cairo_set_line_width(cr, 2);
    cairo_stroke_preserve(cr);
    setColour(cr, underline);
    cairo_fill(cr);
}

}  // namespace

cairo_surface_t* drawTitleLogo() {
    cairo_surface_t* surface = newSurface(540, 230);
    cairo_t* cr = cairo_create(surface);
    // With the offset of 6 the lower word's baseline is at 202, and its outline reaches 208,
    // inside the height of 230.
    drawWordmark(cr, 0, 6, 1.0);
    cairo_destroy(cr);
    return surface;
}

cairo_surface_t* drawCreditCard() {
    cairo_surface_t* surface = newSurface(1280, 720);
    cairo_t* cr = cairo_create(surface);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 720);
    cairo_pattern_add_color_stop_rgb(sky, 0, palette::skyTop.r, palette::skyTop.g, palette::skyTop.b);
    cairo_pattern_add_color_stop_rgb(sky, 1, palette::skyBottom.r, palette::skyBottom.g, palette::skyBottom.b);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    drawStars(cr, 1280, 720, 5, 90);
    // Painted before the wordmark so the glow lies behind the letters.
    radialGlow(cr, 640, 330, 420, palette::edge, 0.18);
    drawWordmark(cr, 316, 200, 1.0);
    selectBoldFont(cr, 18);
    setColour(cr, palette::litTrim);
    centredText(cr, "A NIGHT RUN ACROSS THE ROOFTOPS", 640, 520);
    cairo_destroy(cr);
    return surface;
}

cairo_surface_t* drawTitleBackground() {
    constexpr int W = 640, H = 720;
    cairo_surface_t* surface = newSurface(W, H);
    cairo_t* cr = cairo_create(surface);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, H);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.03, 0.04, 0.12);
    cairo_pattern_add_color_stop_rgb(sky, 0.55, 0.10, 0.08, 0.26);
    cairo_pattern_add_color_stop_rgb(sky, 0.78, 0.22, 0.12, 0.34);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.08, 0.06, 0.18);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    // Stars are placed in the top 380 rows, clear of the light bands, which begin at 456.
    drawStars(cr, W, 380, 9, 50);
    // A band of split light along the horizon.
    for (int i = 0; i < 3; ++i) {
        // The bands are 28 high but 12 apart, so neighbours overlap by 16 and their colours mix.
        // The last ends at 508.
        const double y = 470 + i * 12;
        cairo_pattern_t* band = cairo_pattern_create_linear(0, y - 14, 0, y + 14);
        cairo_pattern_add_color_stop_rgba(band, 0, prism[i].r, prism[i].g, prism[i].b, 0);
        // Opacity peaks in the middle and is zero at both rims, so the filled rectangle shows no
        // hard edge.
        cairo_pattern_add_color_stop_rgba(band, 0.5, prism[i].r, prism[i].g, prism[i].b, 0.32);
        cairo_pattern_add_color_stop_rgba(band, 1, prism[i].r, prism[i].g, prism[i].b, 0);
        cairo_set_source(cr, band);
        cairo_rectangle(cr, 0, y - 14, W, 28);
        cairo_fill(cr);
        cairo_pattern_destroy(band);
    }
    // Rooftops, wrapped at the panel's edges.
    Dice dice(31);
    double x = 0;
    // The last building usually runs past the right edge; the wrapped copy brings that part back
    // in on the left.
    while (x < W) {
        // Whole-number sizes keep walls and roofs on pixel boundaries, and make the window loops
        // below run the same number of times for both copies.
        const double w = std::round(dice.between(50, 120));
        const double top = std::round(dice.between(520, 610));
        // Drawn once per building, outside the copy loop, so both copies light their windows from
        // the same seed and match across the seam.
        const std::uint64_t seed = dice.next();
        // A building from 600 to 700 is painted there and again from -40 to 60. Its visible parts,
        // 600 to 640 and 0 to 60, join up when the panel is repeated.
        for (double shift : {-static_cast<double>(W), 0.0}) {
            const double bx = x + shift;
            fillRect(cr, bx, top, w, H - top, palette::farBuilding);
            fillRect(cr, bx, top, w, 2, palette::edge, 0.8);
            Dice windows(seed);
            for (double wy = top + 12; wy < H - 6; wy += 16) {
                for (double wx = bx + 8; wx + 6 < bx + w - 6; wx += 14) {
                    // The draw is made for unlit windows as well, so the sequence stays in step
                    // with the window positions.
                    if (windows.upTo(4) == 0) fillRect(cr, wx, wy, 6, 8, palette::window, 0.7);
                }
            }
        }
        x += w;
    }
    cairo_destroy(cr);
    return surface;
}

cairo_surface_t* drawMenuCross() {
    cairo_surface_t* surface = newSurface(100, 100);
    cairo_t* cr = cairo_create(surface);
    // A diamond pad: each arrow in the colour of the entry it leads to.
    cairo_move_to(cr, 50, 4);
    cairo_line_to(cr, 96, 50);
    cairo_line_to(cr, 50, 96);
    cairo_line_to(cr, 4, 50);
    cairo_close_path(cr);
    setColour(cr, palette::outline, 0.85);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2.5);
    setColour(cr, palette::litTrim);
    cairo_stroke(cr);
    const struct {
        double angle;
        Rgb colour;
    } arrows[4] = {{-M_PI / 2, palette::green}, {M_PI, palette::red}, {0, palette::blue}, {M_PI / 2, palette::white}};
    // One arrow is described pointing right, tip 36 and base 20 from the centre, and then turned.
    // With y growing downwards, -pi/2 points up and pi/2 points down.
    for (const auto& a : arrows) {
        cairo_save(cr);
        cairo_translate(cr, 50, 50);
        cairo_rotate(cr, a.angle);
        cairo_move_to(cr, 36, 0);
        cairo_line_to(cr, 20, -11);
        cairo_line_to(cr, 20, 11);
        cairo_close_path(cr);
        setColour(cr, a.colour);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    fillCircle(cr, 50, 50, 7, palette::light);
    cairo_destroy(cr);
    return surface;
}

cairo_surface_t* drawMenuLabel(const char* text, int width, int height) {
    cairo_surface_t* surface = newSurface(width, height);
    cairo_t* cr = cairo_create(surface);
    Rgb underline = palette::white;
    int align = 0;
    // Looks at the first letter alone, so text must not be null, and a new label beginning with M
    // or T takes that entry's colour and side. Anything else, an empty string included, is green
    // and centred.
    if (text[0] == 'M') {
        underline = palette::red;
        align = 1;
    } else if (text[0] == 'T') {
        underline = palette::blue;
        align = -1;
    } else {
        underline = palette::green;
    }
    drawLabel(cr, text, width, height, underline, align);
    cairo_destroy(cr);
    return surface;
}

cairo_surface_t* drawMenuQuestion() {
    cairo_surface_t* surface = newSurface(20, 40);
    cairo_t* cr = cairo_create(surface);
    selectBoldFont(cr, 34);
    cairo_move_to(cr, 1, 34);
    cairo_text_path(cr, "?");
    // Stroked before filling, so 1.5 of outline stays visible around the mark.
    cairo_set_line_width(cr, 3);
    setColour(cr, palette::outline);
    cairo_stroke_preserve(cr);
    setColour(cr, palette::white);
    cairo_fill(cr);
    cairo_destroy(cr);
    return surface;
}

namespace {

// A wash of light from one side of the screen with a brighter pool around the entry's label.
// Both fade out inside the picture, so no edge of it shows.
cairo_surface_t* sideWash(int width, Rgb colour, double labelX, double poolRadius, bool fromLeft) {
    // labelX is measured inside this picture, not on the screen. The pool reaches poolRadius to
    // either side of it, so it has to fit within width: 480 + 250 = 730 of 760 on the left, and
    // 180 - 175 = 5 from the edge on the right.
    cairo_surface_t* surface = newSurface(width, 720);
    cairo_t* cr = cairo_create(surface);
    // Swapping the two ends lets one gradient serve both sides: its strong end is always the
    // screen edge the light comes from.
    const double strong = fromLeft ? 0 : width, faint = fromLeft ? width : 0;
    cairo_pattern_t* wash = cairo_pattern_create_linear(strong, 0, faint, 0);
    cairo_pattern_add_color_stop_rgba(wash, 0, colour.r, colour.g, colour.b, 0.5);
    cairo_pattern_add_color_stop_rgba(wash, 1, colour.r, colour.g, colour.b, 0.0);
    cairo_set_source(cr, wash);
    cairo_paint(cr);
    cairo_pattern_destroy(wash);
    // Fade the wash towards the top and bottom edges of the screen as well.
    radialGlow(cr, labelX, 555, poolRadius, colour, 0.6);
    cairo_destroy(cr);
    return surface;
}

cairo_surface_t* searchlight(int width, double fromX, double toX, bool withPool) {
    cairo_surface_t* surface = newSurface(width, 720);
    cairo_t* cr = cairo_create(surface);
    const double ty = 465;
    // Mirrors the beam's corner offsets, so the same four points serve a light shining to the
    // right or to the left.
    const double side = toX > fromX ? 1 : -1;
    cairo_move_to(cr, fromX, 0);
    cairo_line_to(cr, fromX + side * 130, 0);
    cairo_line_to(cr, toX + side * 10, ty + 25);
    cairo_line_to(cr, toX - side * 70, ty + 35);
    cairo_close_path(cr);
    cairo_pattern_t* beam = cairo_pattern_create_linear(fromX, 0, toX, ty);
    cairo_pattern_add_color_stop_rgba(beam, 0, palette::green.r, palette::green.g, palette::green.b, 0.55);
    // The beam loses most of its strength over the first four fifths and reaches zero at the
    // target, so the far end of the shape does not show as a cut.
    cairo_pattern_add_color_stop_rgba(beam, 0.8, palette::green.r, palette::green.g, palette::green.b, 0.2);
    cairo_pattern_add_color_stop_rgba(beam, 1, palette::green.r, palette::green.g, palette::green.b, 0.0);
    cairo_set_source(cr, beam);
    cairo_fill(cr);
    cairo_pattern_destroy(beam);
    if (withPool) radialGlow(cr, toX, ty, 110, palette::green, 0.5);
    cairo_destroy(cr);
    return surface;
}

}  // namespace

// MUGEN (left, label centred at x 480): red from the left edge.
cairo_surface_t* drawHighlightMugen() { return sideWash(760, palette::red, 480, 250, true); }

// TIME ATTACK (right, drawn from x 690, label centred at 870): blue from the right edge.
cairo_surface_t* drawHighlightTime() { return sideWash(590, palette::blue, 180, 175, false); }

// RECORDS (up, label centred at 640, 465): two green searchlights from the top corners. The left
// half (drawn from x 40) also carries the pool of light where they meet.
cairo_surface_t* drawHighlightRecords(bool rightHalf) {
    // This half begins at screen x 659 and ends at 1280, so the target at 640 lies 19 left of the
    // picture and the beam runs off its edge. It paints no pool, because the halves overlap
    // between 659 and 740 and the glow would be added twice.
    if (rightHalf) return searchlight(621, 621 - 10, 640 - 659, false);
    // Begins at screen x 40, so the shared target at 640 becomes 600 here.
    return searchlight(700, 10, 640 - 40, true);
}

// The secret toggle (down, the question mark at 640, 640): a low white glow.
cairo_surface_t* drawHighlightToggle() {
    cairo_surface_t* surface = newSurface(700, 115);
    cairo_t* cr = cairo_create(surface);
    cairo_save(cr);
    cairo_translate(cr, 350, 60);
    // Stretches the round glow sideways: a radius of 55 becomes 330 by 55. Centred at (350, 60) it
    // spans 20 to 680 across and 5 to 115 down, which just fits the picture.
    cairo_scale(cr, 6.0, 1.0);
    radialGlow(cr, 0, 0, 55, palette::white, 0.7);
    cairo_restore(cr);
    cairo_destroy(cr);
    return surface;
}
