// The canvas saves work across a frame (a clear owed until something needs
// it, an opaque picture waiting for the one over it, a lit panel's blend kept
// from frame to frame); what a frame shows must not depend on any of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lib/fresh_game.h"
#include "platform/common/canvas.h"
#include "platform/common/canvas_lines.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "platform/test_files.h"

namespace {

using Frame = std::vector<std::uint32_t>;

constexpr std::uint32_t Black = 0xFF000000u;

Frame snapshot() {
    const std::uint32_t* pixels = headless::framebuffer();
    return Frame(pixels, pixels + static_cast<std::size_t>(ScreenWidth) * ScreenHeight);
}

class CanvasFrames : public testing::Test {
protected:
    void SetUp() override {
        testgame::resetWholeGame();
        dark = loadImage(testfiles::writePng("dark.png", 640, 720, [](int x, int y) {
                             return 0xFF000000u | static_cast<std::uint32_t>((x * 7) & 0xFF) << 16 | (y & 0xFFu) << 8 |
                                    0x30u;
                         }).c_str());
        // Soft shapes over see-through, like the lit town.
        lit = loadImage(testfiles::writePng("lit.png", 640, 720, [](int x, int y) {
                            const std::uint32_t alpha =
                                ((x / 20 + y / 30) % 3 == 0) ? 0u : static_cast<std::uint32_t>((x + y) % 256);
                            return alpha << 24 | 0xFFD070u;
                        }).c_str());
        ASSERT_NE(dark, ImageId::None);
        ASSERT_NE(lit, ImageId::None);
    }
    void TearDown() override { headless::reset(); }

    // One run frame's backdrop: each lit panel straight over its dark one.
    // `apart` puts a call between the two that draws nothing.
    Frame backdropFrame(int scroll, int alpha, bool apart) {
        clearScreen();
        clearScreen();
        for (int panel = 0; panel < 3; ++panel) {
            const int x = panel * 640 - scroll;
            drawImage(x, 0, dark, Keyed::No);
            if (apart) drawLine(5, 5, 5, 5, 0xFFFFFF, 1);
            setBlend(BlendAlpha, alpha);
            drawImage(x, 0, lit, Keyed::Yes);
            setBlend(BlendNone, 0);
        }
        presentFrame();
        return snapshot();
    }

