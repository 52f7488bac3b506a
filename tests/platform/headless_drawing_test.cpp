/*
 * Draws pictures, boxes, lines and text through the platform's calls and reads the result back
 * from the headless framebuffer. The tests work from a black screen, so the pixels a call touched
 * can be found by counting or bounding whatever is no longer black. Blend mode and font size stay
 * in force from one call to the next, which is why tests set them just before drawing and put them
 * back afterwards. Text is also checked through the counters of its cache, and the call log shows
 * what was asked for when drawing is switched off.
 */
#include <gtest/gtest.h>

#include <string>

#include "lib/fresh_game.h"
#include "platform/common/text_cache.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "platform/test_files.h"

namespace {

// Colours are 0xAARRGGBB, and pixels on the screen have full alpha. The drawing calls for boxes,
// lines and text are given colours without the alpha byte, such as 0xFF0000 for this red.
constexpr std::uint32_t Black = 0xFF000000u;
constexpr std::uint32_t Red = 0xFFFF0000u;
constexpr std::uint32_t Green = 0xFF00FF00u;
constexpr std::uint32_t Blue = 0xFF0000FFu;
constexpr std::uint32_t White = 0xFFFFFFFFu;

// Counting what differs from a colour gives the drawn area on a black screen, and 0 when the
// screen is filled with that colour.
int countPixelsNot(std::uint32_t colour) {
    int count = 0;
    const std::uint32_t* pixels = headless::framebuffer();
    for (int i = 0; i < ScreenWidth * ScreenHeight; ++i) count += pixels[i] != colour;
    return count;
}

// The bounding box of the pixels that differ from black.
struct Bounds {
    // The box starts inside out, so the first pixel found sets all four sides. If nothing was
    // drawn, right stays at -1, which callers use as the sign of an empty screen. The sides are
    // inclusive: a width is right - left + 1.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};
Bounds boundsOfDrawing() {
    Bounds b;
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            if (headless::pixel(x, y) == Black) continue;
            b.left = std::min(b.left, x);
            b.top = std::min(b.top, y);
            b.right = std::max(b.right, x);
            b.bottom = std::max(b.bottom, y);
        }
    }
    return b;
}

// The shift picks the channel: 16 for red, 8 for green, 0 for blue.
int channel(std::uint32_t colour, int shift) { return static_cast<int>((colour >> shift) & 0xFF); }

class HeadlessDrawing : public testing::Test {
protected:
    void SetUp() override {
        testgame::resetWholeGame();
        clearScreen();
    }
    void TearDown() override { headless::reset(); }

    // Quadrants: red top-left, green top-right, blue bottom-left, white bottom-right.
    ImageId loadQuadrants(int size) {
        // Each corner has a colour of its own, so a shifted, mirrored or wrongly cut picture shows
        // up in a few single pixels.
        const std::string path = testfiles::writePng("quadrants.png", size, size, [size](int x, int y) {
            const bool right = x >= size / 2, bottom = y >= size / 2;
            return bottom ? (right ? White : Blue) : (right ? Green : Red);
        });
        return loadImage(path.c_str());
    }
    ImageId loadSolid(int w, int h, std::uint32_t colour) {
        const std::string path = testfiles::writePng("solid.png", w, h, [colour](int, int) { return colour; });
        return loadImage(path.c_str());
    }
};

TEST_F(HeadlessDrawing, OpaqueImageLandsPixelForPixel) {
    const ImageId image = loadQuadrants(20);
    ASSERT_NE(image, ImageId::None);
    drawImage(100, 50, image, Keyed::Yes);
    EXPECT_EQ(headless::pixel(100, 50), Red);
    EXPECT_EQ(headless::pixel(119, 50), Green);
    EXPECT_EQ(headless::pixel(100, 69), Blue);
    EXPECT_EQ(headless::pixel(119, 69), White);
    EXPECT_EQ(headless::pixel(99, 50), Black);
    EXPECT_EQ(headless::pixel(120, 69), Black);
    EXPECT_EQ(headless::pixel(100, 70), Black);
    // 20 x 20 pixels and not one more, which the three neighbours checked above could not prove
    // alone.
    EXPECT_EQ(countPixelsNot(Black), 400);
}

