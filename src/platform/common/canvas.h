// The ScreenWidth x ScreenHeight back buffer and every drawing operation on it. Both
// platforms draw through this one rasteriser; the window only scales its
// result to the screen, so the headless framebuffer and the window show the
// same pixels.
#pragma once

#include <cstdint>

#include "platform/common/image.h"
#include "platform/screen.h"

// 0xAARRGGBB, row by row; alpha is always 0xFF.
std::uint32_t* canvasPixels();

// Where the canvas draws: a caller's ScreenWidth x ScreenHeight block laid out
// like canvasPixels() (the window's own pixels), or its own memory again with
// nullptr. The picture drawn so far moves along.
void canvasDrawInto(std::uint32_t* memory);

void canvasClear();
void canvasSetBlend(int mode, int alpha);  // mode 0: opaque, 1: alpha blending by alpha 0..255
void canvasDrawImage(const Image& image, int dx, int dy, int sx, int sy, int w, int h, bool transparent, bool flip);
void canvasDrawBox(int x1, int y1, int x2, int y2, std::uint32_t colour, bool filled);
void canvasDrawLine(int x1, int y1, int x2, int y2, std::uint32_t colour, int thickness);
