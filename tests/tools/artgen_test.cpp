// The pictures the build draws into data/image, checked against the layouts the game cuts them
// into: sizes, the transparent rows the level sheet shares, the runner inside its probes, the
// seamless town panels, the menu pieces at their places and the Windows icon's directory.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A decoded picture with four bytes per pixel in the order red, green, blue, alpha, row by row
// without padding. One that could not be read has size 0 x 0 and no pixels, which the tests check
// for before they look at any pixel.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // At width 64, the pixel (3, 2) starts at byte (2 * 64 + 3) * 4 = 524. The position is not
    // checked, so callers must stay inside the picture.
    const std::uint8_t* at(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
    int alpha(int x, int y) const { return at(x, y)[3]; }
};

// Uses libpng's simplified reading: the first call parses the header, the second converts whatever
// the file holds to RGBA. When either fails, the result is an empty Picture.
Picture decodePng(const std::uint8_t* bytes, std::size_t length) {
    Picture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, length)) return picture;
    image.format = PNG_FORMAT_RGBA;
    // The size follows from the format, so the format has to be set first.
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return picture;
    }
    // Filled in only after decoding succeeded, so a width above 0 means the pixels are there too.
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgba = std::move(pixels);
    return picture;
}

// A missing file reads as zero bytes, which decodePng() turns into an empty Picture like a damaged
// one.
Picture readPicture(const std::string& relative) {
    std::ifstream in(std::string(PRISMDASH_BUILD_DIR) + "/data/image/" + relative, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    return decodePng(bytes.data(), bytes.size());
}

// Every opaque pixel of the rectangle, reported through `each(x, y)`.
template <typename Fn>
void forOpaque(const Picture& p, int x0, int y0, int w, int h, Fn each) {
    // Opaque here means any alpha above 0, so a barely visible edge pixel counts as well. The
    // rectangle must lie inside the picture.
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            if (p.alpha(x, y) > 0) each(x, y);
        }
    }
}

int opaqueCount(const Picture& p, int x0, int y0, int w, int h) {
    int count = 0;
    forOpaque(p, x0, y0, w, h, [&](int, int) { ++count; });
    return count;
}

// Mean difference per row (all four channels summed) between two columns over rows y0..y1-1.
int columnDifference(const Picture& p, int xa, int xb, int y0 = 0, int y1 = -1) {
    // The default of -1 stands for the full height. y1 must end up above y0, since the sum is
    // divided by the number of rows.
    if (y1 < 0) y1 = p.height;
    long total = 0;
    for (int y = y0; y < y1; ++y) {
        for (int c = 0; c < 4; ++c) total += std::abs(p.at(xa, y)[c] - p.at(xb, y)[c]);
    }
    // The division drops the remainder: a total of 831 over 64 rows still gives 12.
    return static_cast<int>(total / (y1 - y0));
}

// Test names from file names: "title/t_Red.png" becomes title_t_Red_png.
std::string nameFromPath(const char* path) {
    // gtest accepts only letters, digits and underscores in the names of parameterized tests, and
    // each name in a suite must be unique.
    std::string name(path);
    for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
}

struct SizeCase {
    const char* path;
    int width, height;
};

class ImageSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ImageSize, FileHasTheSizeTheGameCutsItTo) {
    const SizeCase& c = GetParam();
    const Picture p = readPicture(c.path);
    ASSERT_FALSE(p.rgba.empty()) << c.path << " is missing or unreadable";
    EXPECT_EQ(p.width, c.width) << c.path;
    EXPECT_EQ(p.height, c.height) << c.path;
    EXPECT_GT(opaqueCount(p, 0, 0, p.width, p.height), 0) << c.path << " is empty";
}

