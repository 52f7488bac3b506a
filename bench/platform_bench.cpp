// The platform's share of a frame and of start-up, on this machine's CPU:
// a busy run frame drawn by the headless platform (the window draws through
// the same canvas), and loading the asset catalogue. Run from the build
// directory so that data/ is found; not part of the test suite.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/common/canvas.h"
#include "platform/common/png_codec.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "shared/assets.h"
#include "shared/random.h"

namespace {

// One blit: the target corner on the screen, the source corner inside its sheet, and the blend
// level for the draw.
struct Sprite {
    int x, y, sx, sy, alpha;
};
// One trail line, from (x1, y1) to (x2, y2), with its own blend level and colour.
struct Segment {
    int x1, y1, x2, y2, alpha;
    std::uint32_t colour;
};

// Paints a w by h sheet, writes it as a PNG under /tmp and returns the path for loadImage. A lower
// coverage leaves more of the sheet clear: at 0.35 a pixel is solid while wave is below 0.28 and
// clear from 0.35 up.
std::string writeSheet(const char* name, int w, int h, bool withAlpha, double coverage) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t alpha = 255;
            if (withAlpha) {
                // Solid shapes with soft edges over a transparent background, like the lit art.
                const double wave = 0.5 + 0.5 * std::sin(x * 0.05) * std::cos(y * 0.031);
                const double edge = wave / coverage;
                // The ramp meets both sides without a jump: 255 at edge 0.8, about 127 at 0.9, and
                // 0 at 1.0.
                alpha = edge < 0.8 ? 255u : (edge < 1.0 ? static_cast<std::uint32_t>(255 * (1.0 - edge) * 5) : 0u);
                // The first two columns of every 32 are half see-through where the art is clear,
                // so no row of a 32-pixel block is wholly empty and each needs some blending.
                if ((x % 32) < 2 && alpha == 0) alpha = 128;
            }
            // Alpha goes in the top byte. The colour bytes wrap: x = 100 gives 300 & 0xFF = 44.
            pixels[static_cast<std::size_t>(y) * w + x] = (alpha << 24) |
                                                          (static_cast<std::uint32_t>(x * 3 & 0xFF) << 16) |
                                                          (static_cast<std::uint32_t>(y & 0xFF) << 8) | 0x80;
        }
    }
    const std::string path = std::string("/tmp/prismdash-bench-") + name + ".png";
    encodePngFile(path.c_str(), pixels.data(), w, h);
    return path;
}

// The scene that draw() repeats. The constructor does the slow work once: it writes and loads the
// sheets and lays out the blocks, sparks and trails.
struct BusyFrame {
    ImageId townDark = ImageId::None, townLit = ImageId::None, mapDark = ImageId::None, mapLit = ImageId::None,
            particle = ImageId::None, player = ImageId::None;
    std::vector<Sprite> blocks, sparks;
    std::vector<Segment> trails;

    BusyFrame() {
        headless::reset();
        // The seed is fixed so that every construction gives the same layout and timings can be
        // compared.
        RandomGenerator random{2024};
        townDark = loadImage(writeSheet("town-dark", 640, 720, false, 1.0).c_str());
        townLit = loadImage(writeSheet("town-lit", 640, 720, true, 0.35).c_str());
        mapDark = loadImage(writeSheet("map-dark", 512, 512, true, 0.8).c_str());
        mapLit = loadImage(writeSheet("map-lit", 512, 512, true, 0.6).c_str());
        particle = loadImage(writeSheet("particle", 256, 256, true, 0.4).c_str());
        player = loadImage(writeSheet("player", 3840, 1024, true, 0.3).c_str());
        // Positions start at -32, so some blocks hang over the left and top edges. The source
        // corner goes no further than 15 * 32 = 480, which keeps a 32-pixel cell inside the
        // 512-pixel map sheets.
        for (int i = 0; i < 600; ++i) {
            blocks.push_back({random.upTo(1280 + 64) - 32, random.upTo(720 + 32) - 32, random.upTo(15) * 32,
                              random.upTo(15) * 32, random.upTo(267)});
        }
        // The largest source corner is 3 * 64 = 192, so a 64-pixel cell ends within the 256-pixel
        // particle sheet.
        for (int i = 0; i < 300; ++i) {
            sparks.push_back(
                {random.upTo(1280), random.upTo(720), random.upTo(3) * 64, random.upTo(3) * 64, 40 + random.upTo(215)});
        }
        // Short, nearly flat streaks: each runs 10 to 40 pixels to the left and at most 3 up or
        // down.
        for (int i = 0; i < 3000; ++i) {
            const int x = random.upTo(1280), y = random.upTo(720);
            trails.push_back({x, y, x - 10 - random.upTo(30), y + random.upTo(6) - 3, 20 + random.upTo(200),
                              makeColor(255, 200 + random.upTo(55), 120)});
        }
    }