TEST_F(HeadlessDrawing, BlendAlphaMixesWithTheBackground) {
    const ImageId image = loadSolid(4, 4, Red);
    drawBox(0, 0, 100, 100, makeColor(0, 0, 255), Fill::Solid);
    // Red at 128 of 255 over blue: red becomes 255 * 128 / 255 = 128, and the blue beneath keeps
    // 255 * 127 / 255 = 127. The screen itself stays opaque.
    setBlend(BlendAlpha, 128);
    drawImage(10, 10, image, Keyed::Yes);
    setBlend(BlendNone, 0);
    const std::uint32_t mixed = headless::pixel(10, 10);
    EXPECT_EQ(channel(mixed, 16), 128);
    EXPECT_EQ(channel(mixed, 8), 0);
    EXPECT_EQ(channel(mixed, 0), 127);
    EXPECT_EQ(mixed >> 24, 0xFFu);
}

TEST_F(HeadlessDrawing, PerPixelAlphaIsModulatedByTheBlendAlpha) {
    // Half-transparent white, fully transparent at x = 1.
    const std::string path =
        testfiles::writePng("half.png", 2, 1, [](int x, int) { return x == 0 ? 0x80FFFFFFu : 0x00FFFFFFu; });
    const ImageId image = loadImage(path.c_str());
    drawImage(0, 0, image, Keyed::Yes);
    EXPECT_EQ(channel(headless::pixel(0, 0), 16), 128);
    EXPECT_EQ(headless::pixel(1, 0), Black);
    setBlend(BlendAlpha, 128);
    // Drawn one row lower, on black, because a second layer over the first result would mix with
    // it.
    drawImage(0, 1, image, Keyed::Yes);
    setBlend(BlendNone, 0);
    EXPECT_EQ(channel(headless::pixel(0, 1), 16), 64);  // 255 * 128/255 * 128/255
    EXPECT_EQ(headless::pixel(1, 1), Black);
}

TEST_F(HeadlessDrawing, TransparentFlagOffDrawsTheColoursOpaque) {
    // Alpha is 0 but the red is still stored in the file. With keying off the alpha is ignored and
    // that red must appear in full.
    const std::string path = testfiles::writePng("clear.png", 2, 2, [](int, int) { return 0x00FF0000u; });
    const ImageId image = loadImage(path.c_str());
    drawImage(0, 0, image, Keyed::No);
    EXPECT_EQ(headless::pixel(0, 0), Red);
}

TEST_F(HeadlessDrawing, BlendNoneIgnoresTheAlphaArgumentAndZeroAlphaDrawsNothing) {
    const ImageId image = loadSolid(2, 2, Red);
    // The 10 would leave the red almost invisible if BlendNone took any notice of it.
    setBlend(BlendNone, 10);
    drawImage(0, 0, image, Keyed::Yes);
    EXPECT_EQ(headless::pixel(0, 0), Red);
    setBlend(BlendAlpha, 0);
    drawImage(10, 10, image, Keyed::Yes);
    drawBox(20, 20, 30, 30, 0xFFFFFF, Fill::Solid);
    drawLine(40, 40, 50, 50, 0xFFFFFF, 1);
    setBlend(BlendNone, 0);
    // Only the first 2 x 2 picture counts. The picture, box and line drawn at alpha 0 must add
    // nothing.
    EXPECT_EQ(countPixelsNot(Black), 4);
}

struct EdgeCase {
    const char* name;
    int x, y;
    int visible;  // pixels of the 10 x 10 image on screen
};

// Takes the drawing fixture and adds one edge case per run as its parameter.
class ClippingAtEdges : public HeadlessDrawing, public testing::WithParamInterface<EdgeCase> {};

