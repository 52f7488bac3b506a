// map_d.png and map.png: every block of the level, dark and lit, at the place the level cuts it
// from. Each piece is drawn on its own small surface so nothing spills into a neighbour.
#include "artwork.h"
#include "block_art.h"
#include "canvas.h"
#include "mark.h"
#include "palette.h"
#include "wall_marks.h"

#include <cmath>
#include <functional>

namespace {

constexpr int SheetWidth = 512;
constexpr int SheetHeight = 1024;
constexpr double CopingTop = 20.0;  // the walkable top of ground-like pieces and lifts

using PieceFn = std::function<void(cairo_t*, int w, int h)>;

// Gives draw a transparent surface of w x h with its own origin, then copies the result to (x, y)
// unscaled. Whatever runs over the piece's edge is lost, and several routines below rely on that
// to cut shapes they draw too wide. Line caps, joins and widths set by draw vanish with the
// piece's context.
void drawPiece(cairo_t* sheet, int x, int y, int w, int h, const PieceFn& draw) {
    cairo_surface_t* piece = newSurface(w, h);
    cairo_t* cr = cairo_create(piece);
    draw(cr, w, h);
    cairo_destroy(cr);
    cairo_set_source_surface(sheet, piece, x, y);
    cairo_paint(sheet);
    cairo_surface_destroy(piece);
}

// --- rooftop ledges ------------------------------------------------------------------------

enum class LedgeEnd { None, Left, Right };

void drawLedgeWall(cairo_t* cr, bool lit, double left, double right) {
    const Rgb wall = lit ? hex(0x2a3578) : palette::nearBuilding;
    // The wall starts under the 5 px coping and fades to nothing at row 64, so the ledge has no
    // hard lower edge.
    verticalGradient(cr, left, CopingTop + 5, right - left, 64 - CopingTop - 5, wall, 1.0, wall, 0.0);
    // Windows repeat every 16 px so a 16 px slope slice shows a whole one.
    for (double wx = 4; wx < 32; wx += 16) {
        // Skips a window that would not fit whole. The windows span 4 to 12 and 20 to 28, so both
        // still fit when drawLedge moves an end in to 3 or 29.
        if (wx < left || wx + 8 > right) continue;
        if (lit) {
            radialGlow(cr, wx + 4, 40, 11, palette::window, 0.35);
            fillRect(cr, wx, 33, 8, 13, palette::window, 0.95);
            fillRect(cr, wx, 33, 8, 3, palette::white, 0.6);
        } else {
            fillRect(cr, wx, 33, 8, 13, hex(0x2a3468), 0.9);
            fillRect(cr, wx, 33, 8, 2, hex(0x3a4680), 0.9);
        }
        fillRect(cr, wx + 3.5, 33, 1, 13, lit ? hex(0xc09a50) : palette::nearBuilding, 0.8);
    }
}

void drawCoping(cairo_t* cr, bool lit, double left, double right, LedgeEnd end) {
    // Even unlit, the walkable edge must read at a glance: a pale top line over a mid-blue coping,
    // well above anything the backdrop shows.
    const Rgb body = lit ? hex(0xc8d4ff) : hex(0x4656a8);
    // The lit and unlit branches choose colours alone; the geometry below is shared, so both
    // versions of a ledge have their edge at the same height.
    const Rgb top = lit ? palette::white : hex(0xaebcff);
    if (lit) {
        // Light spills up from the lit edge into the open air above it.
        cairo_pattern_t* spill = cairo_pattern_create_linear(0, CopingTop - 9, 0, CopingTop);
        cairo_pattern_add_color_stop_rgba(spill, 0, palette::glow.r, palette::glow.g, palette::glow.b, 0);
        cairo_pattern_add_color_stop_rgba(spill, 1, palette::glow.r, palette::glow.g, palette::glow.b, 0.45);
        cairo_set_source(cr, spill);
        // The glow starts 3 px in from a free end, so it does not hang in the air beside the
        // rounded corner.
        cairo_rectangle(cr, left + (end == LedgeEnd::Left ? 3 : 0), CopingTop - 9,
                        right - left - (end != LedgeEnd::None ? 3 : 0), 9);
        cairo_fill(cr);
        cairo_pattern_destroy(spill);
    }
    const double radius = end == LedgeEnd::None ? 0.0 : 3.5;
    // A side that joins another piece is drawn 4 px too far, so its corner falls outside the 32 px
    // cell and neighbouring pieces meet without a gap. A left end runs from 4 to 36, a right end
    // from -4 to 28.
    const double x0 = end == LedgeEnd::Left ? left + 1 : left - 4;
    const double x1 = end == LedgeEnd::Right ? right - 1 : right + 4;
    roundedRect(cr, x0, CopingTop, x1 - x0, 5, radius);
    setColour(cr, body);
    cairo_fill(cr);
    // The pale line stops 2 px short of a rounded end, where it would otherwise stick out past the
    // curve.
    cairo_rectangle(cr, x0 + (end == LedgeEnd::Left ? 2 : 0), CopingTop, x1 - x0 - (end != LedgeEnd::None ? 2 : 0), 2);
    setColour(cr, top);
    cairo_fill(cr);
    fillRect(cr, left, CopingTop + 5, right - left, 1.5, palette::outline, 0.8);
}

// A free end stands 3 px inside the cell, while joined sides fill it to the border. The wall goes
// down first, then the trim along the free side, and the coping last so that it covers the tops of
// both.
void drawLedge(cairo_t* cr, bool lit, LedgeEnd end) {
    const double left = end == LedgeEnd::Left ? 3.0 : 0.0;
    const double right = end == LedgeEnd::Right ? 29.0 : 32.0;
    drawLedgeWall(cr, lit, left, right);
    if (end != LedgeEnd::None) {
        // The trim is 2 px wide and lies within the wall: columns 3 to 5 at a left end, 27 to 29
        // at a right one.
        const double x = end == LedgeEnd::Left ? left : right - 2;
        verticalGradient(cr, x, CopingTop + 5, 2, 34, lit ? palette::litTrim : palette::trim, 1.0,
                         lit ? palette::litTrim : palette::trim, 0.0);
    }
    drawCoping(cr, lit, left, right, end);
}

// Keeps the walkable top at CopingTop like the ledges, but fills the full 32 px and has no end
// pieces.
void drawFinishFloor(cairo_t* cr, bool lit) {
    const Rgb wall = lit ? hex(0x4a3f22) : hex(0x1f2142);
    verticalGradient(cr, 0, CopingTop + 8, 32, 36, wall, 1.0, wall, 0.0);
    if (lit) {
        cairo_pattern_t* spill = cairo_pattern_create_linear(0, CopingTop - 9, 0, CopingTop);
        cairo_pattern_add_color_stop_rgba(spill, 0, palette::halo.r, palette::halo.g, palette::halo.b, 0);
        cairo_pattern_add_color_stop_rgba(spill, 1, palette::halo.r, palette::halo.g, palette::halo.b, 0.6);
        cairo_set_source(cr, spill);
        cairo_rectangle(cr, 0, CopingTop - 9, 32, 9);
        cairo_fill(cr);
        cairo_pattern_destroy(spill);
    }
    const Rgb a = lit ? palette::white : palette::lightDark;
    const Rgb b = lit ? hex(0x1a1a24) : hex(0x10132c);
    // Eight squares of 4 px fill the width exactly. Because eight is even, the pattern carries on
    // across a tile border: the last square of row 0 is b, and the next tile begins with a.
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 8; ++col) {
            fillRect(cr, col * 4, CopingTop + row * 4, 4, 4, (row + col) % 2 ? b : a);
        }
    }
    fillRect(cr, 0, CopingTop + 8, 32, 1.5, palette::outline, 0.8);
    fillRect(cr, 0, CopingTop + 9.5, 32, 2, lit ? palette::halo : hex(0x6b6440), 0.9);
}

