// Lines on the canvas's pixels (ScreenWidth x ScreenHeight), drawn in colour at
// coverage alpha (255: opaque). Part of the canvas; the canvas clips nothing for them.
#pragma once

#include <cstdint>

// Fills columns [x0, x1) of row y, cut to the canvas.
void canvasFillSpan(std::uint32_t* pixels, int y, int x0, int x1, std::uint32_t colour, std::uint32_t alpha);

// One-pixel line from (x1, y1) up to but not including (x2, y2).
void canvasThinLine(std::uint32_t* pixels, int x1, int y1, int x2, int y2, std::uint32_t colour, std::uint32_t alpha);

// The same line's pixels in rows [rowFrom, rowTo) only.
void canvasThinLineInRows(std::uint32_t* pixels, int x1, int y1, int x2, int y2, std::uint32_t colour,
                          std::uint32_t alpha, int rowFrom, int rowTo);

// A thin line cut to the screen once, then drawn a band of rows at a time.
struct ThinLine {
    int x1, y1, x2, y2;
    std::uint32_t colour, alpha;
    long long first, last;  // the steps that may land on screen
    int top, bottom;        // the screen rows it may touch, inclusive
};

// False when the line has nothing on screen.
bool canvasPrepareThinLine(int x1, int y1, int x2, int y2, std::uint32_t colour, std::uint32_t alpha, ThinLine& line);
void canvasDrawThinLineRows(std::uint32_t* pixels, const ThinLine& line, int rowFrom, int rowTo);

// The rectangle around the segment, thickness wide.
void canvasThickLine(std::uint32_t* pixels, int x1, int y1, int x2, int y2, std::uint32_t colour, std::uint32_t alpha,
                     int thickness);
