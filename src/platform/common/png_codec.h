// PNG files to and from 0xAARRGGBB pixels (libpng).
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/common/image.h"

// False for a missing, unreadable or corrupt file, or one that declares more
// than 4096 pixels a side; image is then untouched.
// Every failure but a missing file is said in one line on stderr.
bool decodePngFile(const char* path, Image& image);
// The same from an open file; name only goes into the line on stderr.
bool decodePngStream(std::FILE* file, const char* name, Image& image);
// The file opens, starts as a PNG does, declares a size decodePngFile takes and
// ends with the end chunk: what can be told without decoding it.
bool looksLikeDecodablePng(const char* path);
// The size a PNG's header declares, read without decoding anything; false when
// the file does not start as a PNG does.
bool readPngSize(const char* path, int& width, int& height);
bool encodePngFile(const char* path, const std::uint32_t* pixels, int width, int height);
