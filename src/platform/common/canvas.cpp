#include "platform/common/canvas.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/common/canvas_blend.h"
#include "platform/common/canvas_lines.h"

namespace {

using canvasblend::blend;
using canvasblend::OpaqueBlack;

std::uint32_t ownPixels[ScreenWidth * ScreenHeight];
std::uint32_t* pixels = ownPixels;
int blendAlpha = 255;

inline std::uint32_t* row(int y) { return pixels + static_cast<std::ptrdiff_t>(y) * ScreenWidth; }

// A clear is owed, not done: the columns still to be blanked, each interval
// over the full height. A run's backdrop covers the whole screen with opaque
// pictures, so its clears cost nothing; whatever is drawn elsewhere blanks
// the columns under it first.
class OwedClear {
public:
    void owe() {
        count_ = 1;
        spans_[0] = {0, ScreenWidth};
    }
    bool any() const { return count_ > 0; }

    // Blanks the owed part of columns [x0, x1).
    void settle(int x0, int x1) { take(x0, x1, true); }
    // Columns [x0, x1) are about to be painted opaque top to bottom: nothing to blank there.
    void cover(int x0, int x1) { take(x0, x1, false); }
    void settleAll() { settle(0, ScreenWidth); }

private:
    struct Span {
        int from, to;
    };
    static constexpr int MaxSpans = 8;

    static void blank(int from, int to) {
        for (int y = 0; y < ScreenHeight; ++y) std::fill(row(y) + from, row(y) + to, OpaqueBlack);
    }

    // Split spans can outnumber the slots; a span with no slot left pays its clear now, which is
    // what it owes anyway.
    static void keep(std::array<Span, MaxSpans>& kept, int& keptCount, Span span) {
        if (keptCount == MaxSpans) {
            blank(span.from, span.to);
            return;
        }
        kept[static_cast<std::size_t>(keptCount++)] = span;
    }

    void take(int x0, int x1, bool blanking) {
        x0 = std::max(x0, 0);
        x1 = std::min(x1, ScreenWidth);
        if (count_ == 0 || x0 >= x1) return;
        std::array<Span, MaxSpans> kept{};
        int keptCount = 0;
        for (int i = 0; i < count_; ++i) {
            const Span span = spans_[static_cast<std::size_t>(i)];
            const int from = std::max(span.from, x0), to = std::min(span.to, x1);
            if (from >= to) {
                keep(kept, keptCount, span);
                continue;
            }
            if (blanking) blank(from, to);
            const Span pieces[2] = {{span.from, from}, {to, span.to}};
            for (const Span& piece : pieces) {
                if (piece.from < piece.to) keep(kept, keptCount, piece);
            }
        }
        spans_ = kept;
        count_ = keptCount;
    }

    std::array<Span, MaxSpans> spans_{};
    int count_ = 0;
};

OwedClear owedClear;

// Source row pixels [sx0, sx1) go to destination x dx0 onwards (or leftwards when flipped).
void copyRowOpaque(std::uint32_t* out, const std::uint32_t* in, int sx0, int sx1, int dx0, bool flip, bool allOpaque,
                   std::uint32_t a) {
    const int n = sx1 - sx0;
    if (!flip) {
        if (a == 255 && allOpaque) {
            std::memcpy(out + dx0, in + sx0, static_cast<std::size_t>(n) * 4);
        } else if (a == 255) {
            for (int i = 0; i < n; ++i) out[dx0 + i] = in[sx0 + i] | OpaqueBlack;
        } else {
            canvasblend::blendCopy(out + dx0, in + sx0, n, a);
        }
        return;
    }
    for (int i = 0; i < n; ++i) {
        const std::uint32_t src = in[sx0 + i] | OpaqueBlack;
        out[dx0 - i] = a == 255 ? src : blend(out[dx0 - i], src, a);
    }
}

void copyRunTranslucent(std::uint32_t* out, const std::uint32_t* in, int sx0, int sx1, int dx0, int step,
                        std::uint32_t mod) {
    std::uint32_t* dst = out + dx0;
    if (step == 1) {
        canvasblend::blendTranslucent(dst, in + sx0, sx1 - sx0, mod);
        return;
    }
    if (mod == 255) {
        for (int sx = sx0; sx < sx1; ++sx, dst += step) {
            const std::uint32_t src = in[sx];
            const std::uint32_t a = src >> 24;
            *dst = a == 255 ? src : blend(*dst, src, a);
        }
        return;
    }
    for (int sx = sx0; sx < sx1; ++sx, dst += step) {
        const std::uint32_t src = in[sx];
        const std::uint32_t a = canvasblend::divide255((src >> 24) * mod);
        if (a != 0) *dst = blend(*dst, src, a);
    }
}

void copyRowTranslucent(const Image& image, std::uint32_t* out, int srcY, int sx0, int sx1, int dx0, bool flip,
                        std::uint32_t mod) {
    const std::uint32_t* in = image.pixels.data() + static_cast<std::ptrdiff_t>(srcY) * image.width;
    const std::uint16_t* run = image.runs.data() + image.rowRuns[srcY];
    const std::uint16_t* end = image.runs.data() + image.rowRuns[srcY + 1];
    for (; run != end; run += 2) {
        const int a = std::max<int>(run[0], sx0);
        const int b = std::min<int>(run[1], sx1);
        if (a >= b) continue;
        if (flip) {
            copyRunTranslucent(out, in, a, b, dx0 - (a - sx0), -1, mod);
        } else {
            copyRunTranslucent(out, in, a, b, dx0 + (a - sx0), 1, mod);
        }
    }
}

// Columns [x0, x1) of the canvas that a drawing may touch get their owed clear first.
void prepareColumns(long long x0, long long x1) {
    if (!owedClear.any()) return;
    owedClear.settle(static_cast<int>(std::clamp<long long>(x0, 0, ScreenWidth)),
                     static_cast<int>(std::clamp<long long>(x1, 0, ScreenWidth)));
}

// One picture drawn: source rows [top, bottom) and columns [sx0, sx1), already
// cut to the screen, landing with source column sx0 at dx0 and row y at y + baseY.
struct Blit {
    const Image* image = nullptr;
    int sx0 = 0, sx1 = 0, top = 0, bottom = 0, dx0 = 0, baseY = 0;
    bool flip = false;
    bool translucent = false;