TEST_P(ClippingAtEdges, DrawsOnlyThePartOnScreen) {
    const EdgeCase& edge = GetParam();
    const ImageId image = loadSolid(10, 10, Green);
    // Full and half alpha, plain and mirrored, must all be cut alike. The picture has a single
    // colour, so mirroring cannot change the count, and green at half strength still differs from
    // black.
    for (int alpha : {255, 128}) {
        for (Flip flip : {Flip::No, Flip::Yes}) {
            clearScreen();
            setBlend(BlendAlpha, alpha);
            drawImagePart(edge.x, edge.y, 0, 0, 10, 10, image, Keyed::Yes, flip);
            setBlend(BlendNone, 0);
            EXPECT_EQ(countPixelsNot(Black), edge.visible) << "alpha " << alpha << " flip " << (flip == Flip::Yes);
        }
    }
}

// The visible counts follow from the 1280 x 720 screen: at x = -4 six of ten columns remain,
// giving 60 pixels, at x = 1276 four remain, giving 40, and at y = 711 nine rows remain, giving
// 90. The far positions must draw nothing, even with a y close to the largest int. The last
// argument names each run after its case.
INSTANTIATE_TEST_SUITE_P(AllFourEdges, ClippingAtEdges,
                         testing::Values(EdgeCase{"left", -4, 100, 60}, EdgeCase{"right", 1276, 100, 40},
                                         EdgeCase{"top", 100, -7, 30}, EdgeCase{"bottom", 100, 711, 90},
                                         EdgeCase{"topLeftCorner", -5, -5, 25},
                                         EdgeCase{"bottomRightCorner", 1275, 715, 25},
                                         EdgeCase{"farLeft", -100000, 5, 0}, EdgeCase{"farBelow", 5, 2000000000, 0}),
                         [](const testing::TestParamInfo<EdgeCase>& param) { return std::string(param.param.name); });

TEST_F(HeadlessDrawing, ImagePartDrawsOnlyItsSourceRectangle) {
    const ImageId image = loadQuadrants(20);
    drawImagePart(200, 200, 10, 0, 10, 10, image, Keyed::Yes, Flip::No);  // the green quadrant
    // Source columns and rows 5 to 14 cross the middle at 10, so each colour fills a 5 x 5 corner
    // of the result.
    drawImagePart(300, 300, 5, 5, 10, 10, image, Keyed::Yes, Flip::No);   // the middle, all four colours
    EXPECT_EQ(headless::pixel(200, 200), Green);
    EXPECT_EQ(headless::pixel(209, 209), Green);
    EXPECT_EQ(headless::pixel(210, 200), Black);
    EXPECT_EQ(headless::pixel(300, 300), Red);
    EXPECT_EQ(headless::pixel(309, 300), Green);
    EXPECT_EQ(headless::pixel(300, 309), Blue);
    EXPECT_EQ(headless::pixel(309, 309), White);
    // Two parts of 10 x 10.
    EXPECT_EQ(countPixelsNot(Black), 200);
}

TEST_F(HeadlessDrawing, ImagePartSourceOutsideTheImageIsCut) {
    const ImageId image = loadQuadrants(20);
    drawImagePart(100, 100, 15, 15, 10, 10, image, Keyed::Yes, Flip::No);  // only 5 x 5 of it exists
    EXPECT_EQ(headless::pixel(100, 100), White);
    EXPECT_EQ(headless::pixel(104, 104), White);
    EXPECT_EQ(countPixelsNot(Black), 25);
    clearScreen();
    // The first five rows and columns of the source do not exist. They are left blank, and the
    // rest is not moved up to fill them.
    drawImagePart(100, 100, -5, -5, 10, 10, image, Keyed::Yes, Flip::No);
    EXPECT_EQ(headless::pixel(105, 105), Red);  // source (0, 0) stays at its own place in the rectangle
    EXPECT_EQ(countPixelsNot(Black), 25);
}