INSTANTIATE_TEST_SUITE_P(
    EveryImage, ImageSize,
    ::testing::Values(SizeCase{"title/credit.png", 1280, 720}, SizeCase{"title/t_back1.png", 640, 720},
                      SizeCase{"title/t_Command.png", 100, 100}, SizeCase{"title/t_Mugen.png", 200, 50},
                      SizeCase{"title/t_Question.png", 20, 40}, SizeCase{"title/t_Ranking.png", 220, 50},
                      SizeCase{"title/t_Time.png", 240, 50}, SizeCase{"title/t_Title.png", 540, 230},
                      SizeCase{"title/t_Red.png", 760, 720}, SizeCase{"title/t_Green1.png", 700, 720},
                      SizeCase{"title/t_Green2.png", 621, 720}, SizeCase{"title/t_Blue.png", 590, 720},
                      SizeCase{"title/t_White.png", 700, 115}, SizeCase{"back_town_d.png", 640, 720},
                      SizeCase{"back_town.png", 640, 720}, SizeCase{"player.png", 3840, 1024},
                      SizeCase{"Particle_Small.png", 320, 64}, SizeCase{"map.png", 512, 1024},
                      SizeCase{"map_d.png", 512, 1024}, SizeCase{"hint.png", 1280, 512},
                      SizeCase{"gauge_marks.png", 64, 16}, SizeCase{"icon32.png", 32, 32},
                      SizeCase{"icon256.png", 256, 256}),
    [](const ::testing::TestParamInfo<SizeCase>& param) { return nameFromPath(param.param.path); });

// --- the Windows program icon --------------------------------------------------------------------

struct IconEntry {
    // The first eight values follow the order of the directory entry in the file, with the size
    // already turned into real pixels.
    int width, height, colours, reserved, planes, bitCount;
    std::uint32_t length, offset;
};

