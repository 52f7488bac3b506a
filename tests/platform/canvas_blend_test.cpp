// Runs of one colour are blended eight pixels at a time where the processor
// allows, reading and writing back pixels beside a short run; every pixel of
// a run must get exactly the plain formula's colour, and no other pixel may change.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/blend_formula.h"
#include "platform/common/canvas_blend.h"
#include "platform/screen.h"

namespace {

using canvasblend::RowRun;

// Every channel value turns up under the runs.
std::vector<std::uint32_t> speckledFrame() {
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(ScreenWidth) * ScreenHeight);
    std::uint32_t state = 12345;
    for (std::uint32_t& pixel : frame) {
        state = state * 1664525u + 1013904223u;
        pixel = 0xFF000000u | (state >> 8);
    }
    return frame;
}

// Lengths around each multiple of eight, starting at both ends of rows and in between.
std::vector<RowRun> runsOfEveryShape() {
    std::vector<RowRun> runs;
    int y = 0;
    for (int count = 1; count <= 41; ++count) {
        for (int x : {0, 1, 7, 8, 13, 600, ScreenWidth - 41, ScreenWidth - 9, ScreenWidth - 8, ScreenWidth - 1}) {
            if (x + count > ScreenWidth) continue;
            runs.push_back({static_cast<std::uint32_t>(y % ScreenHeight) * ScreenWidth, static_cast<std::uint16_t>(x),
                            static_cast<std::uint16_t>(count)});
            ++y;
        }
    }
    return runs;
}

TEST(CanvasBlendRuns, EveryRunPixelGetsTheFormulaAndNoOtherPixelChanges) {
    const std::vector<RowRun> runs = runsOfEveryShape();
    const std::uint32_t colours[] = {0xFFFFFFu, 0x000000u, 0xFF00FFu, 0x12C07Fu};
    for (std::uint32_t colour : colours) {
        for (std::uint32_t alpha : {1u, 10u, 127u, 128u, 200u, 254u, 255u}) {
            const std::vector<std::uint32_t> before = speckledFrame();
            std::vector<std::uint32_t> expected = before, drawn = before;
            for (const RowRun& run : runs) {
                for (int i = 0; i < run.count; ++i) {
                    std::uint32_t& pixel = expected[run.row + run.x + static_cast<std::uint32_t>(i)];
                    pixel = blendByFormula(pixel, colour, alpha);
                }
            }
            canvasblend::blendSolidRuns(drawn.data(), runs.data(), static_cast<int>(runs.size()), colour, alpha);
            for (std::size_t i = 0; i < drawn.size(); ++i) {
                ASSERT_EQ(drawn[i], expected[i]) << "colour " << std::hex << colour << std::dec << " alpha " << alpha
                                                 << " at x " << i % ScreenWidth << " y " << i / ScreenWidth;
            }
        }
    }
}

// Runs over the same pixels are blended one after the other, in order.
TEST(CanvasBlendRuns, OverlappingRunsBlendInTurn) {
    const std::uint32_t row = 5 * ScreenWidth;
    const std::vector<RowRun> runs = {
        {row, 100, 3}, {row, 101, 12}, {row, 102, 1}, {row, ScreenWidth - 3, 3}, {row, ScreenWidth - 9, 9}};
    std::vector<std::uint32_t> expected = speckledFrame(), drawn = expected;
    for (const RowRun& run : runs) {
        for (int i = 0; i < run.count; ++i) {
            std::uint32_t& pixel = expected[run.row + run.x + static_cast<std::uint32_t>(i)];
            pixel = blendByFormula(pixel, 0x80FF20u, 90);
        }
    }
    canvasblend::blendSolidRuns(drawn.data(), runs.data(), static_cast<int>(runs.size()), 0x80FF20u, 90);
    EXPECT_EQ(drawn, expected);
}

}  // namespace