void drawLift(cairo_t* cr, bool lit, int w) {
    // Thrusters under the plate hold it up; their exhaust fades into the night.
    for (double tx : {16.0, w - 32.0}) {
        // The thrusters sit at 16 and w - 32, which on a 96 px lift are columns 16 to 32 and 64 to
        // 80, the same distance from both ends. The flame narrows from 12 px at the nozzle to 6 px
        // at row 64, where its alpha reaches zero.
        cairo_pattern_t* flame = cairo_pattern_create_linear(0, 38, 0, 64);
        const Rgb f = lit ? palette::halo : palette::edge;
        cairo_pattern_add_color_stop_rgba(flame, 0, f.r, f.g, f.b, lit ? 0.85 : 0.35);
        cairo_pattern_add_color_stop_rgba(flame, 1, f.r, f.g, f.b, 0);
        cairo_set_source(cr, flame);
        cairo_move_to(cr, tx + 2, 38);
        cairo_line_to(cr, tx + 14, 38);
        cairo_line_to(cr, tx + 11, 64);
        cairo_line_to(cr, tx + 5, 64);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_pattern_destroy(flame);
        roundedRect(cr, tx, 31, 16, 8, 2.5);
        setColour(cr, palette::outline);
        cairo_fill(cr);
        roundedRect(cr, tx + 1, 31, 14, 6.5, 2);
        setColour(cr, lit ? palette::steel : palette::steelDark);
        cairo_fill(cr);
    }
    // The plate is drawn after the thrusters so that it hides their upper edges. Its top lies at
    // CopingTop, level with the ledges.
    roundedRect(cr, 1, CopingTop - 0.5, w - 2, 13, 4);
    setColour(cr, palette::outline);
    cairo_fill(cr);
    roundedRect(cr, 2, CopingTop, w - 4, 11.5, 3.5);
    setColour(cr, lit ? palette::litTrim : palette::trim);
    cairo_fill(cr);
    roundedRect(cr, 3, CopingTop, w - 6, 2, 1);
    setColour(cr, lit ? palette::white : hex(0xaebcff));
    cairo_fill(cr);
    // A strip of running lights along the plate.
    for (double lx = 10; lx < w - 8; lx += 10) {
        // On a 96 px lift the lights stand at 10, 20 and so on up to 80, eight in all. The glow
        // has to come before the dot, or it would wash over it.
        if (lit) radialGlow(cr, lx, CopingTop + 7, 5, palette::halo, 0.6);
        fillCircle(cr, lx, CopingTop + 7, 1.6, lit ? palette::light : hex(0x5a648a));
    }
}

// --- walls -------------------------------------------------------------------------------

struct PaneColours {
    // frame is the border, face and deep are the two ends of the diagonal shading, and facet tints
    // the upper-left wedge.
    Rgb frame, deep, face, facet;
};

// The unlit colours are partly mixed towards the lit one, so a dark wall still hints at the colour
// it will show. The lit ones are mixed towards white instead.
PaneColours paneColours(Rgb darkBase, Rgb litBase, bool lit) {
    if (lit)
        return {mix(litBase, palette::white, 0.55), scaled(litBase, 0.7), litBase, mix(litBase, palette::white, 0.5)};
    return {mix(darkBase, litBase, 0.55), scaled(darkBase, 0.75), darkBase, mix(darkBase, litBase, 0.35)};
}