TEST_F(HeadlessDrawing, FlipMirrorsThePartInPlace) {
    const ImageId image = loadQuadrants(20);
    // The upper half is red on the left and green on the right. Mirrored it swaps the two within
    // the same 20 x 10 place and does not move to the other side of x = 100.
    drawImagePart(100, 100, 0, 0, 20, 10, image, Keyed::Yes, Flip::Yes);
    EXPECT_EQ(headless::pixel(100, 100), Green);
    EXPECT_EQ(headless::pixel(119, 100), Red);
    EXPECT_EQ(countPixelsNot(Black), 200);
}

TEST_F(HeadlessDrawing, BoxesExcludeTheirSecondCorner) {
    drawBox(10, 20, 15, 23, 0xFF0000, Fill::Solid);
    // 5 columns (10 to 14) by 3 rows (20 to 22).
    EXPECT_EQ(countPixelsNot(Black), 15);
    const Bounds filled = boundsOfDrawing();
    EXPECT_EQ(filled.left, 10);
    EXPECT_EQ(filled.top, 20);
    EXPECT_EQ(filled.right, 14);
    EXPECT_EQ(filled.bottom, 22);
    clearScreen();
    drawBox(100, 100, 110, 105, 0x00FF00, Fill::Outline);
    // The box is 10 x 5: two full rows of 10, and two side pixels in each of the 3 rows between
    // them.
    EXPECT_EQ(countPixelsNot(Black), 2 * 10 + 2 * 3);
    EXPECT_EQ(headless::pixel(105, 102), Black);
    EXPECT_EQ(headless::pixel(109, 104), Green);
    clearScreen();
    drawBox(-50, -50, 5000, 5000, 0xFFFFFF, Fill::Solid);
    EXPECT_EQ(countPixelsNot(White), 0);
}

TEST_F(HeadlessDrawing, TranslucentBoxBlendsOnce) {
    drawBox(0, 0, 10, 10, 0xFFFFFF, Fill::Solid);
    setBlend(BlendAlpha, 51);
    drawBox(0, 0, 10, 10, 0x000000, Fill::Outline);
    setBlend(BlendNone, 0);
    // An alpha of 51 is a fifth, so black takes white down to 255 * 4 / 5 = 204. A corner drawn by
    // both a row and a column would fall to about 163.
    EXPECT_EQ(channel(headless::pixel(0, 0), 8), 204);  // corners are not blended twice
    EXPECT_EQ(channel(headless::pixel(9, 9), 8), 204);
    EXPECT_EQ(headless::pixel(5, 5), White);
}

TEST_F(HeadlessDrawing, LinesRunFromTheFirstPointUpToTheSecond) {
    drawLine(10, 10, 20, 10, 0xFFFFFF, 1);
    // The second point is left out: x runs from 10 to 19.
    EXPECT_EQ(countPixelsNot(Black), 10);
    EXPECT_EQ(headless::pixel(10, 10), White);
    EXPECT_EQ(headless::pixel(19, 10), White);
    clearScreen();
    drawLine(50, 50, 60, 60, 0xFFFFFF, 1);
    EXPECT_EQ(countPixelsNot(Black), 10);
    EXPECT_EQ(headless::pixel(55, 55), White);
    clearScreen();
    drawLine(100, 100, 140, 100, 0xFFFFFF, 3);
    const Bounds thick = boundsOfDrawing();
    EXPECT_EQ(thick.bottom - thick.top + 1, 3);
    // A thick line may or may not cover the column of its end point, so both 40 and 41 are
    // accepted.
    EXPECT_GE(thick.right - thick.left + 1, 40);
    EXPECT_LE(thick.right - thick.left + 1, 41);
}