    // Draws one frame; the frame number moves only the background and the player. The log is
    // cleared first so that it does not grow from one iteration to the next.
    void draw(int frame) {
        headless::clearLog();
        clearScreen();
        const int scroll = frame % 640;
        // The panels start at -scroll, which is 0 to -639, so the first three already cover a
        // width of 1280 at any scroll. The fourth starts at 1281 or beyond.
        for (int i = 0; i < 4; ++i) drawImage(i * 640 - scroll, 0, townDark, Keyed::Yes);
        setBlend(BlendAlpha, 160);
        for (int i = 0; i < 4; ++i) drawImage(i * 640 - scroll, 0, townLit, Keyed::Yes);
        setBlend(BlendNone, 0);
        // The blend is set and put back for each segment, so the cost of those state changes is
        // part of the measured frame.
        for (const Segment& s : trails) {
            setBlend(BlendAlpha, s.alpha);
            drawLine(s.x1, s.y1, s.x2, s.y2, s.colour, 1);
            setBlend(BlendNone, 0);
        }
        // Each block is drawn twice at the same spot: the dark art at full strength, then the lit
        // art over it at the block's own alpha.
        for (const Sprite& b : blocks) {
            drawImagePart(b.x, b.y, b.sx, b.sy, 32, 32, mapDark, Keyed::Yes, Flip::No);
            setBlend(BlendAlpha, b.alpha);
            drawImagePart(b.x, b.y, b.sx, b.sy, 32, 32, mapLit, Keyed::Yes, Flip::No);
            setBlend(BlendNone, 0);
        }
        // Thirty cells of 128 pixels: the last starts at 29 * 128 = 3712 and ends at 3840, the
        // player sheet's width.
        drawImagePart(200, 420, (frame % 30) * 128, 0, 128, 128, player, Keyed::Yes, Flip::No);
        for (const Sprite& s : sparks) {
            setBlend(BlendAlpha, s.alpha);
            drawImagePart(s.x, s.y, s.sx, s.sy, 64, 64, particle, Keyed::Yes, Flip::No);
            setBlend(BlendNone, 0);
        }
        drawTextF(20, 20, makeColor(255, 255, 255), " RANGE : %d M", 1234);
        drawTextF(20, 44, makeColor(255, 255, 255), "%d:%02d:%02d", 1, 23, 45);
        drawText(20, 68, "R", makeColor(255, 80, 80), 0);
        drawText(40, 68, "G", makeColor(80, 255, 80), 0);
        drawText(60, 68, "B", makeColor(80, 80, 255), 0);
    }
};

// The scene is built outside the timed loop, so writing and loading the sheets is not measured. n
// keeps counting across iterations, which keeps the scroll and the animation moving.
void BM_BusyRunFrame(benchmark::State& state) {
    BusyFrame frame;
    int n = 0;
    for (auto _ : state) frame.draw(n++);
    headless::reset();
}
BENCHMARK(BM_BusyRunFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The canvas's share of the worst frame: a full pool of streak trails, the
// segments spread over the screen at staggered alphas, straight to the canvas.
void BM_TrailSegmentsOnCanvas(benchmark::State& state) {
    headless::reset();
    std::vector<Segment> segments;
    for (int i = 0; i < 50000; ++i) {
        const int x = (i * 37) % 1280, y = (i * 13) % 720;
        segments.push_back({x + 40 + i % 80, y + i % 15, x, y, 11 + i % 189, makeColor(255, i % 150, 255)});
    }
    for (auto _ : state) {
        canvasClear();
        for (const Segment& s : segments) {
            canvasSetBlend(BlendAlpha, s.alpha);
            canvasDrawLine(s.x1, s.y1, s.x2, s.y2, s.colour, 1);
        }
        canvasSetBlend(BlendNone, 0);
        // Marks the pixels as used, so that the compiler cannot drop the drawing as work without a
        // result.
        benchmark::DoNotOptimize(canvasPixels());
    }
    headless::reset();
}
BENCHMARK(BM_TrailSegmentsOnCanvas)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_LoadAssetCatalogue(benchmark::State& state) {
    // One file stands for the whole catalogue. Without it the benchmark reports an error instead
    // of timing loads that find nothing.
    if (std::FILE* probe = std::fopen("data/bgm/TitleSong.mp3", "rb")) {
        std::fclose(probe);
    } else {
        state.SkipWithError("no data/ here: run from the build directory after the data is generated");
        return;
    }
    for (auto _ : state) {
        // The reset is inside the loop so that each pass loads afresh; its own cost is therefore
        // counted too.
        headless::reset();
        loadAllAssets();
    }
    headless::reset();
}
BENCHMARK(BM_LoadAssetCatalogue)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