// Builds the block from the outside in: a 1 px outline, the frame, then a 25 px body from 3.5 to
// 28.5. Each layer covers the middle of the one before, so the order matters. The wall's mark
// comes last and stays on top of the facets.
void drawCrystalPane(cairo_t* cr, const PaneColours& c, bool lit, int wallCode) {
    fillRect(cr, 0, 0, 32, 32, palette::outline);
    fillRect(cr, 1, 1, 30, 30, c.frame);
    cairo_pattern_t* body = cairo_pattern_create_linear(3, 3, 29, 29);
    cairo_pattern_add_color_stop_rgb(body, 0, c.face.r, c.face.g, c.face.b);
    cairo_pattern_add_color_stop_rgb(body, 1, c.deep.r, c.deep.g, c.deep.b);
    cairo_set_source(cr, body);
    cairo_rectangle(cr, 3.5, 3.5, 25, 25);
    cairo_fill(cr);
    cairo_pattern_destroy(body);
    // Facets: a bright upper-left wedge and a dim lower-right one, meeting in the middle.
    cairo_move_to(cr, 3.5, 3.5);
    // The wedge folds in at the centre (16, 16), which leaves the lower-right half showing the
    // darker end of the shading.
    cairo_line_to(cr, 28.5, 3.5);
    cairo_line_to(cr, 16, 16);
    cairo_line_to(cr, 3.5, 28.5);
    cairo_close_path(cr);
    setColour(cr, c.facet, 0.55);
    cairo_fill(cr);
    strokeLine(cr, 6, 9, 10, 5, 1.6, palette::white, lit ? 0.9 : 0.35);
    // Unlit, a pale top edge keeps the block apart from the dark backdrop behind it.
    if (!lit) fillRect(cr, 1, 1, 30, 1.5, mix(c.frame, palette::white, 0.45));
    drawWallMark(cr, wallCode, 16.5, 16.5, 15, wallMarkFace(wallCode, lit));
}

// The one wall without a gauge mark; crossed braces and studs set it apart from the crystal panes.
void drawSteelWall(cairo_t* cr, bool lit) {
    const Rgb plate = lit ? palette::steel : palette::steelDark;
    const Rgb brace = lit ? hex(0x5f677c) : hex(0x2a2e3a);
    const Rgb shine = lit ? hex(0xe4e9f2) : hex(0x4f566a);
    const Rgb stud = lit ? palette::rivet : palette::rivetDark;
    fillRect(cr, 0, 0, 32, 32, palette::outline);
    fillRect(cr, 1, 1, 30, 30, plate);
    fillRect(cr, 1, 1, 30, 1.5, shine);
    fillRect(cr, 1, 1, 1.5, 30, shine);
    // Square caps lengthen the braces by half their width, which carries them under the corner
    // studs. The cap stays set on the context, so a caller that draws on with the same context
    // should save and restore around this block.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    strokeLine(cr, 5, 5, 27, 27, 4.5, brace);
    strokeLine(cr, 27, 5, 5, 27, 4.5, brace);
    strokeLine(cr, 5, 4.2, 27.8, 27, 1.0, shine, 0.6);
    strokeLine(cr, 26.2, 4.2, 4.2, 26.2, 1.0, shine, 0.6);
    for (double rx : {4.5, 27.5}) {
        for (double ry : {4.5, 27.5}) {
            // Outline, stud and highlight shrink from 2.3 to 0.7, and the highlight moves up and
            // left to suggest light from that side.
            fillCircle(cr, rx, ry, 2.3, palette::outline);
            fillCircle(cr, rx, ry, 1.7, stud);
            fillCircle(cr, rx - 0.5, ry - 0.5, 0.7, palette::white, lit ? 0.9 : 0.3);
        }
    }
}

// --- items -------------------------------------------------------------------------------

void drawGem(cairo_t* cr, Rgb darkish, Rgb bright, bool lit, int wallCode) {
    // Lighting changes the body and the strength of the highlights. The mark at the end uses its
    // lit face in both versions, so a gem can be told apart in the dark too.
    const Rgb base = lit ? bright : darkish;
    // The glow must come before the outline is built: it ends with a fill, which would consume
    // that path.
    if (lit) radialGlow(cr, 16, 16, 16, bright, 0.55);
    gemOutline(cr, 16, 17, 22);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Half of the 4 px stroke falls inside the gem and is covered by the fill, leaving a 2 px
    // outline.
    cairo_set_line_width(cr, 4);
    setColour(cr, palette::outline);
    cairo_stroke_preserve(cr);
    setColour(cr, base);
    cairo_fill(cr);
    // Crown facets.
    cairo_move_to(cr, 10, 7);
    cairo_line_to(cr, 22, 7);
    cairo_line_to(cr, 27, 13);
    cairo_line_to(cr, 5, 13);
    cairo_close_path(cr);
    setColour(cr, mix(base, palette::white, 0.45));
    cairo_fill(cr);
    cairo_move_to(cr, 16, 27);
    cairo_line_to(cr, 27, 13);
    cairo_line_to(cr, 19, 13);
    cairo_close_path(cr);
    // The right-hand facet is darker than the base while the crown is lighter, which gives the
    // flat shape its depth.
    setColour(cr, scaled(base, 0.65));
    cairo_fill(cr);
    // The two facet lines are gathered in one path and stroked together, so their translucent
    // white does not double where they meet.
    cairo_set_line_width(cr, 0.9);
    setColour(cr, palette::white, lit ? 0.8 : 0.35);
    cairo_move_to(cr, 13, 7);
    cairo_line_to(cr, 11, 13);
    cairo_line_to(cr, 16, 27);
    cairo_move_to(cr, 19, 7);
    cairo_line_to(cr, 21, 13);
    cairo_stroke(cr);
    fillCircle(cr, 11, 10, 1.3, palette::white, lit ? 1.0 : 0.5);
    // The mark of the gauge the gem fills, as on the walls that gauge breaks.
    drawWallMark(cr, wallCode, 16, 17.5, 10, wallMarkFace(wallCode, true));
}