TEST_F(HeadlessDrawing, LinesFarOffScreenAreCutQuickly) {
    // The ends are 4,000,000,000 apart, more than a 32-bit int holds and far too many pixels to
    // walk one by one. The line has to be cut to the screen first, with wider arithmetic.
    drawLine(-2000000000, 360, 2000000000, 360, 0xFFFFFF, 1);
    EXPECT_EQ(countPixelsNot(Black), ScreenWidth);
    clearScreen();
    drawLine(-2000000000, -5, 2000000000, -5, 0xFFFFFF, 4);
    // A line from a point to itself is empty, since the end point is not drawn.
    drawLine(5, 5, 5, 5, 0xFFFFFF, 1);
    EXPECT_EQ(countPixelsNot(Black), 0);
}

TEST_F(HeadlessDrawing, TranslucentLineBlends) {
    setBlend(BlendAlpha, 100);
    drawLine(0, 0, 100, 30, 0xFFFFFF, 1);
    setBlend(BlendNone, 0);
    // White at alpha 100 over black gives 100, read at the starting point, which belongs to the
    // line.
    EXPECT_EQ(channel(headless::pixel(0, 0), 0), 100);
}

TEST_F(HeadlessDrawing, TextPutsPixelsWhereItWasAsked) {
    for (int size : {16, 32}) {
        clearScreen();
        setFontSize(size);
        drawText(400, 300, "Ready", makeColor(255, 255, 255), 0);
        const Bounds text = boundsOfDrawing();
        // Without this check the inside-out bounds of an empty screen would give confusing
        // failures below.
        ASSERT_GE(text.right, 0) << "no pixels at size " << size;
        EXPECT_GE(text.left, 400);
        // The limits scale with the font size and leave room for the shape of the letters: at size
        // 16 the text must begin within 4 pixels of x = 400 and be 32 to 80 pixels wide.
        EXPECT_LE(text.left, 400 + size / 4);
        EXPECT_GE(text.top, 300);
        EXPECT_LE(text.top, 300 + size / 2);
        EXPECT_LE(text.bottom, 300 + size * 3 / 2);
        EXPECT_GE(text.right - text.left, size * 2);  // five letters
        EXPECT_LE(text.right - text.left, size * 5);
    }
    setFontSize(DefaultFontSize);
}

TEST_F(HeadlessDrawing, LargerFontSizesDrawLargerText) {
    setFontSize(16);
    drawText(0, 0, "GO", 0xFFFFFF, 0);
    const Bounds small = boundsOfDrawing();
    clearScreen();
    setFontSize(50);
    drawText(0, 0, "GO", 0xFFFFFF, 0);
    const Bounds large = boundsOfDrawing();
    setFontSize(DefaultFontSize);
    // Size 50 is a little over three times size 16, so asking for more than double leaves room for
    // rounding.
    EXPECT_GT(large.bottom - large.top, 2 * (small.bottom - small.top));
}

TEST_F(HeadlessDrawing, EdgeColourOutlinesTheText) {
    drawText(100, 100, "M", makeColor(255, 255, 255), makeColor(255, 0, 0));
    int edgePixels = 0;
    for (int y = 90; y < 130; ++y) {
        // Only pure red is counted. Pixels where the edge fades into the letter or the background
        // are left out.
        for (int x = 90; x < 130; ++x) edgePixels += headless::pixel(x, y) == Red;
    }
    EXPECT_GT(edgePixels, 10);
    clearScreen();
    drawText(100, 100, "M", makeColor(255, 255, 255), 0);
    // Shows that the letter was drawn at all, or finding no red would prove nothing.
    EXPECT_EQ(boundsOfDrawing().right >= 0, true);
    for (int y = 90; y < 130; ++y) {
        for (int x = 90; x < 130; ++x) ASSERT_NE(headless::pixel(x, y), Red);
    }
}

