// Text as images: each distinct (text, size, colour, edge) is rasterised once
// with SDL_ttf and kept, so a string drawn every frame costs one blit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/common/image.h"

// The rendered string, or nullptr when there is no font or nothing to show.
// edgeColour 0 means no outline; any other colour adds a 1-pixel outline in
// it, and the image then starts one pixel up and left of the text.
const Image* renderedText(const char* text, int size, std::uint32_t colour, std::uint32_t edgeColour);

// Number of strings rasterised so far (the cache's misses).
long textRasterisations();
// Bytes of pixels the cache holds now; it keeps them under about a megabyte.
std::size_t textCacheBytes();

void clearTextCache();

// Draws text onto the canvas at (x, y), through the cache.
void drawCachedText(int x, int y, const char* text, int size, std::uint32_t colour, std::uint32_t edgeColour);
