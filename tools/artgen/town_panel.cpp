// back_town_d.png and back_town.png: one 640 x 720 panel of the night town, tiled side by side.
// Far towers, mid blocks and a near roofline; every shape is drawn modulo 640 so the right edge
// runs on into the left one. The lit panel holds only what the light brings out.
#include "artwork.h"
#include "canvas.h"
#include "palette.h"

#include <cmath>
#include <vector>

namespace {

// Renders the night town in a dark and a lit version from one fixed-seed plan, so buildings,
// windows and signs line up exactly between the two pictures. planTown lists the buildings back to
// front, and drawTownPanel paints them in that order, sending each through wrapped so that it
// crosses the seam. The dark version ends with a veil of sky colour over everything; the lit one
// gathers its lights on a separate surface, then lays them over their own halo. Windows are not
// stored: each pass replays them from the building's seed.
constexpr int Width = 640;
constexpr int Height = 720;

enum class Layer { Far, Mid, Near };

struct Building {
    Layer layer;
    double x, w, top;
    bool tank, antenna, spire;
    int sign;  // 0 none, 1 bar, 2 ring, 3 diamond
    Rgb signColour;
    double signY;
    std::uint64_t windowSeed;
};

const Rgb signColours[4] = {palette::red, palette::green, palette::blue, palette::violet};

std::vector<Building> planTown() {
    std::vector<Building> town;
    // The number and order of dice calls fix the whole town. The && tests below skip their roll
    // for some layers, so moving a line or adding a roll can change every building planned after
    // it.
    Dice dice(2024);
    const struct {
        Layer layer;
        double minTop, maxTop, minW, maxW, gap;
    } layers[3] = {
        {Layer::Far, 150, 320, 36, 70, 6}, {Layer::Mid, 320, 430, 56, 110, 10}, {Layer::Near, 520, 600, 90, 170, 14}};
    for (const auto& l : layers) {
        double x = dice.between(0, 30);
        while (x < Width - 20) {
            Building b{};
            b.layer = l.layer;
            b.x = std::round(x);
            b.w = std::round(dice.between(l.minW, l.maxW));
            // The last building of a row may run about 10 px past the panel, and wrapped carries
            // that part to the left edge. With x = 600 and a width of 90 the end would be 690, so
            // the width becomes 50. As x is below 620 here, a cut building still keeps more than
            // 30 px.
            if (x + b.w > Width + 10) b.w = Width + 10 - x;
            b.top = std::round(dice.between(l.minTop, l.maxTop));
            b.tank = l.layer == Layer::Mid && dice.upTo(2) == 0;
            b.antenna = dice.upTo(2) == 0;
            b.spire = l.layer == Layer::Far && dice.upTo(3) == 0;
            b.sign = l.layer != Layer::Far && dice.upTo(2) == 0 ? 1 + dice.upTo(2) : 0;
            b.signColour = signColours[dice.upTo(3)];
            b.signY = b.top + dice.between(16, 40);
            b.windowSeed = dice.next();
            town.push_back(b);
            x += b.w + dice.between(0, l.gap);
        }
    }
    return town;
}

Rgb layerColour(Layer layer) {
    switch (layer) {
        case Layer::Far:
            return palette::farBuilding;
        case Layer::Mid:
            return palette::midBuilding;
        default:
            return palette::nearBuilding;
    }
}

// Only adds to the current path; the caller fills it. The dark panel fills it with colour and the
// lit panel uses it to erase, so both must share this one outline or lights would show through a
// roof.
void buildingShape(cairo_t* cr, const Building& b) {
    cairo_rectangle(cr, b.x, b.top, b.w, Height - b.top);
    if (b.spire) {
        cairo_move_to(cr, b.x + b.w * 0.25, b.top);
        cairo_line_to(cr, b.x + b.w * 0.5, b.top - 40);
        cairo_line_to(cr, b.x + b.w * 0.75, b.top);
        cairo_close_path(cr);
    }
    if (b.tank) {
        cairo_rectangle(cr, b.x + b.w * 0.6, b.top - 26, 22, 20);
        cairo_rectangle(cr, b.x + b.w * 0.6 + 3, b.top - 6, 3, 6);
        cairo_rectangle(cr, b.x + b.w * 0.6 + 16, b.top - 6, 3, 6);
        // The tank's roof overhangs its 22 px body by 2 px on each side, from -2 to 24.
        cairo_move_to(cr, b.x + b.w * 0.6 - 2, b.top - 26);
        cairo_line_to(cr, b.x + b.w * 0.6 + 11, b.top - 36);
        cairo_line_to(cr, b.x + b.w * 0.6 + 24, b.top - 26);
        cairo_close_path(cr);
    }
    if (b.antenna) cairo_rectangle(cr, b.x + b.w * 0.2, b.top - 30, 2, 30);
}

// Window grid of a building; `each` receives every window and whether it is lit at night.
template <typename Fn>
void forEachWindow(const Building& b, Fn each) {
    Dice dice(b.windowSeed);
    const double size = b.layer == Layer::Far ? 4 : b.layer == Layer::Mid ? 6 : 8;
    const double stepX = size * 2.2, stepY = size * 2.6;
    const double inset = size;
    const double first = b.top + (b.layer == Layer::Near ? 18 : 12);
    for (double y = first; y < Height - 8; y += stepY) {
        // Half a pixel of slack keeps a last column that just misses the inset. A far tower 36
        // wide has windows of 4 at offsets 4, 12.8 and 21.6; the next, at 30.4, would end at 34.4,
        // past the limit of 32.5.
        for (double x = b.x + inset; x + size <= b.x + b.w - inset + 0.5; x += stepX) {
            // One roll from 0 to 99 per window, drawn whether or not it ends up lit. The dark
            // panel lights rolls below 6 and the lit panel those below 30 to 45, so a window
            // glowing in the dark picture also glows in the lit one.
            const std::uint32_t roll = dice.next() % 100;
            each(x, y, size, roll);
        }
    }
}

void drawBuildingDark(cairo_t* cr, const Building& b) {
    setColour(cr, layerColour(b.layer));
    buildingShape(cr, b);
    cairo_fill(cr);
    const Rgb trim = b.layer == Layer::Near ? palette::trim : mix(layerColour(b.layer), palette::trim, 0.5);
    fillRect(cr, b.x, b.top, b.w, b.layer == Layer::Near ? 4 : 2, trim);
    forEachWindow(b, [&](double x, double y, double size, std::uint32_t roll) {
        if (roll < 6) fillRect(cr, x, y, size, size * 1.3, palette::window, 0.35);
        else fillRect(cr, x, y, size, size * 1.3, palette::skyBottom, 0.55);
    });
    if (b.sign) {
        setColour(cr, mix(palette::skyTop, b.signColour, 0.22));
        // The bar keeps 8 px free on each side until it reaches 60: a building 70 wide gets 54,
        // one of 76 or more gets 60. drawSignLit repeats these numbers and must change with them.
        if (b.sign == 1) roundedRect(cr, b.x + 8, b.signY, std::min(60.0, b.w - 16), 10, 5);
        else cairo_arc(cr, b.x + b.w / 2, b.signY + 10, 10, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    // The lamp sits on the mast of buildingShape: 1 is half the mast's width of 2, and 31 puts the
    // centre just above its 30 px height.
    if (b.antenna) fillCircle(cr, b.x + b.w * 0.2 + 1, b.top - 31, 1.8, palette::redDark);
}

// Strokes in whatever colour the caller has set. drawBuildingLit calls it twice, a wide coloured
// line and then a thin pale one on top, which gives the look of a neon tube.
void drawSignLit(cairo_t* cr, const Building& b, double width) {
    cairo_set_line_width(cr, width);
    if (b.sign == 1) roundedRect(cr, b.x + 8, b.signY, std::min(60.0, b.w - 16), 10, 5);
    else {
        cairo_new_sub_path(cr);
        cairo_arc(cr, b.x + b.w / 2, b.signY + 10, 10, 0, 2 * M_PI);
    }
    cairo_stroke(cr);
}

void drawBuildingLit(cairo_t* cr, const Building& b) {
    const Rgb edgeColour = b.layer == Layer::Far ? palette::edge : palette::litTrim;
    forEachWindow(b, [&](double x, double y, double size, std::uint32_t roll) {
        const int share = b.layer == Layer::Far ? 45 : b.layer == Layer::Mid ? 40 : 30;
        if (roll < static_cast<std::uint32_t>(share)) fillRect(cr, x, y, size, size * 1.3, palette::window, 0.85);
    });
    // Lit edges along the roof and down the sides.
    cairo_set_line_width(cr, b.layer == Layer::Near ? 3 : 1.5);
    setColour(cr, edgeColour, 0.9);
    // The path is left open at the bottom so no line runs along the panel's lower edge. The 0.75
    // inset is half the 1.5 line width, which keeps the edge of far and mid buildings inside their
    // walls.
    cairo_move_to(cr, b.x + 0.75, Height);
    cairo_line_to(cr, b.x + 0.75, b.top + 0.75);
    cairo_line_to(cr, b.x + b.w - 0.75, b.top + 0.75);
    cairo_line_to(cr, b.x + b.w - 0.75, Height);
    cairo_stroke(cr);
    if (b.layer == Layer::Near) fillRect(cr, b.x, b.top, b.w, 2, palette::glow);
    if (b.sign) {
        setColour(cr, b.signColour);
        drawSignLit(cr, b, 3.5);
        setColour(cr, mix(b.signColour, palette::white, 0.6));
        drawSignLit(cr, b, 1.2);
    }
    if (b.antenna) fillCircle(cr, b.x + b.w * 0.2 + 1, b.top - 31, 2.5, palette::red);
}

// Draws at x - 640, x and x + 640 so shapes cut by one edge continue at the other.
template <typename Fn>
void wrapped(cairo_t* cr, Fn draw) {
    for (double shift : {-static_cast<double>(Width), 0.0, static_cast<double>(Width)}) {
        // Save and restore keep the shifts from adding up, and also undo any colour, line width or
        // operator that draw sets.
        cairo_save(cr);
        cairo_translate(cr, shift, 0);
        draw(cr);
        cairo_restore(cr);
    }
}

void drawSky(cairo_t* cr) {
    // The gradient ends at 560; below that cairo continues with the last colour, so the foot of
    // the panel is plain skyBottom.
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 560);
    cairo_pattern_add_color_stop_rgb(sky, 0, palette::skyTop.r, palette::skyTop.g, palette::skyTop.b);
    cairo_pattern_add_color_stop_rgb(sky, 1, palette::skyBottom.r, palette::skyBottom.g, palette::skyBottom.b);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    Dice dice(77);
    for (int i = 0; i < 46; ++i) {
        const double x = dice.between(0, Width), y = dice.between(6, 300);
        const double r = dice.between(0.5, 1.3);
        wrapped(cr, [&](cairo_t* c) { fillCircle(c, x, y, r, palette::glow, dice.between(0.25, 0.75)); });
    }
}

}  // namespace

cairo_surface_t* drawTownPanel(bool lit) {
    const std::vector<Building> town = planTown();
    cairo_surface_t* surface = newSurface(Width, Height);
    cairo_t* cr = cairo_create(surface);
    if (!lit) {
        drawSky(cr);
        // All three copies of a building are drawn before the next building starts, so nearer ones
        // cover farther ones at the seam too.
        for (const Building& b : town) wrapped(cr, [&](cairo_t* c) { drawBuildingDark(c, b); });
        // The unlit town stays low in contrast behind the rooftops the runner lands on.
        setColour(cr, palette::skyTop, 0.42);
        cairo_paint(cr);
    } else {
        // Each building hides the lights of the ones behind it before showing its own.
        cairo_surface_t* lights = newSurface(Width, Height);
        cairo_t* lc = cairo_create(lights);
        for (const Building& b : town) {
            wrapped(lc, [&](cairo_t* c) {
                // CLEAR erases only inside the filled outline. The operator must return to OVER
                // before the lights are drawn, or they would erase as well.
                cairo_set_operator(c, CAIRO_OPERATOR_CLEAR);
                buildingShape(c, b);
                cairo_fill(c);
                cairo_set_operator(c, CAIRO_OPERATOR_OVER);
                drawBuildingLit(c, b);
            });
        }
        cairo_destroy(lc);
        // The halo goes down first so that the sharp lights, painted next from the same surface,
        // stay crisp on top of it.
        paintHalo(
            cr,
            [&](cairo_t* c) {
                cairo_set_source_surface(c, lights, 0, 0);
                cairo_paint(c);
            },
            palette::halo, 0.45, 10, true);
        cairo_set_source_surface(cr, lights, 0, 0);
        cairo_paint(cr);
        cairo_surface_destroy(lights);
    }
    cairo_destroy(cr);
    return surface;
}