void drawLightOrb(cairo_t* cr, bool lit) {
    // The halo ends at radius 16, the edge of the 32 px cell, so it is not cut off.
    radialGlow(cr, 16, 16, 16, lit ? palette::halo : palette::lightDark, lit ? 0.8 : 0.3);
    fillCircle(cr, 16, 16, 8.5, palette::outline);
    // The inner circle sits up and to the left of the outer one, which moves the bright spot off
    // centre and makes the disc look round. The disc's radius of 6.5 leaves 2 px of the outline
    // disc visible.
    cairo_pattern_t* orb = cairo_pattern_create_radial(14, 14, 1, 16, 16, 7);
    const Rgb core = lit ? palette::white : palette::light;
    const Rgb rim = lit ? palette::halo : palette::lightDark;
    cairo_pattern_add_color_stop_rgb(orb, 0, core.r, core.g, core.b);
    cairo_pattern_add_color_stop_rgb(orb, 1, rim.r, rim.g, rim.b);
    cairo_set_source(cr, orb);
    cairo_arc(cr, 16, 16, 6.5, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(orb);
    if (lit) {
        strokeLine(cr, 16, 3, 16, 29, 1.0, palette::white, 0.8);
        strokeLine(cr, 3, 16, 29, 16, 1.0, palette::white, 0.8);
    }
}

// --- rams --------------------------------------------------------------------------------

void drawRam(cairo_t* cr, Rgb darkBase, Rgb litBase, bool lit, int wallCode) {
    // Three tones carry the whole ram: body for the main face, bright for the top edge and the
    // marks, deep for the bottom. Unlit, the body moves just 15% towards the lit colour but bright
    // moves 60%, so the chevrons stay readable on it.
    const Rgb body = lit ? litBase : mix(darkBase, litBase, 0.15);
    const Rgb bright = lit ? mix(litBase, palette::white, 0.65) : mix(darkBase, litBase, 0.6);
    const Rgb deep = lit ? scaled(litBase, 0.6) : scaled(darkBase, 0.6);
    // Crest: a swept wake of the ram's own colour above its top.
    for (int i = 0; i < 3; ++i) {
        // The three streaks start at the body's top edge, row 40, and sweep up to the right. Their
        // upper tips end at rows 30, 21 and 12, and lit alphas drop from 0.8 to 0.6 and 0.4.
        const double y = 36 - i * 9;
        cairo_move_to(cr, 12 + i * 10, 40);
        cairo_curve_to(cr, 30 + i * 10, y, 70, y - 4, 126, y - 6);
        cairo_line_to(cr, 126, y + 2);
        cairo_curve_to(cr, 80, y + 2, 50, 38, 30 + i * 12, 40);
        cairo_close_path(cr);
        setColour(cr, i == 0 ? bright : body, lit ? 0.8 - i * 0.2 : 0.6 - i * 0.15);
        cairo_fill(cr);
    }
    // Painted over the crest, so the streaks seem to rise from behind the body.
    roundedRect(cr, 1, 40, 126, 56, 7);
    setColour(cr, palette::outline);
    cairo_fill(cr);
    roundedRect(cr, 3, 42, 122, 52, 5.5);
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, 42, 0, 94);
    cairo_pattern_add_color_stop_rgb(shade, 0, bright.r, bright.g, bright.b);
    cairo_pattern_add_color_stop_rgb(shade, 0.18, body.r, body.g, body.b);
    cairo_pattern_add_color_stop_rgb(shade, 1, deep.r, deep.g, deep.b);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
    // Chevrons pointing the way it rushes.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    // Cap and join are set explicitly because drawRamBlock also lends this routine a context owned
    // by another drawing, which may hold other settings.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    for (int i = 0; i < 2; ++i) {
        // The tips lie at columns 16 and 42 and the arms open to the right, so the chevrons point
        // left.
        const double tip = 16 + i * 26;
        cairo_move_to(cr, tip + 20, 50);
        cairo_line_to(cr, tip, 68);
        cairo_line_to(cr, tip + 20, 86);
        cairo_set_line_width(cr, 9);
        setColour(cr, palette::outline, 0.7);
        // The path is kept and stroked again at 6 px over the 9 px one, which leaves a 1.5 px dark
        // border on either side.
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 6);
        setColour(cr, i == 0 ? (lit ? palette::white : bright) : bright, i == 0 ? 1.0 : 0.75);
        cairo_stroke(cr);
    }
    // Speed lines trail behind the mark of the gauge that breaks it.
    for (int i = 0; i < 4; ++i) {
        const double y = 52 + i * 10;
        // Odd lines start 6 px later, at 106 instead of 100, for a staggered look; all four end at
        // 120.
        const double x0 = 100 + (i % 2) * 6;
        strokeLine(cr, x0, y, 120, y, 2.5, bright, lit ? 0.9 : 0.55);
    }
    drawWallMark(cr, wallCode, 82, 68, 24, wallMarkFace(wallCode, lit));
    // Rivets along the top and bottom bands.
    for (double x = 10; x < 124; x += 14) {
        // The rivets run from column 10 to 122 in steps of 14, nine to a band.
        fillCircle(cr, x, 46, 1.2, palette::outline, 0.6);
        fillCircle(cr, x, 90, 1.2, palette::outline, 0.6);
    }
}