// icon.ico as Windows reads it: a 6-byte header, 16 bytes per picture, then the pictures.
class WindowsIcon : public ::testing::Test {
protected:
    // The file is read once for the whole suite; each test then builds its own list of entries
    // from the shared bytes.
    static void SetUpTestSuite() {
        std::ifstream in(std::string(PRISMDASH_BUILD_DIR) + "/data/image/icon.ico", std::ios::binary);
        bytes = new std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    static void TearDownTestSuite() {
        delete bytes;
        bytes = nullptr;
    }
    void SetUp() override {
        // le16() does not check its position, so the six header bytes must exist before the count
        // at offset 4 is read, and the whole directory before its entries are.
        ASSERT_GE(bytes->size(), 6u) << "icon.ico is missing or cut short";
        count = le16(4);
        ASSERT_GE(bytes->size(), 6u + 16u * count) << "the directory runs past the end of the file";
        for (int i = 0; i < count; ++i) {
            const std::size_t at = 6 + 16 * static_cast<std::size_t>(i);
            const std::uint8_t* e = bytes->data() + at;
            // One byte cannot hold 256, so the format writes that size as 0.
            entries.push_back({e[0] == 0 ? 256 : e[0], e[1] == 0 ? 256 : e[1], e[2], e[3], le16(at + 4), le16(at + 6),
                               le32(at + 8), le32(at + 12)});
        }
    }
    // Low byte first: the bytes 07 00 give 7.
    static int le16(std::size_t at) { return (*bytes)[at] | (*bytes)[at + 1] << 8; }
    static std::uint32_t le32(std::size_t at) {
        // Joins two 16-bit halves, low half first: 00 01 00 00 gives 256. The cast comes before
        // the shift, because shifting a large int by 16 could run into the sign bit.
        return static_cast<std::uint32_t>(le16(at)) | static_cast<std::uint32_t>(le16(at + 2)) << 16;
    }
    // Owned by the suite: created in SetUpTestSuite and deleted in TearDownTestSuite.
    static std::vector<std::uint8_t>* bytes;
    int count = 0;
    std::vector<IconEntry> entries;
};

std::vector<std::uint8_t>* WindowsIcon::bytes = nullptr;

TEST_F(WindowsIcon, DirectoryListsEverySizeFromSmallestToLargest) {
    EXPECT_EQ(le16(0), 0);
    EXPECT_EQ(le16(2), 1) << "type 2 would make it a cursor";
    const int sizes[] = {16, 24, 32, 48, 64, 128, 256};
    // Has to hold before the loop, which uses the entry number as an index into the seven sizes.
    ASSERT_EQ(count, 7);
    for (int i = 0; i < count; ++i) {
        const IconEntry& e = entries[i];
        EXPECT_EQ(e.width, sizes[i]) << "entry " << i;
        EXPECT_EQ(e.height, sizes[i]) << "entry " << i;
        EXPECT_EQ(e.colours, 0) << "entry " << i;
        EXPECT_EQ(e.reserved, 0) << "entry " << i;
        EXPECT_EQ(e.planes, 1) << "entry " << i;
        EXPECT_EQ(e.bitCount, 32) << "entry " << i;
    }
}

TEST_F(WindowsIcon, PicturesLieInsideTheFileAfterTheDirectoryWithoutOverlapping) {
    // Works on a copy sorted by position in the file, since the directory may list the pictures in
    // another order than they are stored.
    std::vector<IconEntry> byOffset = entries;
    std::sort(byOffset.begin(), byOffset.end(),
              [](const IconEntry& a, const IconEntry& b) { return a.offset < b.offset; });
    // The first byte a picture may use: with seven entries, 6 + 16 * 7 = 118. It moves to the end
    // of each picture in turn, so an overlap shows up as an offset that is too small.
    std::uint64_t firstFree = 6 + 16 * static_cast<std::uint64_t>(count);
    for (const IconEntry& e : byOffset) {
        EXPECT_GT(e.length, 0u) << e.width << " px";
        EXPECT_GE(e.offset, firstFree) << e.width << " px starts inside the directory or the picture before it";
        // Added in 64 bits, because offset plus length could wrap around in 32 bits and seem to
        // fit.
        EXPECT_LE(static_cast<std::uint64_t>(e.offset) + e.length, bytes->size()) << e.width << " px runs past the end";
        firstFree = static_cast<std::uint64_t>(e.offset) + e.length;
    }
}

// Windows tells a PNG entry from a bitmap one by its signature alone, and takes the size from the
// directory: both must agree with the picture itself.
TEST_F(WindowsIcon, EveryPictureIsAPngOfItsEntrysSizeWithTheMarkOnIt) {
    constexpr std::uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (const IconEntry& e : entries) {
        // Both length checks come before the signature is compared, so nothing is read outside the
        // file.
        ASSERT_LE(static_cast<std::uint64_t>(e.offset) + e.length, bytes->size()) << e.width << " px";
        const std::uint8_t* png = bytes->data() + e.offset;
        ASSERT_GE(e.length, sizeof Signature) << e.width << " px";
        EXPECT_EQ(std::memcmp(png, Signature, sizeof Signature), 0) << e.width << " px is not a PNG";
        const Picture p = decodePng(png, e.length);
        ASSERT_FALSE(p.rgba.empty()) << e.width << " px does not decode";
        EXPECT_EQ(p.width, e.width);
        EXPECT_EQ(p.height, e.height);
        // The tile fills all but its rounded corners.
        EXPECT_GT(opaqueCount(p, 0, 0, p.width, p.height), p.width * p.height * 3 / 4) << e.width << " px";
    }
}

// Each size is the window icon's own drawing at that size: the 32 and 256 px pictures are the
// very pixels of the window icons beside it.
TEST_F(WindowsIcon, SizesTheWindowAlsoUsesMatchItsIconsPixelForPixel) {
    const struct {
        int size;
        const char* path;
    } twins[] = {{32, "icon32.png"}, {256, "icon256.png"}};
    for (const auto& twin : twins) {
        const Picture window = readPicture(twin.path);
        ASSERT_EQ(window.width, twin.size) << twin.path;
        const auto e = std::find_if(entries.begin(), entries.end(),
                                    [&](const IconEntry& entry) { return entry.width == twin.size; });
        // The entry is used right below, so a missing one has to end the test here.
        ASSERT_NE(e, entries.end()) << "no " << twin.size << " px entry";
        ASSERT_LE(static_cast<std::uint64_t>(e->offset) + e->length, bytes->size());
        const Picture packed = decodePng(bytes->data() + e->offset, e->length);
        // Compared as a plain condition, so a mismatch prints one sentence and not two long lists
        // of bytes.
        EXPECT_TRUE(packed.rgba == window.rgba) << twin.size << " px differs from " << twin.path;
    }
}

// --- level sheets --------------------------------------------------------------------------

struct Piece {
    const char* name;
    int x, y, w, h;
};

// Pixel rectangles of the blocks in the level sheet. The first five are also picked by index in
// the walkable-top test below, so their order matters. Scenery A ends at row 354 + 190 = 544 and
// scenery B starts at 546, which leaves the two rows that must stay transparent.
constexpr Piece levelPieces[] = {
    {"start", 32, 0, 32, 64},          {"ground", 64, 0, 32, 64},        {"end", 96, 0, 32, 64},
    {"lift", 128, 0, 96, 64},          {"finish floor", 256, 0, 32, 64}, {"light item", 0, 64, 32, 32},
    {"light wall", 0, 96, 32, 32},     {"hard wall", 32, 96, 32, 32},    {"red wall", 64, 96, 32, 32},
    {"blue wall", 96, 96, 32, 32},     {"green wall", 128, 96, 32, 32},  {"red item", 0, 128, 32, 32},
    {"green item", 32, 128, 32, 32},   {"blue item", 64, 128, 32, 32},   {"red ram", 0, 160, 128, 96},
    {"green ram", 128, 160, 128, 96},  {"blue ram", 256, 160, 128, 96},  {"scenery E", 0, 256, 64, 96},
    {"scenery A", 0, 354, 256, 190},   {"scenery B", 0, 546, 256, 254},  {"scenery C", 0, 800, 256, 192},
    {"scenery D", 288, 386, 224, 352},
};

// Runs each test on every sheet named at the instantiation. A wrong size fails in SetUp, and gtest
// then skips the test body, so no rectangle can reach outside the pixels.
class LevelSheet : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        sheet = readPicture(GetParam());
        ASSERT_EQ(sheet.width, 512);
        ASSERT_EQ(sheet.height, 1024);
    }
    Picture sheet;
};