    int columnsFrom() const { return flip ? dx0 - (sx1 - sx0 - 1) : dx0; }
    int columnsTo() const { return columnsFrom() + (sx1 - sx0); }
    bool paintsEveryRow() const { return baseY + top == 0 && baseY + bottom == ScreenHeight; }
    bool samePlace(const Blit& other) const {
        return sx0 == other.sx0 && sx1 == other.sx1 && top == other.top && bottom == other.bottom && dx0 == other.dx0 &&
               baseY == other.baseY && flip == other.flip;
    }
};

bool placeBlit(const Image& image, int dx, int dy, int sx, int sy, int w, int h, bool transparent, bool flip,
               Blit& blit) {
    // Keep the source rectangle inside the image; the destination follows it.
    long long left = sx, top = sy, right = static_cast<long long>(sx) + w, bottom = static_cast<long long>(sy) + h;
    left = std::max(left, 0LL);
    top = std::max(top, 0LL);
    right = std::min(right, static_cast<long long>(image.width));
    bottom = std::min(bottom, static_cast<long long>(image.height));
    // Destination column of source column c: dx + (c - sx), or mirrored when flipped.
    const long long baseX = flip ? static_cast<long long>(dx) + w - 1 + sx : static_cast<long long>(dx) - sx;
    const long long baseY = static_cast<long long>(dy) - sy;
    // Cut to the screen.
    if (flip) {
        left = std::max(left, baseX - (ScreenWidth - 1));
        right = std::min(right, baseX + 1);
    } else {
        left = std::max(left, -baseX);
        right = std::min(right, ScreenWidth - baseX);
    }
    top = std::max(top, -baseY);
    bottom = std::min(bottom, ScreenHeight - baseY);
    if (left >= right || top >= bottom) return false;
    blit.image = &image;
    blit.sx0 = static_cast<int>(left);
    blit.sx1 = static_cast<int>(right);
    blit.top = static_cast<int>(top);
    blit.bottom = static_cast<int>(bottom);
    blit.dx0 = static_cast<int>(flip ? baseX - left : baseX + left);
    blit.baseY = static_cast<int>(baseY);
    blit.flip = flip;
    blit.translucent = image.hasAlpha && transparent;
    return true;
}

void paint(const Blit& blit, std::uint32_t alpha) {
    const Image& image = *blit.image;
    for (int y = blit.top; y < blit.bottom; ++y) {
        std::uint32_t* out = row(y + blit.baseY);
        if (blit.translucent) {
            copyRowTranslucent(image, out, y, blit.sx0, blit.sx1, blit.dx0, blit.flip, alpha);
        } else {
            copyRowOpaque(out, image.pixels.data() + static_cast<std::ptrdiff_t>(y) * image.width, blit.sx0, blit.sx1,
                          blit.dx0, blit.flip, !image.hasAlpha, alpha);
        }
    }
}

// An opaque picture over the full height waits one call: the run's backdrop
// draws each lit panel straight over its dark one, and the pair together is a
// single copy of the two kept blended (see LayeredPictures).
Blit waiting;
bool isWaiting = false;

void drawWaiting() {
    if (!isWaiting) return;
    isWaiting = false;
    paint(waiting, 255);
}

// A translucent picture over an opaque one of the same size at the same place,
// at the same alpha two frames running: the blend of the two is kept and copied.
class LayeredPictures {
public:
    void nextFrame() { ++frame_; }