// --- scenery -----------------------------------------------------------------------------

// Unlit scenery sinks into the night sky: darker and lower in contrast than anything solid, so
// the ground and the blocks stand out in front of it.
void sinkIntoNight(cairo_t* cr, int w, int h) {
    // ATOP tints pixels in proportion to the alpha they already have and leaves that alpha alone,
    // so the open gaps of a scaffold stay transparent. It covers the full w x h, so it has to run
    // on the piece's own surface; on the shared sheet it could tint other pieces.
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    setColour(cr, palette::skyTop, 0.55);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Three bars in the gauge colours, 16 px apart and shorter each time: 70, 52 and 34 px wide. The
// context's scale decides their final size.
void glyphBars(cairo_t* cr, double x, double y, bool lit) {
    const Rgb colours[3] = {palette::red, palette::green, palette::blue};
    const Rgb dims[3] = {palette::redDark, palette::greenDark, palette::blueDark};
    for (int i = 0; i < 3; ++i) {
        const Rgb c = lit ? colours[i] : mix(dims[i], colours[i], 0.25);
        roundedRect(cr, x, y + i * 16, 70 - i * 18, 9, 4.5);
        setColour(cr, c);
        cairo_fill(cr);
    }
}

// Horizontal positions are fixed for a 256 px wide piece; h sets how far the posts reach. They run
// to the last row, so the sign has no visible gap beneath it.
void drawBillboard(cairo_t* cr, bool lit, int h) {
    const Rgb frame = lit ? palette::litTrim : palette::trim;
    const Rgb strut = lit ? hex(0x3a4690) : palette::farBuilding;
    for (double px : {58.0, 192.0}) {
        fillRect(cr, px, 112, 8, h - 112, strut);
        fillRect(cr, px, 112, 2, h - 112, frame, 0.7);
    }
    cairo_set_line_width(cr, 2);
    setColour(cr, strut);
    // Each cross is 24 px tall. With h at 190 they start at 130 and 158 and end at 182 at the
    // lowest, inside the piece.
    for (double y = 130; y < h - 20; y += 28) {
        cairo_move_to(cr, 66, y);
        cairo_line_to(cr, 192, y + 24);
        cairo_move_to(cr, 192, y);
        cairo_line_to(cr, 66, y + 24);
    }
    cairo_stroke(cr);
    fillRect(cr, 30, 112, 196, 5, frame);
    fillRect(cr, 30, 106, 2, 8, frame);
    fillRect(cr, 224, 106, 2, 8, frame);
    roundedRect(cr, 14, 12, 228, 96, 4);
    setColour(cr, palette::outline);
    cairo_fill(cr);
    roundedRect(cr, 17, 15, 222, 90, 3);
    setColour(cr, lit ? hex(0x1d2660) : hex(0x111738));
    // The panel's path is kept after filling, so the same shape can be stroked as its border.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    setColour(cr, frame);
    cairo_stroke(cr);
    // Abstract glyphs: a ring, a prism and three bars.
    cairo_arc(cr, 56, 60, 24, 0, 2 * M_PI);
    cairo_set_line_width(cr, 7);
    setColour(cr, lit ? palette::light : hex(0x5e5a48));
    cairo_stroke(cr);
    cairo_move_to(cr, 108, 82);
    cairo_line_to(cr, 128, 36);
    cairo_line_to(cr, 148, 82);
    cairo_close_path(cr);
    setColour(cr, lit ? palette::white : hex(0x4a5280));
    cairo_fill(cr);
    glyphBars(cr, 162, 36, lit);
    // Lamps over the panel.
    for (double lx : {52.0, 128.0, 204.0}) {
        if (lit) {
            // The light cones are drawn after the glyphs and at low alpha, so they brighten the
            // sign without hiding it.
            cairo_move_to(cr, lx - 3, 10);
            cairo_line_to(cr, lx + 3, 10);
            cairo_line_to(cr, lx + 22, 60);
            cairo_line_to(cr, lx - 22, 60);
            cairo_close_path(cr);
            setColour(cr, palette::light, 0.16);
            cairo_fill(cr);
        }
        fillRect(cr, lx - 5, 4, 10, 6, lit ? palette::light : palette::trim);
        fillRect(cr, lx - 1, 0, 2, 4, frame);
    }
}

// Draws from back to front: legs and braces, tank, roof, beacon, ladder and lights. The tank
// covers the leg tops and the roof covers the tank's upper edge, so changing the order would
// expose the joints.
void drawWaterTower(cairo_t* cr, bool lit, int h) {
    const Rgb wood = lit ? hex(0x3b4478) : hex(0x151b42);
    const Rgb band = lit ? palette::litTrim : palette::trim;
    const Rgb leg = lit ? hex(0x323b70) : palette::farBuilding;
    // Legs and braces.
    const double legTop = 150, legBottom = h;
    // Both rows mirror around column 128, the middle of the piece: 82 pairs with 174, and 62 with
    // 194. The feet stand wider than the tops, so the legs splay.
    const double tops[4] = {82, 110, 146, 174};
    const double feet[4] = {62, 104, 152, 194};
    for (int i = 0; i < 4; ++i) {
        cairo_move_to(cr, tops[i], legTop);
        cairo_line_to(cr, feet[i], legBottom);
        cairo_set_line_width(cr, i == 0 || i == 3 ? 7 : 5);
        setColour(cr, leg);
        cairo_stroke(cr);
    }
    cairo_set_line_width(cr, 2.2);
    setColour(cr, leg);
    for (double t = 0.0; t < 0.9; t += 0.34) {
        // t takes the values 0, 0.34 and 0.68, giving three crossed panels. The last one ends at
        // 1.02 of the leg height, slightly below the piece, where its surface cuts it off.
        const double y0 = legTop + (legBottom - legTop) * t, y1 = legTop + (legBottom - legTop) * (t + 0.34);
        // Gives a leg's column at height y by linear interpolation, so brace ends sit on the
        // slanted legs. Halfway down, leg 0 is at 82 - 20 * 0.5 = 72.
        auto xAt = [&](int i, double y) { return tops[i] + (feet[i] - tops[i]) * (y - legTop) / (legBottom - legTop); };
        cairo_move_to(cr, xAt(0, y0), y0);
        cairo_line_to(cr, xAt(3, y1), y1);
        cairo_move_to(cr, xAt(3, y0), y0);
        cairo_line_to(cr, xAt(0, y1), y1);
        cairo_move_to(cr, xAt(0, y1), y1);
        cairo_line_to(cr, xAt(3, y1), y1);
    }
    cairo_stroke(cr);
    // Tank.
    roundedRect(cr, 62, 44, 132, 110, 10);
    setColour(cr, palette::outline);
    cairo_fill(cr);
    cairo_rectangle(cr, 66, 48, 124, 102);
    cairo_pattern_t* staves = cairo_pattern_create_linear(66, 0, 190, 0);
    // Dark, bright at 35%, then dark again from left to right: this makes the flat rectangle look
    // like a round tank.
    cairo_pattern_add_color_stop_rgb(staves, 0, wood.r * 0.7, wood.g * 0.7, wood.b * 0.7);
    cairo_pattern_add_color_stop_rgb(staves, 0.35, wood.r * 1.25, wood.g * 1.25, wood.b * 1.25);
    cairo_pattern_add_color_stop_rgb(staves, 1, wood.r * 0.6, wood.g * 0.6, wood.b * 0.6);
    cairo_set_source(cr, staves);
    cairo_fill(cr);
    cairo_pattern_destroy(staves);
    for (double x = 76; x < 190; x += 12) fillRect(cr, x, 48, 1, 102, palette::outline, 0.35);
    for (double y : {62.0, 98.0, 134.0}) fillRect(cr, 64, y, 128, 4, band);
    // Roof and finial.
    cairo_move_to(cr, 56, 50);
    cairo_line_to(cr, 128, 14);
    cairo_line_to(cr, 200, 50);
    cairo_close_path(cr);
    setColour(cr, palette::outline);
    cairo_fill(cr);
    cairo_move_to(cr, 61, 48);
    cairo_line_to(cr, 128, 18);
    cairo_line_to(cr, 195, 48);
    cairo_close_path(cr);
    setColour(cr, lit ? hex(0x4b5596) : palette::trim);
    cairo_fill(cr);
    strokeLine(cr, 128, 2, 128, 18, 2, band);
    if (lit) radialGlow(cr, 128, 4, 14, palette::red, 0.9);
    fillCircle(cr, 128, 4, 3, lit ? palette::red : palette::redDark);
    // Ladder up the right side.
    strokeLine(cr, 178, 56, 178, h, 1.5, band);
    strokeLine(cr, 186, 56, 186, h, 1.5, band);
    // The rungs go on to the bottom of the piece, like the two rails, so the ladder reaches the
    // roof the tower stands on.
    for (double y = 60; y < h; y += 7) strokeLine(cr, 178, y, 186, y, 1.2, band);
    if (lit) {
        // Eight lights from column 74 to 186 sit on the middle band, which covers rows 98 to 102.
        for (double x = 74; x < 188; x += 16) {
            radialGlow(cr, x, 100, 6, palette::window, 0.8);
            fillCircle(cr, x, 100, 1.6, palette::light);
        }
    }
}

void drawNeonSign(cairo_t* cr, bool lit, int h) {
    const Rgb frame = lit ? palette::litTrim : palette::trim;
    const Rgb strut = lit ? hex(0x3a4690) : palette::farBuilding;
    // Scaffold.
    cairo_set_line_width(cr, 3);
    setColour(cr, strut);
    // The loop includes 216, which gives five posts. The diagonals further down stop before 216,
    // as there are four bays between the posts.
    for (double x = 40; x <= 216; x += 44) {
        cairo_move_to(cr, x, 100);
        cairo_line_to(cr, x, h);
    }
    for (double y = 120; y < h; y += 26) {
        cairo_move_to(cr, 40, y);
        cairo_line_to(cr, 216, y);
    }
    // Stroking empties the path, so the thinner width set next affects the diagonals alone.
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.5);
    for (double x = 40; x < 216; x += 44) {
        // With h at 192 the rails lie at 120, 146 and 172, and diagonals start from the first two;
        // each drops 26 px and so ends on the next rail.
        for (double y = 120; y < h - 20; y += 26) {
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + 44, y + 26);
        }
    }
    cairo_stroke(cr);
    // Sign: the racing prism gem.
    roundedRect(cr, 22, 8, 212, 92, 12);
    setColour(cr, palette::outline);
    cairo_fill(cr);
    roundedRect(cr, 25, 11, 206, 86, 10);
    setColour(cr, lit ? hex(0x1a2158) : hex(0x0f1433));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2.5);
    setColour(cr, frame);
    cairo_stroke(cr);
    // The sign's panel is finished before the gem goes on it, and it also hides the tops of the
    // scaffold posts.
    drawDashingGem(cr, 178, 54, 54, 140, lit);
}