TEST_P(LevelSheet, EveryBlockRectangleIsDrawn) {
    for (const Piece& piece : levelPieces) {
        const int filled = opaqueCount(sheet, piece.x, piece.y, piece.w, piece.h);
        // At least a twentieth must be painted: for a 32 x 32 block, 1024 / 20 = 51, so 52 pixels
        // will do.
        EXPECT_GT(filled, piece.w * piece.h / 20) << piece.name << " is nearly empty in " << GetParam();
    }
}

TEST_P(LevelSheet, RowsSharedBySceneriesAAndBStayTransparent) {
    forOpaque(sheet, 0, 544, 256, 2, [&](int x, int y) { ADD_FAILURE() << "opaque pixel at " << x << "," << y; });
}

TEST_P(LevelSheet, GroundLikeBlocksLeaveOpenAirAboveTheirWalkableTop) {
    for (const Piece& piece : {levelPieces[0], levelPieces[1], levelPieces[2], levelPieces[3], levelPieces[4]}) {
        // The top ten rows must not hold a single visible pixel.
        EXPECT_EQ(opaqueCount(sheet, piece.x, piece.y, piece.w, 10), 0) << piece.name;
        // The walkable edge itself is solid right where the feet land.
        const int inner = piece.x + piece.w / 2;
        // Checks the middle column 21 rows down; for the ground tile that is the pixel (80, 21).
        // Here alpha must be the full 255, not just above 0.
        EXPECT_EQ(sheet.alpha(inner, piece.y + 21), 255) << piece.name;
    }
}

// The limit of 12 is the sum over four channels, averaged over the rows, so about 3 per channel.
TEST_P(LevelSheet, GroundTileRepeatsWithoutASeam) {
    // Column 31 of the ground tile meets column 0 of the next ground tile.
    EXPECT_LE(columnDifference(sheet, 64, 95, 0, 64), 12);
    // Slope slices show the left 16 px on their own, side by side: that strip repeats too.
    EXPECT_LE(columnDifference(sheet, 64, 79, 0, 64), 12);
}

