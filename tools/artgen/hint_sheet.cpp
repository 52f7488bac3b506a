// hint.png: 256 x 256 hint frames. The upper row (the obstacle and what it needs) carries the
// panel itself and uses its top half; the lower row (how to pass) is drawn over it and uses the
// bottom half, so any upper frame composes with any lower one. The keys to press are not drawn
// here: the game draws the player's own keys or pad buttons onto the sockets the lower row leaves.
#include "artwork.h"
#include "block_art.h"
#include "canvas.h"
#include "palette.h"
#include "wall_marks.h"

#include <cmath>
#include <functional>

namespace {

constexpr int Cell = 256;

void inCell(cairo_t* sheet, int x, int y, const std::function<void(cairo_t*)>& draw) {
    cairo_save(sheet);
    cairo_rectangle(sheet, x, y, Cell, Cell);
    cairo_clip(sheet);
    cairo_translate(sheet, x, y);
    draw(sheet);
    cairo_restore(sheet);
}

void drawPanel(cairo_t* cr, Rgb accent) {
    roundedRect(cr, 6, 6, 244, 244, 18);
    setColour(cr, hex(0x0a0e26), 0.84);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    setColour(cr, accent, 0.9);
    cairo_stroke(cr);
    strokeLine(cr, 26, 146, 230, 146, 1.5, accent, 0.35);
}

void caption(cairo_t* cr, const char* text, double y, Rgb colour, double size = 15) {
    selectBoldFont(cr, size);
    setColour(cr, colour);
    centredText(cr, text, 128, y);
}

// Two wall blocks stacked, the way a wall cell stands in the level, enlarged.
void wallIcon(cairo_t* cr, int code, double cx, double top, double scale) {
    cairo_save(cr);
    cairo_translate(cr, cx - 16 * scale, top);
    cairo_scale(cr, scale, scale);
    drawWallBlock(cr, code, true);
    cairo_translate(cr, 0, 32);
    drawWallBlock(cr, code, true);
    cairo_restore(cr);
}

void upperFrame(cairo_t* cr, int code) {
    const struct {
        Rgb accent;
        const char* name;
        const char* need;
    } looks[5] = {
        {palette::halo, "LIGHT WALL", "BREAKS WITH LIGHT"}, {palette::steel, "STEEL WALL", "NEVER BREAKS"},
        {palette::red, "RED WALL", "SPENDS RED"},           {palette::green, "GREEN WALL", "SPENDS GREEN"},
        {palette::blue, "BLUE WALL", "SPENDS BLUE"},
    };
    const auto& look = looks[code - 4];
    drawPanel(cr, look.accent);
    radialGlow(cr, 128, 62, 60, look.accent, 0.35);
    wallIcon(cr, code, 128, 22, 1.2);
    if (code == 5) {
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        strokeLine(cr, 98, 30, 158, 92, 9, palette::outline);
        strokeLine(cr, 158, 30, 98, 92, 9, palette::outline);
        strokeLine(cr, 98, 30, 158, 92, 5, palette::red);
        strokeLine(cr, 158, 30, 98, 92, 5, palette::red);
    } else {
        // The gauge that pays for the break, as a small bar beside the wall.
        const Rgb gauge = code == 4 ? palette::white : look.accent;
        // The gauge's own mark, as it stands beside the gauge in the HUD and on the wall.
        drawWallMark(cr, code, 180, 56, 20, gauge);
        roundedRect(cr, 194, 50, 46, 12, 3);
        setColour(cr, palette::outline);
        cairo_fill(cr);
        roundedRect(cr, 196, 52, 30, 8, 2);
        setColour(cr, gauge);
        cairo_fill(cr);
        selectBoldFont(cr, 18);
        setColour(cr, gauge);
        cairo_move_to(cr, 206, 44);
        cairo_show_text(cr, "-1");
    }
    caption(cr, look.name, 118, look.accent, 16);
    caption(cr, look.need, 137, palette::white, 14);
}

// Where the key to press goes, drawn by the game itself from the player's own bindings: a faint
// socket the size of a key, so the card reads right even before the key is drawn on it.
void keySocket(cairo_t* cr, double x, double y, double size = 40) {
    roundedRect(cr, x, y + 4, size, size, 7);
    setColour(cr, palette::outline, 0.5);
    cairo_fill(cr);
}

void lowerFrame(cairo_t* cr, int which) {
    selectBoldFont(cr, 15);
    switch (which) {
        case 1:
            selectBoldFont(cr, 18);
            setColour(cr, palette::white);
            cairo_move_to(cr, 70, 183);
            cairo_show_text(cr, "HOLD");
            keySocket(cr, 140, 156);
            caption(cr, "LIGHT UP TO BREAK WALLS", 222, palette::light, 14);
            caption(cr, "STEEL: JUMP IT OR GO ROUND", 240, palette::litTrim, 12);
            break;
        case 2:
            cairo_save(cr);
            cairo_translate(cr, 36, 150);
            cairo_scale(cr, 0.7, 0.7);
            drawLiftBlock(cr, true);
            cairo_restore(cr);
            keySocket(cr, 160, 156);
            caption(cr, "RIDE THE LIFTS", 222, palette::light, 15);
            caption(cr, "JUMP WHEN THEY RISE", 240, palette::litTrim, 12);
            break;
        case 3:
            keySocket(cr, 80, 156);
            keySocket(cr, 136, 156);
            caption(cr, "JUMP FROM PLATFORM", 222, palette::light, 15);
            caption(cr, "TO PLATFORM", 240, palette::light, 15);
            break;
        default:
            cairo_save(cr);
            cairo_translate(cr, 28, 156);
            cairo_scale(cr, 0.42, 0.42);
            drawRamBlock(cr, 0, true);
            cairo_restore(cr);
            keySocket(cr, 104, 160, 36);
            keySocket(cr, 180, 160, 36);
            selectBoldFont(cr, 14);
            setColour(cr, palette::white);
            cairo_move_to(cr, 150, 184);
            cairo_show_text(cr, "OR");
            caption(cr, "BREAK THE RAM WITH ITS", 222, palette::light, 13);
            caption(cr, "COLOUR, OR JUMP IT", 240, palette::light, 13);
            break;
    }
}

}  // namespace

cairo_surface_t* drawHintSheet() {
    cairo_surface_t* surface = newSurface(5 * Cell, 2 * Cell);
    cairo_t* cr = cairo_create(surface);
    for (int code = 4; code <= 8; ++code) {
        inCell(cr, (code - 4) * Cell, 0, [code](cairo_t* c) { upperFrame(c, code); });
    }
    for (int which = 1; which <= 4; ++which) {
        inCell(cr, (which - 1) * Cell, Cell, [which](cairo_t* c) { lowerFrame(c, which); });
    }
    cairo_destroy(cr);
    return surface;
}