// halfWidth describes the tapering outline, and the legs, lattice and dishes all take their
// columns from it, so a change to the taper moves them together.
void drawMast(cairo_t* cr, bool lit, int w, int h) {
    const Rgb steelColour = lit ? hex(0x7480b8) : hex(0x283170);
    const double cx = w / 2.0;
    const double topY = 70;
    // Grows in a straight line from 8 px at topY to 52 px at the bottom. With h at 352, row 211 is
    // halfway and gives 30.
    auto halfWidth = [&](double y) { return 8 + (y - topY) / (h - topY) * 44; };
    cairo_set_line_width(cr, 3);
    setColour(cr, steelColour);
    cairo_move_to(cr, cx - halfWidth(topY), topY);
    cairo_line_to(cr, cx - halfWidth(h), h);
    cairo_move_to(cr, cx + halfWidth(topY), topY);
    cairo_line_to(cr, cx + halfWidth(h), h);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.6);
    for (double y = topY; y < h - 1; y += 24) {
        // The last panel is cut to the bottom of the piece: with h at 352 it starts at 334 and
        // ends at 352 instead of 358.
        const double y1 = std::min<double>(h, y + 24);
        cairo_move_to(cr, cx - halfWidth(y), y);
        cairo_line_to(cr, cx + halfWidth(y1), y1);
        cairo_move_to(cr, cx + halfWidth(y), y);
        cairo_line_to(cr, cx - halfWidth(y1), y1);
        cairo_move_to(cr, cx - halfWidth(y1), y1);
        cairo_line_to(cr, cx + halfWidth(y1), y1);
    }
    cairo_stroke(cr);
    strokeLine(cr, cx, 10, cx, topY, 3, steelColour);
    strokeLine(cr, cx - 14, 40, cx + 14, 40, 2, steelColour);
    // Dishes.
    for (int i = 0; i < 2; ++i) {
        const double y = 130 + i * 80;
        const double side = i == 0 ? -1 : 1;
        // The first dish hangs left at row 130, the second right at row 210, both 8 px outside the
        // leg at that height.
        const double x = cx + side * (halfWidth(y) + 8);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, 0.45, 1.0);
        cairo_arc(cr, 0, 0, 16, 0, 2 * M_PI);
        // The squeeze applies while the circle's points are added. The path survives the restore,
        // and the stroke then has an even width instead of being squashed with the ellipse.
        cairo_restore(cr);
        setColour(cr, palette::outline);
        cairo_fill_preserve(cr);
        setColour(cr, lit ? palette::litTrim : palette::trim);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    // Aircraft warning lights.
    for (double y : {10.0, 120.0, 230.0}) {
        if (lit) radialGlow(cr, cx, y, 16, palette::red, 0.9);
        fillCircle(cr, cx, y, 3.2, lit ? hex(0xffb0b8) : palette::redDark);
    }
    // Lit, the left leg alone gets a thin bright line, as if the light came from that side. It is
    // drawn last so it lies on top of the lattice.
    if (lit) {
        cairo_set_line_width(cr, 1);
        setColour(cr, palette::edge, 0.9);
        cairo_move_to(cr, cx - halfWidth(topY), topY);
        cairo_line_to(cr, cx - halfWidth(h), h);
        cairo_stroke(cr);
    }
}

