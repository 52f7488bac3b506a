// Small drawing helpers over cairo shared by every picture of the generator.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>

struct Rgb {
    double r, g, b;
};

constexpr Rgb hex(std::uint32_t value) {
    return {((value >> 16) & 0xff) / 255.0, ((value >> 8) & 0xff) / 255.0, (value & 0xff) / 255.0};
}

Rgb mix(Rgb a, Rgb b, double t);
Rgb scaled(Rgb c, double factor);

void setColour(cairo_t* cr, Rgb c, double alpha = 1.0);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
void fillRect(cairo_t* cr, double x, double y, double w, double h, Rgb c, double alpha = 1.0);
void fillCircle(cairo_t* cr, double x, double y, double radius, Rgb c, double alpha = 1.0);
void strokeLine(cairo_t* cr, double x1, double y1, double x2, double y2, double width, Rgb c, double alpha = 1.0);
// A round light: full colour at the centre fading to nothing at the radius.
void radialGlow(cairo_t* cr, double x, double y, double radius, Rgb c, double alpha);
void verticalGradient(cairo_t* cr, double x, double y, double w, double h, Rgb top, double topAlpha, Rgb bottom,
                      double bottomAlpha);

cairo_surface_t* newSurface(int width, int height);
// Three box passes in each direction approximate a gaussian; `wrapX` keeps tiles seamless.
void blurSurface(cairo_surface_t* surface, int radius, bool wrapX = false);

// Draws whatever `shapes` draws (in one colour) as a blurred halo under the caller's next shapes.
// The shapes are drawn with the caller's transformation, on a layer the size of the target.
void paintHalo(cairo_t* cr, const std::function<void(cairo_t*)>& shapes, Rgb colour, double alpha, int radius,
               bool wrapX = false);

// Deterministic pseudo-random numbers: the same sequence on every machine and every build.
struct Dice {
    std::uint64_t state;
    explicit Dice(std::uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    std::uint32_t next();
    double unit();    // 0 <= value < 1
    int upTo(int n);  // 0..n inclusive
    double between(double low, double high);
};

void selectBoldFont(cairo_t* cr, double size);
// Text centred on (cx, baseline y).
void centredText(cairo_t* cr, const char* text, double cx, double y);
double textWidth(cairo_t* cr, const char* text);

bool writePng(cairo_surface_t* surface, const char* path);