    // Draws `over` at `alpha` over `under` from the kept blend, if there is one.
    bool draw(const Blit& under, const Blit& over, std::uint32_t alpha) {
        const Key key{under.image, over.image, alpha, imagesGeneration()};
        if (!(key == kept_) && !keepIfSteady(key)) return false;
        for (int y = over.top; y < over.bottom; ++y) {
            std::memcpy(row(y + over.baseY) + over.dx0,
                        blended_.data() + static_cast<std::ptrdiff_t>(y) * width_ + over.sx0,
                        static_cast<std::size_t>(over.sx1 - over.sx0) * 4);
        }
        return true;
    }

private:
    struct Key {
        const Image* under = nullptr;
        const Image* over = nullptr;
        std::uint32_t alpha = 0;
        std::uint64_t generation = 0;
        bool operator==(const Key& other) const {
            return under == other.under && over == other.over && alpha == other.alpha && generation == other.generation;
        }
    };

    // A fade changes the alpha every frame; only an alpha that stays is worth a blend kept.
    bool keepIfSteady(const Key& key) {
        if (key == candidate_ && candidateFrame_ + 1 == frame_) {
            keep(key);
            return true;
        }
        if (!(key == candidate_ && candidateFrame_ == frame_)) {
            candidate_ = key;
            candidateFrame_ = frame_;
        }
        return false;
    }

    void keep(const Key& key) {
        const Image& under = *key.under;
        width_ = under.width;
        blended_.resize(static_cast<std::size_t>(under.width) * under.height);
        for (int y = 0; y < under.height; ++y) {
            std::uint32_t* out = blended_.data() + static_cast<std::ptrdiff_t>(y) * width_;
            copyRowOpaque(out, under.pixels.data() + static_cast<std::ptrdiff_t>(y) * width_, 0, width_, 0, false,
                          !under.hasAlpha, 255);
            copyRowTranslucent(*key.over, out, y, 0, width_, 0, false, key.alpha);
        }
        kept_ = key;
    }

    std::vector<std::uint32_t> blended_;
    int width_ = 0;
    Key kept_, candidate_;
    long frame_ = 0, candidateFrame_ = -2;
};

LayeredPictures layered;
bool drewSinceClear = false;

bool layersOverWaiting(const Blit& blit) {
    if (!isWaiting || !blit.translucent || blit.flip || !blit.samePlace(waiting)) return false;
    if (blit.image->width != waiting.image->width || blit.image->height != waiting.image->height) return false;
    if (!layered.draw(waiting, blit, static_cast<std::uint32_t>(blendAlpha))) return false;
    isWaiting = false;
    return true;
}

// Thin lines come by the thousand (a run's trails) scattered over the whole
// screen, each touching memory no other line near it in time does. They are
// kept until anything else draws or reads, then drawn a band of rows at a
// time, each band small enough to stay in the processor's cache. Every pixel
// still gets its lines in the order they came. The batch's memory is taken and
// touched once, when the canvas is first used: the first frame full of trails
// would otherwise spend longer growing it than drawing.
class LineBatch {
public:
    LineBatch() : lines_(MaxLines), inBand_(MaxBandEntries) {}

    void add(int x1, int y1, int x2, int y2, std::uint32_t colour, std::uint32_t alpha) {
        ThinLine line;
        if (!canvasPrepareThinLine(x1, y1, x2, y2, colour, alpha, line)) return;
        const std::size_t entries = static_cast<std::size_t>(line.bottom / BandRows - line.top / BandRows + 1);
        if (count_ == MaxLines || bandEntries_ + entries > MaxBandEntries) draw();
        lines_[count_++] = line;
        bandEntries_ += entries;
    }
    void forget() {
        count_ = 0;
        bandEntries_ = 0;
    }
    void draw() {
        if (count_ == 0) return;
        sortIntoBands();
        for (int band = 0; band < BandCount; ++band) {
            const int from = band * BandRows;
            for (int k = bandStart_[band]; k < bandStart_[band + 1]; ++k) {
                canvasDrawThinLineRows(pixels, lines_[static_cast<std::size_t>(inBand_[static_cast<std::size_t>(k)])],
                                       from, from + BandRows);
            }
        }
        forget();
    }

private:
    static constexpr std::size_t MaxLines = 65536;
    // A trail sits in one band or two; a batch of taller lines is drawn early.
    static constexpr std::size_t MaxBandEntries = 2 * MaxLines;
    static constexpr int BandRows = 48;  // 240 KB of pixels
    static constexpr int BandCount = (ScreenHeight + BandRows - 1) / BandRows;