void drawFinishGate(cairo_t* cr, bool lit, int w, int h) {
    const Rgb post = lit ? palette::halo : palette::lightDark;
    for (double px : {5.0, w - 9.0}) {
        // On the 64 px gate the posts cover columns 5 to 9 and 55 to 59, leaving 5 px free on both
        // sides. They run to the bottom edge so that the gate meets the floor.
        fillRect(cr, px - 1, 10, 6, h - 10, palette::outline);
        fillRect(cr, px, 10, 4, h - 10, post);
        if (lit) radialGlow(cr, px + 2, 10, 9, palette::halo, 0.9);
        fillCircle(cr, px + 2, 8, 3, lit ? palette::white : palette::lightDark);
    }
    // The dark banner leaves a 2 px border around the squares: nine of 6 px run from 5 to 59,
    // flush with the outer sides of the posts, and three rows fill 17 to 35.
    fillRect(cr, 3, 15, w - 6, 22, palette::outline);
    const Rgb a = lit ? palette::white : palette::lightDark;
    const Rgb b = lit ? hex(0x14141c) : hex(0x10132c);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 9; ++col) {
            fillRect(cr, 5 + col * 6, 17 + row * 6, 6, 6, (row + col) % 2 ? b : a);
        }
    }
}

}  // namespace

