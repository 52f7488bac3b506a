#include "platform/common/png_codec.h"

#include <png.h>

#include <bit>
#include <cstring>
#include <vector>

// On a little-endian machine 0xAARRGGBB is laid out B, G, R, A in memory.
static_assert(std::endian::native == std::endian::little, "pixel layout assumes little endian");

bool decodePngFile(const char* path, Image& image) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path)) return false;
    png.format = PNG_FORMAT_BGRA;
    if (png.width == 0 || png.height == 0 || png.width > 16384 || png.height > 16384) {
        png_image_free(&png);
        return false;
    }
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(png.width) * png.height);
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        return false;
    }
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels = std::move(pixels);
    image.path = path;
    indexImageRuns(image);
    return true;
}

bool encodePngFile(const char* path, const std::uint32_t* pixels, int width, int height) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width);
    png.height = static_cast<png_uint_32>(height);
    png.format = PNG_FORMAT_BGRA;
    const int ok = png_image_write_to_file(&png, path, 0, pixels, 0, nullptr);
    png_image_free(&png);
    return ok != 0;
}
