// PNG files to and from 0xAARRGGBB pixels (libpng).
#pragma once

#include <cstdint>

#include "platform/common/image.h"

// False for a missing, unreadable or corrupt file; image is then untouched.
bool decodePngFile(const char* path, Image& image);
bool encodePngFile(const char* path, const std::uint32_t* pixels, int width, int height);