    ImageId dark = ImageId::None, lit = ImageId::None;
};

// Steady alphas (the kept blend is used from the second frame) and a fade
// (a new alpha every frame), scrolling so that panels are cut by both edges.
TEST_F(CanvasFrames, KeptBlendOfLitPanelsShowsWhatDrawingThemDoes) {
    const std::vector<int> alphas = {105, 105, 105, 10, 20, 30, 255, 255, 1, 1, 105};
    std::vector<Frame> together;
    for (std::size_t frame = 0; frame < alphas.size(); ++frame) {
        together.push_back(backdropFrame(static_cast<int>(frame) * 37, alphas[frame], false));
    }
    for (std::size_t frame = 0; frame < alphas.size(); ++frame) {
        const Frame apart = backdropFrame(static_cast<int>(frame) * 37, alphas[frame], true);
        ASSERT_TRUE(apart == together[frame]) << "frame " << frame << " at alpha " << alphas[frame];
    }
}

TEST_F(CanvasFrames, ClearShowsBlackWhereNoOpaquePictureCoveredIt) {
    clearScreen();
    drawImage(300, 0, dark, Keyed::No);
    EXPECT_EQ(headless::pixel(299, 100), Black);
    EXPECT_NE(headless::pixel(300, 100), Black);
    EXPECT_EQ(headless::pixel(940, 719), Black);
    // The next frame covers less: the columns it leaves are black again, not last frame's.
    clearScreen();
    drawImage(-200, 0, dark, Keyed::No);
    setBlend(BlendAlpha, 128);
    drawBox(600, 10, 700, 20, 0xFFFFFF, Fill::Solid);
    setBlend(BlendNone, 0);
    EXPECT_NE(headless::pixel(439, 300), Black);
    EXPECT_EQ(headless::pixel(440, 300), Black);
    EXPECT_EQ(headless::pixel(800, 300), Black);
    EXPECT_EQ(headless::pixel(650, 15), 0xFF808080u);  // white at half over black
    // A picture shorter than the screen does not pay the clear off.
    clearScreen();
    drawImagePart(0, 0, 0, 0, 640, 700, dark, Keyed::No, Flip::No);
    EXPECT_NE(headless::pixel(10, 699), Black);
    EXPECT_EQ(headless::pixel(10, 700), Black);
}

// Every full-height column drawn inside what is still owed splits it; past the
// clear's few slots the columns left must still come out black, last frame's
// picture gone. Drawing left to right fills the slots, then a cut at the far
// left splits the first span while all the others are still to be kept.
TEST_F(CanvasFrames, ClearSplitIntoMoreColumnsThanItKeepsStillBlanksThemAll) {
    const ImageId strip =
        loadImage(testfiles::writePng("strip.png", 10, 720, [](int, int) { return 0xFF30C060u; }).c_str());
    ASSERT_NE(strip, ImageId::None);
    const std::vector<std::vector<int>> cutOrders = {
        {100, 200, 300, 400, 500, 600, 700, 50},
        {100, 200, 300, 400, 500, 600, 700, 50, 20, 150, 1200},
        {1200, 1100, 1000, 900, 800, 700, 600, 500, 400, 300, 200, 100, 0},
    };
    for (const std::vector<int>& cuts : cutOrders) {
        clearScreen();
        drawImage(0, 0, dark, Keyed::No);
        drawImage(640, 0, dark, Keyed::No);
        presentFrame();
        clearScreen();
        std::vector<bool> covered(ScreenWidth, false);
        for (const int x : cuts) {
            drawImage(x, 0, strip, Keyed::No);
            for (int column = x; column < x + 10; ++column) covered[static_cast<std::size_t>(column)] = true;
        }
        presentFrame();
        for (int x = 0; x < ScreenWidth; ++x) {
            const std::uint32_t expected = covered[static_cast<std::size_t>(x)] ? 0xFF30C060u : Black;
            ASSERT_EQ(headless::pixel(x, 360), expected) << "column " << x << " after " << cuts.size() << " cuts";
            ASSERT_EQ(headless::pixel(x, 719), expected) << "column " << x << " after " << cuts.size() << " cuts";
        }
    }
}

TEST_F(CanvasFrames, PictureMovesWithTheCanvasToOtherMemory) {
    clearScreen();
    drawImage(0, 0, dark, Keyed::No);
    const Frame before = snapshot();
    std::vector<std::uint32_t> elsewhere(static_cast<std::size_t>(ScreenWidth) * ScreenHeight, 0);
    canvasDrawInto(elsewhere.data());
    EXPECT_TRUE(Frame(elsewhere) == before);
    drawBox(0, 0, 10, 10, 0xFF0000, Fill::Solid);
    EXPECT_EQ(elsewhere[0], 0xFFFF0000u);
    canvasDrawInto(nullptr);
    EXPECT_EQ(headless::pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(headless::pixel(700, 0), Black);
}

// Thin lines wait in a batch of fixed size; more lines than it holds, or
// lines reaching over more bands of rows than it lists, are drawn in turns.
// Overlapping translucent lines show whether every line is drawn once, in order.
TEST_F(CanvasFrames, ThinLinesBeyondTheBatchAreDrawnOnceAndInOrder) {
    struct Line {
        int x1, y1, x2, y2;
        std::uint32_t colour;
        int alpha;
    };
    std::vector<Line> lines;
    // Every one of these crosses every band of rows.
    for (int i = 0; i < 12000; ++i) {
        const int x = (i * 7) % ScreenWidth;
        lines.push_back({x, -5, x + (i % 5) - 2, ScreenHeight + 5, 0x102030u * static_cast<std::uint32_t>(i % 7 + 1),
                         20 + i % 200});
    }
    // More short ones than the batch holds.
    for (int i = 0; i < 70000; ++i) {
        const int x = (i * 37) % ScreenWidth, y = (i * 13) % ScreenHeight;
        lines.push_back({x, y, x + 9 + i % 20, y + i % 4, 0xFF0000u >> (i % 17), 30 + i % 180});
    }
    Frame expected(static_cast<std::size_t>(ScreenWidth) * ScreenHeight, Black);
    for (const Line& line : lines) {
        canvasThinLine(expected.data(), line.x1, line.y1, line.x2, line.y2, line.colour,
                       static_cast<std::uint32_t>(line.alpha));
    }
    clearScreen();
    for (const Line& line : lines) {
        setBlend(BlendAlpha, line.alpha);
        drawLine(line.x1, line.y1, line.x2, line.y2, line.colour, 1);
    }
    setBlend(BlendNone, 0);
    presentFrame();
    EXPECT_TRUE(snapshot() == expected);
}

}  // namespace
