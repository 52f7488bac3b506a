// Every kind of PNG the decoder may meet comes out as straight-alpha 0xAARRGGBB.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/common/png_codec.h"
#include "platform/test_files.h"

namespace {

// A 3 x 2 picture in one PNG layout: its raw rows and the pixels it must decode to.
struct PngCase {
    // Serves as the file name and as the trace label, so two cases must not share one.
    const char* name;
    int colourType;
    int bitDepth;
    bool interlaced;
    // Bytes exactly as PNG packs them: samples under 8 bits start at the top bit, 16-bit samples
    // put the high byte first.
    std::vector<std::vector<png_byte>> rows;
    std::vector<std::uint32_t> expected;
    std::vector<png_color> palette = {};
    // May be shorter than the palette; PNG treats the entries it does not reach as opaque.
    std::vector<png_byte> paletteAlpha = {};
};

// Writes the case through libpng directly, not through the project's encoder, so that layouts such
// as 1-bit grey or interlaced files can be made and the decoder is checked against independent
// input.
std::string writeRawPng(const PngCase& c) {
    const std::string path = testfiles::tempPath(std::string(c.name) + ".png");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here with a non-zero value; the test then fails but
    // still reaches the clean-up below.
    if (setjmp(png_jmpbuf(png))) {
        ADD_FAILURE() << "libpng could not write " << c.name;
    } else {
        png_init_io(png, file);
        png_set_IHDR(png, info, 3, 2, c.bitDepth, c.colourType, c.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (!c.palette.empty()) png_set_PLTE(png, info, c.palette.data(), static_cast<int>(c.palette.size()));
        if (!c.paletteAlpha.empty()) {
            png_set_tRNS(png, info, c.paletteAlpha.data(), static_cast<int>(c.paletteAlpha.size()), nullptr);
        }
        std::vector<png_bytep> rows;
        // png_set_rows takes non-const row pointers, hence the cast. The pointers refer to the
        // case's own rows, which outlive the write.
        for (const auto& row : c.rows) rows.push_back(const_cast<png_bytep>(row.data()));
        png_set_rows(png, info, rows.data());
        // The identity transform stores the rows unaltered, so they must already match the
        // declared colour type and bit depth.
        png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return path;
}

// Colours are kept even where alpha is 0, since nothing is premultiplied: blue with alpha 0 stays
// 0x000000FF. In the 1-bit case 0b10100000 reads 1, 0, 1 from the top, which is white, black,
// white. In the 16-bit case the red bytes 255, 1 become 0xFF and the green bytes 128, 0 become
// 0x80. The palette case gives alpha for entries 0 and 1 only, so entry 2 comes out opaque.
const std::vector<PngCase> cases = {
    {"rgba8",
     PNG_COLOR_TYPE_RGBA,
     8,
     false,
     {{255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0}, {1, 2, 3, 4, 10, 20, 30, 40, 200, 150, 100, 255}},
     {0xFFFF0000, 0x8000FF00, 0x000000FF, 0x04010203, 0x280A141E, 0xFFC89664}},
    {"rgb8 is opaque",
     PNG_COLOR_TYPE_RGB,
     8,
     false,
     {{255, 0, 0, 0, 255, 0, 0, 0, 255}, {1, 2, 3, 10, 20, 30, 200, 150, 100}},
     {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF010203, 0xFF0A141E, 0xFFC89664}},
    {"grey8",
     PNG_COLOR_TYPE_GRAY,
     8,
     false,
     {{0, 128, 255}, {1, 2, 3}},
     {0xFF000000, 0xFF808080, 0xFFFFFFFF, 0xFF010101, 0xFF020202, 0xFF030303}},
    {"grey with alpha",
     PNG_COLOR_TYPE_GRAY_ALPHA,
     8,
     false,
     {{0, 255, 128, 64, 255, 0}, {9, 9, 9, 9, 9, 9}},
     {0xFF000000, 0x40808080, 0x00FFFFFF, 0x09090909, 0x09090909, 0x09090909}},
    {"grey 1-bit",
     PNG_COLOR_TYPE_GRAY,
     1,
     false,
     {{0b10100000}, {0b01000000}},
     {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000}},
    {"rgba16 keeps the high bytes",
     PNG_COLOR_TYPE_RGBA,
     16,
     false,
     {{255, 1, 0, 2, 0, 3, 255, 4, 0, 0, 128, 0, 0, 0, 255, 255, 1, 0, 2, 0, 3, 0, 4, 0},
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
     {0xFFFF0000, 0xFF008000, 0x04010203, 0, 0, 0}},
    {"palette with transparency",
     PNG_COLOR_TYPE_PALETTE,
     8,
     false,
     {{0, 1, 2}, {2, 1, 0}},
     {0x00FF0000, 0x8000FF00, 0xFF0000FF, 0xFF0000FF, 0x8000FF00, 0x00FF0000},
     {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}},
     {0, 128}},
    {"interlaced rgba",
     PNG_COLOR_TYPE_RGBA,
     8,
     true,
     {{255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0}, {1, 2, 3, 4, 10, 20, 30, 40, 200, 150, 100, 255}},
     {0xFFFF0000, 0x8000FF00, 0x000000FF, 0x04010203, 0x280A141E, 0xFFC89664}},
};

TEST(PngDecoding, EveryLayoutBecomesStraightAlphaArgb) {
    for (const PngCase& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        ASSERT_TRUE(decodePngFile(writeRawPng(c).c_str(), image));
        ASSERT_EQ(image.width, 3);
        ASSERT_EQ(image.height, 2);
        // Copied into a vector so that one comparison covers all six pixels and prints both lists
        // when they differ.
        const std::vector<std::uint32_t> pixels(image.pixels.data(), image.pixels.data() + image.pixels.size());
        EXPECT_EQ(pixels, c.expected);
    }
}

TEST(PngDecoding, FailureLeavesTheImageAsItWas) {
    const std::string good = testfiles::writePng("good.png", 2, 2, [](int, int) { return 0xFF336699u; });
    // The same image goes through every failing decode below, so a failure that cleared or half
    // filled it would be seen.
    Image image;
    ASSERT_TRUE(decodePngFile(good.c_str(), image));
    std::string truncated =
        testfiles::writePng("big.png", 64, 64, [](int x, int y) { return 0xFF000000u | (x * 77 + y * 131); });
    std::FILE* file = std::fopen(truncated.c_str(), "r+b");
    ASSERT_NE(file, nullptr);
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fclose(file);
    // The closing IEND chunk takes 12 bytes, so cutting 20 also removes the last 8 bytes of the
    // chunk before it. The header stays whole and the fault is met only late in the file.
    std::filesystem::resize_file(truncated, static_cast<std::uintmax_t>(size - 20));
    const std::string notPng = testfiles::writeBytes("text.png", "\x89PNG but not really");
    // The four ways to fail are a file cut short, one whose signature is wrong after its first
    // four bytes, a missing path, and a directory.
    for (const std::string& path : {truncated, notPng, std::string("/nonexistent.png"), testing::TempDir()}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(decodePngFile(path.c_str(), image));
        EXPECT_EQ(image.width, 2);
        ASSERT_EQ(image.pixels.size(), 4u);
        EXPECT_EQ(image.pixels[3], 0xFF336699u);
    }
}

// The CRC-32 that PNG puts after each chunk, worked out bit by bit from the low end. It starts
// from all ones and is inverted at the end.
std::uint32_t chunkCrc(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in only when a 1 is shifted out.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Lays out a chunk as PNG wants it: length, type, data, CRC, with numbers high byte first. The
// length counts the data alone, while the CRC covers type and data. IEND therefore has length 0
// but still a CRC over its four letters.
void appendChunk(std::string& png, const char* type, const std::string& data) {
    const auto putWord = [&png](std::uint32_t word) {
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<char>(word >> shift));
    };
    putWord(static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    png += body;
    putWord(chunkCrc(body));
}

// A small valid-looking PNG that declares width x height RGBA pixels and holds almost none of them.
std::string declaredPng(std::uint32_t width, std::uint32_t height) {
    std::string ihdr;
    for (std::uint32_t word : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) ihdr.push_back(static_cast<char>(word >> shift));
    }
    // The length is given because the literal holds zero bytes, which would end it early. With the
    // 8 bytes of width and height it makes the 13 bytes an IHDR must have.
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", ihdr);
    appendChunk(png, "IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
    appendChunk(png, "IEND", "");
    return png;
}

TEST(PngDecoding, ImagesDeclaringTooManyPixelsAreRefusedInOneLine) {
    // 8193 x 1 is a small picture with one long side, so a limit on the pixel count alone would
    // let it through. 4097 x 4096 is 16781312 pixels, one row of 4096 more than 4096 x 4096. The
    // last pair is the largest size PNG can declare, and its product does not fit in 32 bits.
    const std::pair<std::uint32_t, std::uint32_t> bombs[] = {
        {16384, 16384}, {8193, 1}, {1, 8193}, {4097, 4096}, {0x7FFFFFFF, 0x7FFFFFFF}};
    for (const auto& [width, height] : bombs) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        const std::string path = testfiles::writeBytes("bomb.png", declaredPng(width, height));
        Image image;
        // Capturing starts after the file is written, so the count below sees only what the
        // decoder prints.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(decodePngFile(path.c_str(), image));
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_NE(errors.find(path), std::string::npos) << errors;
        EXPECT_EQ(image.pixels.size(), 0u);
    }
    // Long thin pictures within the limits must still load, so the refusal above cannot be a
    // general dislike of extreme shapes.
    for (const auto& [width, height] : {std::pair{4096, 1}, std::pair{1, 4096}}) {
        const std::string path = testfiles::writePng("wide.png", width, height, [](int, int) { return 0xFF102030u; });
        Image image;
        EXPECT_TRUE(decodePngFile(path.c_str(), image)) << width << " x " << height << " is still an image";
    }
}

TEST(PngDecoding, ACorruptFileIsSaidInOneLineNamingIt) {
    // 4 x 4 is well within the size limits, so the failure has to come from the pixel data, which
    // is far short of the 4 rows of 17 bytes that RGBA needs.
    const std::string path = testfiles::writeBytes("corrupt.png", declaredPng(4, 4));
    Image image;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(decodePngFile(path.c_str(), image));
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_NE(errors.find("prismdash: cannot load image " + path + ": "), std::string::npos) << errors;
}

}  // namespace
