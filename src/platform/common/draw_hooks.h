// The drawing, text and image-loading calls of platform.h are written once, in
// drawing.cpp, for both platforms. Each platform answers these three around
// them: the window draws every call and notes none; the headless platform
// logs each call and may leave the pixels alone.
#pragma once

#include <cstdint>

#include "platform/headless.h"

bool drawsPixels();
// Whether a picture must have the size the game knows for it; the headless
// platform may take any size (up to the largest) for a test's small stand-ins.
bool checksPictureSizes();
void noteCall(headless::Call call, int handle, int a, int b, int c, int d, std::uint32_t colour, const char* text);
// A file that cannot be opened at all; the window says so, the headless
// player, often run without data, does not.
void cannotOpenImage(const char* file, const char* why);
// Decodes the PNG file, at once or on a worker, and returns its handle, or -1.
int keepImage(const char* file);

// Back to the state at start-up: the default font size, no blending.
void resetDrawing();
