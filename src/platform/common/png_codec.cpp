#include "platform/common/png_codec.h"

#include "platform/platform.h"

#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

// On a little-endian machine 0xAARRGGBB is laid out B, G, R, A in memory.
static_assert(std::endian::native == std::endian::little, "pixel layout assumes little endian");

namespace {

// A few hundred bytes of PNG can declare gigabytes of pixels; nothing the game
// draws comes near this (its largest sheet is 3840 x 1024).
constexpr png_uint_32 LargestSide = LargestImageSide;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

void sayCannotLoad(const char* name, const char* why) {
    std::fprintf(stderr, "prismdash: cannot load image %s: %s\n", name, why);
}

// Every failure of a load is one line naming the file; warnings are not failures.
[[noreturn]] void reportPngError(png_structp png, png_const_charp message) {
    sayCannotLoad(static_cast<const char*>(png_get_error_ptr(png)), message);
    png_longjmp(png, 1);
}

void ignorePngWarning(png_structp, png_const_charp) {}

bool sizeIsSane(const char* name, png_uint_32 width, png_uint_32 height) {
    if (width <= LargestSide && height <= LargestSide) return true;
    char why[96];
    std::snprintf(why, sizeof why, "%u x %u pixels is more than it may be", static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
    sayCannotLoad(name, why);
    return false;
}

// Every kind of PNG becomes 8-bit B, G, R, A; colours are taken as stored,
// without gamma correction.
void askForBgra(png_structp png, png_infop info) {
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
}

// libpng reports errors by longjmp, so nothing here may own resources: the
// caller owns the file, the row table and the pixels.
bool readInto(std::FILE* file, const char* name, png_structp png, png_infop info, Image& image,
              std::vector<png_bytep>& rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
#ifdef PNG_IGNORE_ADLER32
    // Chunk CRCs already guard the compressed bytes; skipping zlib's own sum saves a few per cent.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (!sizeIsSane(name, width, height)) return false;
    askForBgra(png, info);
    if (png_get_rowbytes(png, info) != static_cast<std::size_t>(width) * 4) return false;
    if (!image.pixels.allocate(static_cast<std::size_t>(width) * height)) {
        sayCannotLoad(name, "out of memory");
        return false;
    }
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) {
        rows[y] = reinterpret_cast<png_bytep>(image.pixels.data() + static_cast<std::size_t>(y) * width);
    }
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

bool decodePngStream(std::FILE* file, const char* name, Image& image) {
    png_byte signature[8];
    if (std::fread(signature, 1, sizeof signature, file) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0) {
        sayCannotLoad(name, "not a PNG file");
        return false;
    }
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, const_cast<char*>(name), reportPngError, ignorePngWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    png_set_sig_bytes(png, sizeof signature);
    Image decoded;
    std::vector<png_bytep> rows;
    const bool ok = readInto(file, name, png, info, decoded, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) return false;
    decoded.path = name;
    indexImageRuns(decoded);
    image = std::move(decoded);
    return true;
}

bool decodePngFile(const char* path, Image& image) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
    if (file == nullptr) return false;
    return decodePngStream(file.get(), path, image);
}

namespace {

// The signature, then the header chunk's length, type, width and height.
bool readHeaderSize(std::FILE* file, png_uint_32& width, png_uint_32& height) {
    png_byte start[24];
    if (std::fread(start, 1, sizeof start, file) != sizeof start || png_sig_cmp(start, 0, 8) != 0 ||
        std::memcmp(start + 12, "IHDR", 4) != 0) {
        return false;
    }
    width = png_get_uint_32(start + 16);
    height = png_get_uint_32(start + 20);
    return true;
}

}  // namespace

bool readPngSize(const char* path, int& width, int& height) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
    png_uint_32 w = 0, h = 0;
    // A PNG's sides are at most 2^31 - 1.
    if (file == nullptr || !readHeaderSize(file.get(), w, h) || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool looksLikeDecodablePng(const char* path) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
    if (file == nullptr) return false;
    png_uint_32 width = 0, height = 0;
    if (!readHeaderSize(file.get(), width, height)) return false;
    if (width == 0 || height == 0 || width > LargestSide || height > LargestSide) return false;
    // A cut-off file, the common way a picture breaks, is told at once by its
    // missing end chunk; only damage inside the data is left for the decoder.
    static const png_byte endChunk[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    png_byte end[sizeof endChunk];
    return std::fseek(file.get(), -static_cast<long>(sizeof end), SEEK_END) == 0 &&
           std::fread(end, 1, sizeof end, file.get()) == sizeof end && std::memcmp(end, endChunk, sizeof end) == 0;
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
