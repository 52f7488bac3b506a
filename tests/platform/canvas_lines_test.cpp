// Thin lines are walked in integers; their pixels must be the ones the plain
// formula gives (each step rounded half up in doubles), exact halves and
// screen edges included, or recorded frames would change.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/blend_formula.h"
#include "platform/common/canvas.h"
#include "platform/common/canvas_lines.h"

namespace {

using Frame = std::vector<std::uint32_t>;

constexpr std::uint32_t Background = 0xFF204060u;

Frame blankFrame() { return Frame(static_cast<std::size_t>(ScreenWidth) * ScreenHeight, Background); }

// Step i of the line lands on (x1 + dx i / span, y1 + dy i / span), each rounded
// half up in doubles; steps 0 .. span - 1 are drawn.
void referenceLine(Frame& frame, int x1, int y1, int x2, int y2, std::uint32_t colour, std::uint32_t alpha) {
    const long long dx = static_cast<long long>(x2) - x1, dy = static_cast<long long>(y2) - y1;
    const long long span = std::max(std::llabs(dx), std::llabs(dy));
    if (span == 0) return;
    const double stepX = static_cast<double>(dx) / static_cast<double>(span);
    const double stepY = static_cast<double>(dy) / static_cast<double>(span);
    for (long long i = 0; i < span; ++i) {
        const int x = static_cast<int>(std::floor(x1 + stepX * static_cast<double>(i) + 0.5));
        const int y = static_cast<int>(std::floor(y1 + stepY * static_cast<double>(i) + 0.5));
        if (x < 0 || y < 0 || x >= ScreenWidth || y >= ScreenHeight) continue;
        std::uint32_t& out = frame[static_cast<std::size_t>(y) * ScreenWidth + x];
        out = alpha == 255 ? (0xFF000000u | colour) : blendByFormula(out, 0xFF000000u | colour, alpha);
    }
}

struct Segment {
    int x1, y1, x2, y2;
};

// The first differing pixel, or -1.
long firstDifference(const Frame& a, const Frame& b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return static_cast<long>(i);
    }
    return -1;
}

// Draws the batch by the formula, whole, and a band of rows at a time (bands
// of an odd height, so that lines start, end and turn on every kind of band
// edge), and compares the frames once each.
void expectSamePixels(const std::vector<Segment>& segments, std::uint32_t alpha) {
    Frame drawn = blankFrame(), inBands = blankFrame(), expected = blankFrame();
    for (const Segment& s : segments) {
        canvasThinLine(drawn.data(), s.x1, s.y1, s.x2, s.y2, 0xFFC080u, alpha);
        referenceLine(expected, s.x1, s.y1, s.x2, s.y2, 0xFFC080u, alpha);
    }
    constexpr int BandRows = 7;
    for (int band = -BandRows; band < ScreenHeight + BandRows; band += BandRows) {
        for (const Segment& s : segments) {
            canvasThinLineInRows(inBands.data(), s.x1, s.y1, s.x2, s.y2, 0xFFC080u, alpha, band, band + BandRows);
        }
    }
    for (const Frame* frame : {&drawn, &inBands}) {
        const long at = firstDifference(*frame, expected);
        EXPECT_EQ(at, -1) << (frame == &drawn ? "whole" : "in bands") << ", alpha " << alpha
                          << ": first difference at x " << at % ScreenWidth << " y " << at / ScreenWidth;
    }
}

// Every direction and length up to 24 pixels, which holds every kind of exact
// half; the lines of four horizontal extents share a batch, side by side and apart.
TEST(CanvasThinLine, EveryShortLineMatchesTheFormula) {
    for (std::uint32_t alpha : {255u, 200u, 10u}) {
        for (int dxFrom = -24; dxFrom <= 24; dxFrom += 4) {
            std::vector<Segment> segments;
            for (int dx = dxFrom; dx < dxFrom + 4 && dx <= 24; ++dx) {
                for (int dy = -24; dy <= 24; ++dy) {
                    const int x = 30 + (dy + 24) / 2 * 50;
                    const int y = 60 + ((dy + 24) % 2) * 80 + (dx - dxFrom) * 160;
                    segments.push_back({x, y, x + dx, y + dy});
                }
            }
            expectSamePixels(segments, alpha);
        }
    }
}

// Near row and column 0 the doubles round some exact halves down (a line of
// span 22 climbing 15 from row 0 puts its 11th step on row 7, not 8): the
// integer walk must follow them there too.
TEST(CanvasThinLine, ExactHalvesNearTheEdgesFollowTheDoubles) {
    for (int start : {-1, 0, 1, 2, 7}) {
        std::vector<Segment> wide, tall;
        int slot = 0;
        for (int span = 2; span <= 64; span += 2) {
            for (int d = -span + 1; d < span; ++d, ++slot) {
                const int along = 8 + (slot * 53) % 1180;
                wide.push_back({along, start, along + (slot % 2 == 0 ? span : -span), start + d});
                tall.push_back({start, along % 640, start + d, along % 640 + (slot % 2 == 0 ? span : -span)});
            }
        }
        expectSamePixels(wide, 90);
        expectSamePixels(tall, 90);
    }
}

// Long, steep and shallow lines that leave the screen on every side, far out and close.
TEST(CanvasThinLine, LinesCutByTheScreenEdgesMatchTheFormula) {
    std::vector<Segment> segments;
    const int ends[] = {-3000, -517, -40, -1, 0, 3, 640, 719, 720, 1279, 1280, 1283, 1900, 4001};
    for (int a : ends) {
        for (int b : ends) {
            segments.push_back({a, b / 2, b, a / 2});
            segments.push_back({a, 10, b, 700});
            segments.push_back({5, a, 1270, b});
            segments.push_back({a, -7, a + 301, 727});
        }
    }
    segments.push_back({-1500000, -100, 1500000, 800});
    expectSamePixels(segments, 255);
    expectSamePixels(segments, 77);
}

// Trails of a run: many short segments with shared end points, as streaks leave them.
TEST(CanvasThinLine, ChainedTrailSegmentsMatchTheFormula) {
    std::vector<Segment> segments;
    int x = 1400, y = 200;
    for (int step = 0; step < 120; ++step) {
        const int nx = x - 10 - (step * 7) % 31, ny = y + (step % 9) - 4 + (step % 5 == 0 ? 15 : 0);
        segments.push_back({nx, ny, x, y});
        x = nx;
        y = ny;
    }
    expectSamePixels(segments, 140);
}

}  // namespace