INSTANTIATE_TEST_SUITE_P(DarkAndLit, LevelSheet, ::testing::Values("map_d.png", "map.png"),
                         [](const ::testing::TestParamInfo<const char*>& param) { return nameFromPath(param.param); });

// --- runner sheet --------------------------------------------------------------------------

class RunnerSheet : public ::testing::Test {
protected:
    // Decoded once and shared, because the sheet takes over 15 MB as RGBA and is only read by the
    // tests.
    static void SetUpTestSuite() { sheet = new Picture(readPicture("player.png")); }
    static void TearDownTestSuite() {
        delete sheet;
        sheet = nullptr;
    }
    static Picture* sheet;
};

Picture* RunnerSheet::sheet = nullptr;

TEST_F(RunnerSheet, BodyStaysInsideTheCollisionProbesInEveryFrame) {
    // Thirty columns of 128 pixels make up this width.
    ASSERT_EQ(sheet->width, 3840);
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 30; ++col) {
            // Starting at -1 lets a frame with nothing painted fail the check for the lowest row
            // too.
            int lowest = -1, outside = 0;
            forOpaque(*sheet, col * 128, row * 128, 128, 128, [&](int x, int y) {
                // Turns sheet positions into positions within the frame: in column 2, x = 300
                // becomes 44.
                const int fx = x - col * 128, fy = y - row * 128;
                // Paint is allowed in columns 32 to 85 and from row 64 down.
                if (fx < 32 || fx > 85 || fy < 64) ++outside;
                lowest = std::max(lowest, fy);
            });
            EXPECT_EQ(outside, 0) << "row " << row << " col " << col;
            EXPECT_GE(lowest, 125) << "row " << row << " col " << col << " floats above the bottom edge";
        }
    }
}

TEST_F(RunnerSheet, SlideStaysUnderTheLoweredProbeWhileHeld) {
    // Only the held part of the slide is checked, columns 8 to 10 of row 6. Rows 0 to 98 of each
    // frame must be clear, which leaves the lowest 29 for the body.
    for (int col = 8; col <= 10; ++col) {
        forOpaque(*sheet, col * 128, 6 * 128, 128, 99, [&](int x, int y) {
            ADD_FAILURE() << "slide column " << col << " reaches up to " << x - col * 128 << "," << y - 6 * 128;
        });
    }
}

TEST_F(RunnerSheet, UnusedRowRepeatsTheRun) {
    // Compares row 0 of the sheet with row 2 by alpha alone, at every third line and fifth column,
    // so it is the silhouettes that must agree.
    for (int y = 0; y < 128; y += 3) {
        for (int x = 0; x < 3840; x += 5) {
            ASSERT_EQ(sheet->alpha(x, y), sheet->alpha(x, 2 * 128 + y)) << x << "," << y;
        }
    }
}

// --- town panels and title backdrop ----------------------------------------------------------

class SeamlessPanel : public ::testing::TestWithParam<const char*> {};

TEST_P(SeamlessPanel, RightEdgeRunsOnIntoTheLeftEdge) {
    const Picture p = readPicture(GetParam());
    ASSERT_EQ(p.width, 640);
    std::vector<int> inner;
    // Collects the 639 differences between neighbouring columns, as a measure of how much the
    // panel changes by itself.
    for (int x = 0; x + 1 < p.width; ++x) inner.push_back(columnDifference(p, x, x + 1));
    std::sort(inner.begin(), inner.end());
    // With 639 sorted values this is index 575: about nine tenths of the column steps are no
    // larger. Using this and not the maximum keeps a few hard edges in the drawing from hiding a
    // bad seam.
    const int typical = inner[inner.size() * 9 / 10];
    EXPECT_LE(columnDifference(p, 639, 0), typical + 4) << "the seam stands out against the panel's own columns";
}

INSTANTIATE_TEST_SUITE_P(Panels, SeamlessPanel,
                         ::testing::Values("back_town_d.png", "back_town.png", "title/t_back1.png"),
                         [](const ::testing::TestParamInfo<const char*>& param) { return nameFromPath(param.param); });