// Builds one sheet, dark or lit, from the same list of rectangles, so a piece lies at the same
// place in both. Moving one here has to go together with whatever cuts the sheet apart. The caller
// owns the returned surface.
cairo_surface_t* drawLevelSheet(bool lit) {
    cairo_surface_t* surface = newSurface(SheetWidth, SheetHeight);
    cairo_t* sheet = cairo_create(surface);
    drawPiece(sheet, 32, 0, 32, 64, [lit](cairo_t* cr, int, int) { drawLedge(cr, lit, LedgeEnd::Left); });
    drawPiece(sheet, 64, 0, 32, 64, [lit](cairo_t* cr, int, int) { drawLedge(cr, lit, LedgeEnd::None); });
    drawPiece(sheet, 96, 0, 32, 64, [lit](cairo_t* cr, int, int) { drawLedge(cr, lit, LedgeEnd::Right); });
    drawPiece(sheet, 128, 0, 96, 64, [lit](cairo_t* cr, int w, int) { drawLift(cr, lit, w); });
    drawPiece(sheet, 256, 0, 32, 64, [lit](cairo_t* cr, int, int) { drawFinishFloor(cr, lit); });

    drawPiece(sheet, 0, 64, 32, 32, [lit](cairo_t* cr, int, int) { drawLightOrb(cr, lit); });
    // The walls do not stand in the order of their codes: blue, 8, comes before green, 7. The gems
    // and rams below do put green first.
    const struct { int x, code; } walls[5] = {{0, 4}, {32, 5}, {64, 6}, {96, 8}, {128, 7}};
    for (const auto& wall : walls) {
        // Capturing by reference is enough, since drawPiece calls the function before it returns.
        drawPiece(sheet, wall.x, 96, 32, 32, [&](cairo_t* cr, int, int) { drawWallBlock(cr, wall.code, lit); });
    }
    // An unlit gem takes a colour 70% of the way to the bright one, so it stands out more than an
    // unlit wall of the same colour.
    const struct {
        int x;
        Rgb itemDark, bright;
        int code;
    } gems[3] = {{0, mix(palette::redDark, palette::red, 0.7), palette::red, 6},
                 {32, mix(palette::greenDark, palette::green, 0.7), palette::green, 7},
                 {64, mix(palette::blueDark, palette::blue, 0.7), palette::blue, 8}};
    for (const auto& gem : gems) {
        drawPiece(sheet, gem.x, 128, 32, 32,
                  [&](cairo_t* cr, int, int) { drawGem(cr, gem.itemDark, gem.bright, lit, gem.code); });
    }
    const struct { int x, code; } rams[3] = {{0, 6}, {128, 7}, {256, 8}};
    for (const auto& ram : rams) {
        drawPiece(sheet, ram.x, 160, 128, 96, [&](cairo_t* cr, int, int) { drawRamBlock(cr, ram.code, lit); });
    }

    drawPiece(sheet, 0, 256, 64, 96, [lit](cairo_t* cr, int w, int h) { drawFinishGate(cr, lit, w, h); });
    // Sceneries A and B share rows 544 and 545 of the sheet; both leave them empty.
    drawPiece(sheet, 0, 354, 256, 190, [lit](cairo_t* cr, int w, int h) {
        drawBillboard(cr, lit, h);
        // The tint must follow the drawing, as it affects just what is already there. The lit
        // sheet skips it and keeps full contrast.
        if (!lit) sinkIntoNight(cr, w, h);
    });
    drawPiece(sheet, 0, 546, 256, 254, [lit](cairo_t* cr, int w, int h) {
        drawWaterTower(cr, lit, h);
        if (!lit) sinkIntoNight(cr, w, h);
    });
    drawPiece(sheet, 0, 800, 256, 192, [lit](cairo_t* cr, int w, int h) {
        drawNeonSign(cr, lit, h);
        if (!lit) sinkIntoNight(cr, w, h);
    });
    drawPiece(sheet, 288, 386, 224, 352, [lit](cairo_t* cr, int w, int h) {
        drawMast(cr, lit, w, h);
        if (!lit) sinkIntoNight(cr, w, h);
    });
    cairo_destroy(sheet);
    return surface;
}

namespace {

struct ColourPair {
    Rgb dark, bright;
};

// Gives the unlit and lit base colours for a wall code. Code 0 is the colourless ram; any code not
// listed, the light wall's 4 among them, gets the pale yellow pair.
ColourPair wallColours(int wallCode) {
    switch (wallCode) {
        case 6:
            return {palette::redDark, palette::red};
        case 7:
            return {palette::greenDark, palette::green};
        case 8:
            return {palette::blueDark, palette::blue};
        case 0:
            return {palette::trim, palette::litTrim};
        default:
            return {hex(0x5e5840), palette::light};
    }
}

}  // namespace

void drawWallBlock(cairo_t* cr, int wallCode, bool lit) {
    // Steel has its own look and leaves before wallColours, which would give code 5 the default
    // colours.
    if (wallCode == 5) {
        drawSteelWall(cr, lit);
        return;
    }
    const ColourPair c = wallColours(wallCode);
    drawCrystalPane(cr, paneColours(c.dark, c.bright, lit), lit, wallCode);
}

// Unlike drawWallBlock it has no special case for steel, so code 5 would come out in the default
// colours.
void drawRamBlock(cairo_t* cr, int wallCode, bool lit) {
    const ColourPair c = wallColours(wallCode);
    drawRam(cr, c.dark, c.bright, lit, wallCode);
}

// 96 is the width drawLevelSheet uses for the lift, so both show the same picture.
void drawLiftBlock(cairo_t* cr, bool lit) { drawLift(cr, lit, 96); }

// The sign of end picks the piece: negative the left end, zero the middle, positive the right end.
// Sides that join a neighbour are painted 4 px beyond the cell, and nothing here clips them.
void drawLedgeBlock(cairo_t* cr, int end, bool lit) {
    drawLedge(cr, lit, end < 0 ? LedgeEnd::Left : end > 0 ? LedgeEnd::Right : LedgeEnd::None);
}