TEST_F(HeadlessDrawing, TextDrawnEveryFrameIsRasterisedOnce) {
    drawTextF(10, 10, 0xFFFFFF, "RANGE : %f M", 12.5);
    // Read after the first drawing, so it does not matter whether that text was already cached.
    const long before = textRasterisations();
    for (int frame = 0; frame < 10; ++frame) drawTextF(10, 10, 0xFFFFFF, "RANGE : %f M", 12.5);
    EXPECT_EQ(textRasterisations(), before);
    // A changed number makes a different string, which costs exactly one new picture.
    drawTextF(10, 10, 0xFFFFFF, "RANGE : %f M", 12.75);
    EXPECT_EQ(textRasterisations(), before + 1);
}

// A readout that changes every frame must not pile up pictures, and must not
// push out the strings that are drawn every frame beside it.
TEST_F(HeadlessDrawing, ChangingTextStaysWithinTheCacheBudget) {
    // Emptied first, so that DISTANCE has to be made once within the count below.
    clearTextCache();
    setFontSize(40);
    const long before = textRasterisations();
    for (int frame = 0; frame < 600; ++frame) {
        drawText(10, 10, "DISTANCE", 0xFFFFFF, 0x202020);
        drawTextF(10, 60, 0xFFFFFF, "%d M", frame);
        ASSERT_LE(textCacheBytes(), std::size_t{1} << 20) << "frame " << frame;
    }
    // 600 different readouts plus DISTANCE once. If the readouts had pushed it out of the cache,
    // it would have been made again and the sum would be higher.
    EXPECT_EQ(textRasterisations(), before + 601);
    EXPECT_GT(textCacheBytes(), 0u);
    setFontSize(DefaultFontSize);
}

TEST_F(HeadlessDrawing, DisabledDrawingKeepsTheLogButNotThePixels) {
    const ImageId image = loadSolid(4, 4, Red);
    // Switched off after the picture is loaded, so the log checked below holds the three drawing
    // calls alone, in their order.
    headless::setDrawingEnabled(false);
    headless::clearLog();
    drawImage(0, 0, image, Keyed::Yes);
    drawBox(0, 0, 10, 10, 0xFFFFFF, Fill::Solid);
    drawText(0, 0, "x", 0xFFFFFF, 0);
    EXPECT_EQ(countPixelsNot(Black), 0);
    ASSERT_EQ(headless::log().size(), 3u);
    EXPECT_EQ(headless::log()[0].call, headless::Call::DrawImage);
    EXPECT_EQ(headless::log()[0].image, image);
    EXPECT_EQ(headless::log()[2].text, "x");
    // For text, the field c carries the font size in force.
    EXPECT_EQ(headless::log()[2].c, DefaultFontSize);
}

TEST_F(HeadlessDrawing, ClearScreenBlanksTheFrame) {
    drawBox(0, 0, 1280, 720, 0xFFFFFF, Fill::Solid);
    clearScreen();
    EXPECT_EQ(countPixelsNot(Black), 0);
}

TEST_F(HeadlessDrawing, WrittenPngLoadsBackAsTheSameFrame) {
    const ImageId image = loadQuadrants(40);
    // A 40 x 40 picture here ends exactly at the last pixel of the screen, so the far corner of
    // the file is tested too.
    drawImage(1240, 680, image, Keyed::Yes);
    drawText(20, 20, "prismdash", 0xFFFF00, 0);
    const std::string path = testfiles::tempPath("frame.png");
    ASSERT_TRUE(headless::writePng(path.c_str()));
    // A copy is needed because the framebuffer is cleared and drawn over before the comparison.
    const std::vector<std::uint32_t> before(headless::framebuffer(),
                                            headless::framebuffer() + ScreenWidth * ScreenHeight);
    const ImageId frame = loadImage(path.c_str());
    ASSERT_NE(frame, ImageId::None);
    clearScreen();
    // Drawn with keying on, so the file must also have kept the pixels opaque: transparent ones
    // would leave black behind.
    drawImage(0, 0, frame, Keyed::Yes);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), headless::framebuffer()));
    EXPECT_FALSE(headless::writePng("/nonexistent-directory/frame.png"));
}

}  // namespace