TEST(TownPanel, DarkPanelIsOpaqueAndLitPanelLeavesTheSkyClear) {
    const Picture dark = readPicture("back_town_d.png");
    const Picture lit = readPicture("back_town.png");
    ASSERT_EQ(dark.width, 640);
    ASSERT_EQ(lit.width, 640);
    // This count accepts any alpha above 0; the loop below then demands full opacity at each
    // pixel.
    EXPECT_EQ(opaqueCount(dark, 0, 0, 640, 720), 640 * 720 - 0);
    for (int y = 0; y < 720; ++y) {
        for (int x = 0; x < 640; ++x) ASSERT_EQ(dark.alpha(x, y), 255) << x << "," << y;
    }
    // Fewer than 16000 of the 64000 pixels in the top hundred rows may be painted.
    EXPECT_LT(opaqueCount(lit, 0, 0, 640, 100), 640 * 100 / 4) << "the top of the lit sky should be mostly clear";
}

// --- sheets of small frames ------------------------------------------------------------------

TEST(ParticleSheet, FiveFlakesEachInsideItsOwnCell) {
    const Picture p = readPicture("Particle_Small.png");
    ASSERT_EQ(p.width, 320);
    for (int cell = 0; cell < 5; ++cell) {
        const int x0 = cell * 64;
        // The flake must cover the centre of its cell, while the loop below walks all four border
        // lines at once and wants them clear. Neighbouring flakes therefore never touch.
        EXPECT_GT(p.alpha(x0 + 32, 32), 128) << "cell " << cell;
        for (int i = 0; i < 64; ++i) {
            EXPECT_EQ(p.alpha(x0, i), 0) << "cell " << cell;
            EXPECT_EQ(p.alpha(x0 + 63, i), 0) << "cell " << cell;
            EXPECT_EQ(p.alpha(x0 + i, 0), 0) << "cell " << cell;
            EXPECT_EQ(p.alpha(x0 + i, 63), 0) << "cell " << cell;
        }
    }
}

TEST(HintSheet, LowerFramesLeaveTheUpperHalfToTheFrameUnderThem) {
    const Picture p = readPicture("hint.png");
    ASSERT_EQ(p.width, 1280);
    for (int frame = 0; frame < 4; ++frame) {
        // The lower frames start at row 256. Their first 140 rows must be clear and the remaining
        // 116 must hold something.
        EXPECT_EQ(opaqueCount(p, frame * 256, 256, 256, 140), 0) << "lower frame " << frame;
        EXPECT_GT(opaqueCount(p, frame * 256, 256 + 140, 256, 116), 0) << "lower frame " << frame;
    }
    // The fifth lower slot is never used and stays empty.
    EXPECT_EQ(opaqueCount(p, 1024, 256, 256, 256), 0);
}

// --- colour-blind players ----------------------------------------------------------------------