    // Each band's lines in the order they came, listed once per band they touch.
    void sortIntoBands() {
        bandStart_.fill(0);
        for (std::size_t i = 0; i < count_; ++i) {
            const ThinLine& line = lines_[i];
            for (int band = line.top / BandRows; band <= line.bottom / BandRows; ++band) ++bandStart_[band + 1];
        }
        for (int band = 0; band < BandCount; ++band) bandStart_[band + 1] += bandStart_[band];
        std::array<int, BandCount> next{};
        std::copy(bandStart_.begin(), bandStart_.begin() + BandCount, next.begin());
        for (std::size_t i = 0; i < count_; ++i) {
            for (int band = lines_[i].top / BandRows; band <= lines_[i].bottom / BandRows; ++band) {
                inBand_[static_cast<std::size_t>(next[band]++)] = static_cast<int>(i);
            }
        }
    }

    std::vector<ThinLine> lines_;
    std::vector<int> inBand_;
    std::size_t count_ = 0, bandEntries_ = 0;
    std::array<int, BandCount + 1> bandStart_{};
};

LineBatch& lineBatch() {
    static LineBatch batch;
    return batch;
}

// Everything that draws or reads settles what is owed, waiting and batched first.
void settleBefore(long long x0, long long x1) {
    lineBatch().draw();
    drawWaiting();
    prepareColumns(x0, x1);
}

}  // namespace

std::uint32_t* canvasPixels() {
    lineBatch().draw();
    drawWaiting();
    owedClear.settleAll();
    return pixels;
}

void canvasDrawInto(std::uint32_t* memory) {
    if (memory == nullptr) memory = ownPixels;
    if (memory == pixels) return;
    std::memcpy(memory, pixels, sizeof ownPixels);
    pixels = memory;
}

void canvasClear() {
    lineBatch().forget();
    isWaiting = false;
    owedClear.owe();
    // The frame loop clears twice before it draws; a frame is a clear after drawing.
    if (drewSinceClear) layered.nextFrame();
    drewSinceClear = false;
}

void canvasSetBlend(int mode, int alpha) { blendAlpha = mode == 0 ? 255 : std::clamp(alpha, 0, 255); }

void canvasDrawImage(const Image& image, int dx, int dy, int sx, int sy, int w, int h, bool transparent, bool flip) {
    if (blendAlpha == 0 || w <= 0 || h <= 0) return;
    Blit blit;
    if (!placeBlit(image, dx, dy, sx, sy, w, h, transparent, flip, blit)) return;
    drewSinceClear = true;
    lineBatch().draw();
    if (layersOverWaiting(blit)) return;
    drawWaiting();
    const bool opaqueColumns = !blit.translucent && blendAlpha == 255 && blit.paintsEveryRow();
    if (opaqueColumns) {
        owedClear.cover(blit.columnsFrom(), blit.columnsTo());
        if (!blit.flip) {
            waiting = blit;
            isWaiting = true;
            return;
        }
    } else {
        prepareColumns(blit.columnsFrom(), blit.columnsTo());
    }
    paint(blit, static_cast<std::uint32_t>(blendAlpha));
}

void canvasDrawBox(int x1, int y1, int x2, int y2, std::uint32_t colour, bool filled) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (x1 == x2 || y1 == y2 || blendAlpha == 0) return;
    settleBefore(x1, x2);
    const std::uint32_t alpha = static_cast<std::uint32_t>(blendAlpha);
    const int top = std::max(y1, 0), bottom = std::min(y2, ScreenHeight);
    if (filled) {
        for (int y = top; y < bottom; ++y) canvasFillSpan(pixels, y, x1, x2, colour, alpha);
        return;
    }
    canvasFillSpan(pixels, y1, x1, x2, colour, alpha);
    if (y2 - 1 > y1) canvasFillSpan(pixels, y2 - 1, x1, x2, colour, alpha);
    for (int y = std::max(y1 + 1, 0); y < std::min(y2 - 1, ScreenHeight); ++y) {
        canvasFillSpan(pixels, y, x1, x1 + 1, colour, alpha);
        if (x2 - 1 > x1) canvasFillSpan(pixels, y, x2 - 1, x2, colour, alpha);
    }
}

void canvasDrawLine(int x1, int y1, int x2, int y2, std::uint32_t colour, int thickness) {
    if (blendAlpha == 0) return;
    const std::uint32_t alpha = static_cast<std::uint32_t>(blendAlpha);
    const long long reach = thickness <= 1 ? 0 : thickness + 3LL;
    if (thickness <= 1) {
        drawWaiting();
        prepareColumns(std::min(x1, x2), std::max(x1, x2) + 1LL);
        lineBatch().add(x1, y1, x2, y2, colour, alpha);
    } else {
        settleBefore(std::min(x1, x2) - reach, std::max(x1, x2) + 1 + reach);
        canvasThickLine(pixels, x1, y1, x2, y2, colour, alpha, thickness);
    }
}