// Full-severity dichromat simulations (Machado, Oliveira and Fernandes 2009), in linear light.
using Matrix = std::array<std::array<double, 3>, 3>;
// Leaves colours as they are, so normal vision can go through the same calculation as the two
// simulations.
constexpr Matrix NormalVision{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
// Each row adds up to about 1, as in the matrix below, so white and grey stay what they are and
// only hues shift.
constexpr Matrix Protanopia{
    {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
constexpr Matrix Deuteranopia{
    {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};

using Linear = std::array<double, 3>;

// Undoes the sRGB curve, because averaging and the vision matrices work on amounts of light: 188
// is only about half the light of 255.
double toLinear(int c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// Mean colour of a rectangle in linear light, each pixel weighted by its opacity.
Linear meanColour(const Picture& p, int x0, int y0, int w, int h) {
    Linear sum{0, 0, 0};
    double weight = 0;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            const double a = p.alpha(x, y) / 255.0;
            // A half-transparent pixel counts half, and the colour stored in an invisible one does
            // not count at all.
            for (int c = 0; c < 3; ++c) sum[c] += toLinear(p.at(x, y)[c]) * a;
            weight += a;
        }
    }
    // The rectangle must hold some paint: with a weight of 0 the result would not be a number.
    for (double& c : sum) c /= weight;
    return sum;
}

// Shows the colour as the given vision sees it, then converts it to XYZ and on to CIE L*a*b*,
// where distances roughly follow what the eye perceives.
std::array<double, 3> seenLab(const Linear& colour, const Matrix& vision) {
    Linear seen{};
    for (int i = 0; i < 3; ++i) {
        // The matrices can leave the valid range: pure green under protanopia gives red 1.05 and
        // blue -0.05, which become 1 and 0.
        seen[i] = std::clamp(vision[i][0] * colour[0] + vision[i][1] * colour[1] + vision[i][2] * colour[2], 0.0, 1.0);
    }
    // Divided by the white point, so white comes out as 1 on all three axes and ends at lightness
    // 100 with almost no colour.
    const double x = (0.4124 * seen[0] + 0.3576 * seen[1] + 0.1805 * seen[2]) / 0.95047;
    const double y = 0.2126 * seen[0] + 0.7152 * seen[1] + 0.0722 * seen[2];
    const double z = (0.0193 * seen[0] + 0.1192 * seen[1] + 0.9505 * seen[2]) / 1.08883;
    // Near black the cube root is replaced by a straight line, which meets it at the threshold.
    auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double colourDistance(const Linear& a, const Linear& b, const Matrix& vision) {
    const auto la = seenLab(a, vision), lb = seenLab(b, vision);
    // The straight-line distance in Lab: differences of 12, 0 and 16 give exactly 20.
    return std::hypot(la[0] - lb[0], la[1] - lb[1], la[2] - lb[2]);
}

struct ColouredTrio {
    const char* what;
    Piece red, green, blue;
};

class WallColours : public ::testing::TestWithParam<const char*> {};

// Red and green walls once differed only by hue and read as one colour to a red-green colour-blind
// player; lightness and the yellow-blue axis now keep all three apart (a CIE76 distance of 20 is
// a difference seen at a glance).
TEST_P(WallColours, StayApartForRedGreenColourBlindPlayers) {
    const Picture sheet = readPicture(GetParam());
    ASSERT_EQ(sheet.width, 512);
    // The rams are measured on their lower part only, rows 200 to 255 of a block that spans 160 to
    // 255.
    const ColouredTrio trios[] = {
        {"walls", {"red", 64, 96, 32, 32}, {"green", 128, 96, 32, 32}, {"blue", 96, 96, 32, 32}},
        {"rams", {"red", 0, 200, 128, 56}, {"green", 128, 200, 128, 56}, {"blue", 256, 200, 128, 56}},
    };
    const struct {
        const char* name;
        const Matrix* matrix;
    } visions[] = {{"normal vision", &NormalVision}, {"protanopia", &Protanopia}, {"deuteranopia", &Deuteranopia}};
    for (const ColouredTrio& trio : trios) {
        const Piece pieces[3] = {trio.red, trio.green, trio.blue};
        Linear means[3];
        // Averaged once per trio, since the mean does not depend on who is looking.
        for (int i = 0; i < 3; ++i) means[i] = meanColour(sheet, pieces[i].x, pieces[i].y, pieces[i].w, pieces[i].h);
        for (const auto& vision : visions) {
            for (int i = 0; i < 3; ++i) {
                // Starting at i + 1 takes each pair once: red-green, red-blue and green-blue.
                for (int j = i + 1; j < 3; ++j) {
                    EXPECT_GE(colourDistance(means[i], means[j], *vision.matrix), 20.0)
                        << pieces[i].name << " and " << pieces[j].name << " " << trio.what << " under " << vision.name;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DarkAndLit, WallColours, ::testing::Values("map_d.png", "map.png"),
                         [](const ::testing::TestParamInfo<const char*>& param) { return nameFromPath(param.param); });

// The marks carry the colour's meaning by shape alone: no two look alike even without colour.
TEST(GaugeMarks, FourMarksOfFourDifferentShapes) {
    const Picture p = readPicture("gauge_marks.png");
    ASSERT_EQ(p.width, 64);
    for (int i = 0; i < 4; ++i) {
        // More than 30 of the mark's 256 pixels must be painted.
        EXPECT_GT(opaqueCount(p, i * 16, 0, 16, 16), 30) << "mark " << i;
        for (int j = i + 1; j < 4; ++j) {
            // Counts the pixels that are solid in one mark but not in the other, with alpha 128 as
            // the dividing line; colour plays no part.
            int differing = 0;
            for (int y = 0; y < 16; ++y) {
                for (int x = 0; x < 16; ++x)
                    differing += (p.alpha(i * 16 + x, y) > 128) != (p.alpha(j * 16 + x, y) > 128);
            }
            EXPECT_GT(differing, 30) << "marks " << i << " and " << j << " share one silhouette";
        }
    }
}

// --- title pieces at their places ------------------------------------------------------------

struct PlacedPiece {
    const char* path;
    int x, y;
};

TEST(TitleMenu, MenuPiecesFitOnScreenWithoutOverlapping) {
    const PlacedPiece pieces[] = {{"title/t_Ranking.png", 530, 440}, {"title/t_Mugen.png", 380, 530},
                                  {"title/t_Time.png", 750, 530},    {"title/t_Question.png", 630, 620},
                                  {"title/t_Command.png", 590, 500}, {"title/t_Title.png", 370, 60}};
    struct Box {
        // The corners are inclusive: x2 and y2 are the last painted column and row.
        int x1, y1, x2, y2;
    };
    std::vector<Box> boxes;
    for (const PlacedPiece& piece : pieces) {
        const Picture p = readPicture(piece.path);
        ASSERT_GT(p.width, 0) << piece.path;
        // Only the painted part counts: a piece may carry transparent margins.
        Box box{1 << 30, 1 << 30, -1, -1};
        // The box starts inside out, so the first painted pixel sets all four sides and later ones
        // can only widen it.
        forOpaque(p, 0, 0, p.width, p.height, [&](int x, int y) {
            box = {std::min(box.x1, x), std::min(box.y1, y), std::max(box.x2, x), std::max(box.y2, y)};
        });
        box = {box.x1 + piece.x, box.y1 + piece.y, box.x2 + piece.x, box.y2 + piece.y};
        EXPECT_GE(box.x1, 0) << piece.path;
        EXPECT_LT(box.x2, 1280) << piece.path;
        EXPECT_LT(box.y2, 720) << piece.path;
        for (const Box& other : boxes) {
            // Strict comparison suits inclusive corners: a box ending at column 9 and one starting
            // at 10 touch but do not overlap.
            const bool apart = box.x2 < other.x1 || other.x2 < box.x1 || box.y2 < other.y1 || other.y2 < box.y1;
            EXPECT_TRUE(apart) << piece.path << " overlaps an earlier menu piece";
        }
        // Added only after its own checks, so a piece is never compared with itself and each pair
        // is tested once.
        boxes.push_back(box);
    }
}

TEST(TitleMenu, HighlightsStayOnScreenAtTheirPlaces) {
    const PlacedPiece washes[] = {{"title/t_Red.png", 0, 0},
                                  {"title/t_Blue.png", 690, 0},
                                  {"title/t_Green1.png", 40, 0},
                                  {"title/t_Green2.png", 659, 0},
                                  {"title/t_White.png", 290, 605}};
    for (const PlacedPiece& wash : washes) {
        const Picture p = readPicture(wash.path);
        ASSERT_GT(p.width, 0) << wash.path;
        // Here the whole picture counts, margins included, and x + width is one past the last
        // column, so 1280 itself is allowed: t_Green2 ends at 659 + 621 = 1280.
        EXPECT_LE(wash.x + p.width, 1280) << wash.path;
        EXPECT_LE(wash.y + p.height, 720) << wash.path;
    }
}

TEST(OpeningCard, CoversTheWholeScreen) {
    const Picture p = readPicture("title/credit.png");
    ASSERT_EQ(p.width, 1280);
    // Samples every seventh row and column, which still spreads over 18000 checks across the
    // screen.
    for (int y = 0; y < 720; y += 7) {
        for (int x = 0; x < 1280; x += 7) ASSERT_EQ(p.alpha(x, y), 255) << x << "," << y;
    }
}

}  // namespace
