#include "platform/common/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

std::uint32_t pixels[CanvasWidth * CanvasHeight];
int blendAlpha = 255;

constexpr std::uint32_t OpaqueBlack = 0xFF000000u;

// Exact rounding of v / 255 for v in 0..255*255.
inline std::uint32_t divide255(std::uint32_t v) {
    v += 128;
    return (v + (v >> 8)) >> 8;
}

// src over dst with coverage a (0..255); both opaque colours.
inline std::uint32_t blend(std::uint32_t dst, std::uint32_t src, std::uint32_t a) {
    const std::uint32_t na = 255 - a;
    std::uint32_t rb = (src & 0xFF00FFu) * a + (dst & 0xFF00FFu) * na + 0x800080u;
    rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
    std::uint32_t g = (src & 0xFF00u) * a + (dst & 0xFF00u) * na + 0x8000u;
    g = ((g + ((g >> 8) & 0xFF00u)) >> 8) & 0xFF00u;
    return OpaqueBlack | rb | g;
}

inline std::uint32_t* row(int y) { return pixels + static_cast<std::ptrdiff_t>(y) * CanvasWidth; }

#if defined(__SSE2__)
// Four pixels at a time, with exactly the rounding of blend() above, so the
// picture does not depend on where a run starts.
inline __m128i divide255x16(__m128i v) {
    v = _mm_add_epi16(v, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
}

// a: coverage 0..255 in each 32-bit lane.
inline __m128i blend4(__m128i dst, __m128i src, __m128i a) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i a16 = _mm_or_si128(a, _mm_slli_epi32(a, 16));
    const __m128i aLo = _mm_unpacklo_epi32(a16, a16);
    const __m128i aHi = _mm_unpackhi_epi32(a16, a16);
    const __m128i full = _mm_set1_epi16(255);
    const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(src, zero), aLo),
                                     _mm_mullo_epi16(_mm_unpacklo_epi8(dst, zero), _mm_sub_epi16(full, aLo)));
    const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(src, zero), aHi),
                                     _mm_mullo_epi16(_mm_unpackhi_epi8(dst, zero), _mm_sub_epi16(full, aHi)));
    const __m128i mixed = _mm_packus_epi16(divide255x16(lo), divide255x16(hi));
    return _mm_or_si128(mixed, _mm_set1_epi32(static_cast<int>(OpaqueBlack)));
}

// Each source pixel's own alpha scaled by mod, as divide255(alpha * mod).
inline __m128i coverage4(__m128i src, __m128i mod) {
    __m128i a = _mm_mullo_epi16(_mm_srli_epi32(src, 24), mod);
    a = _mm_add_epi32(a, _mm_set1_epi32(128));
    return _mm_srli_epi32(_mm_add_epi32(a, _mm_srli_epi32(a, 8)), 8);
}
#endif

// n pixels of one colour blended over out with coverage a.
void blendSolid(std::uint32_t* out, int n, std::uint32_t colour, std::uint32_t a) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i src = _mm_set1_epi32(static_cast<int>(colour));
    const __m128i cover = _mm_set1_epi32(static_cast<int>(a));
    for (; i + 4 <= n; i += 4) {
        __m128i* at = reinterpret_cast<__m128i*>(out + i);
        _mm_storeu_si128(at, blend4(_mm_loadu_si128(at), src, cover));
    }
#endif
    for (; i < n; ++i) out[i] = blend(out[i], colour, a);
}

// n opaque source pixels blended over out with coverage a.
void blendCopy(std::uint32_t* out, const std::uint32_t* in, int n, std::uint32_t a) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i cover = _mm_set1_epi32(static_cast<int>(a));
    for (; i + 4 <= n; i += 4) {
        __m128i* at = reinterpret_cast<__m128i*>(out + i);
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        _mm_storeu_si128(at, blend4(_mm_loadu_si128(at), src, cover));
    }
#endif
    for (; i < n; ++i) out[i] = blend(out[i], in[i] | OpaqueBlack, a);
}

// n source pixels with their own alpha, scaled by mod, blended over out.
void blendTranslucent(std::uint32_t* out, const std::uint32_t* in, int n, std::uint32_t mod) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i modv = _mm_set1_epi32(static_cast<int>(mod));
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi32(255);
    for (; i + 4 <= n; i += 4) {
        __m128i* at = reinterpret_cast<__m128i*>(out + i);
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i a = coverage4(src, modv);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xFFFF) continue;
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, opaque)) == 0xFFFF) {
            _mm_storeu_si128(at, src);
            continue;
        }
        _mm_storeu_si128(at, blend4(_mm_loadu_si128(at), src, a));
    }
#endif
    for (; i < n; ++i) {
        const std::uint32_t a = divide255((in[i] >> 24) * mod);
        if (a == 255) {
            out[i] = in[i];
        } else if (a != 0) {
            out[i] = blend(out[i], in[i], a);
        }
    }
}

void fillSpan(int y, int x0, int x1, std::uint32_t colour) {
    x0 = std::max(x0, 0);
    x1 = std::min(x1, CanvasWidth);
    if (y < 0 || y >= CanvasHeight || x0 >= x1) return;
    std::uint32_t* out = row(y);
    const std::uint32_t c = OpaqueBlack | colour;
    if (blendAlpha == 255) {
        std::fill(out + x0, out + x1, c);
    } else if (blendAlpha > 0) {
        blendSolid(out + x0, x1 - x0, c, static_cast<std::uint32_t>(blendAlpha));
    }
}

void plot(int x, int y, std::uint32_t colour) {
    if (x < 0 || y < 0 || x >= CanvasWidth || y >= CanvasHeight) return;
    std::uint32_t& out = row(y)[x];
    out = blendAlpha == 255 ? (OpaqueBlack | colour)
                            : blend(out, OpaqueBlack | colour, static_cast<std::uint32_t>(blendAlpha));
}

// Source row pixels [sx0, sx1) go to destination x dx0 onwards (or leftwards when flipped).
void copyRowOpaque(std::uint32_t* out, const std::uint32_t* in, int sx0, int sx1, int dx0, bool flip, bool allOpaque) {
    const int n = sx1 - sx0;
    if (!flip) {
        if (blendAlpha == 255 && allOpaque) {
            std::memcpy(out + dx0, in + sx0, static_cast<std::size_t>(n) * 4);
        } else if (blendAlpha == 255) {
            for (int i = 0; i < n; ++i) out[dx0 + i] = in[sx0 + i] | OpaqueBlack;
        } else {
            blendCopy(out + dx0, in + sx0, n, static_cast<std::uint32_t>(blendAlpha));
        }
        return;
    }
    const std::uint32_t a = static_cast<std::uint32_t>(blendAlpha);
    for (int i = 0; i < n; ++i) {
        const std::uint32_t src = in[sx0 + i] | OpaqueBlack;
        out[dx0 - i] = a == 255 ? src : blend(out[dx0 - i], src, a);
    }
}

void copyRunTranslucent(std::uint32_t* out, const std::uint32_t* in, int sx0, int sx1, int dx0, int step) {
    const std::uint32_t mod = static_cast<std::uint32_t>(blendAlpha);
    std::uint32_t* dst = out + dx0;
    if (step == 1) {
        blendTranslucent(dst, in + sx0, sx1 - sx0, mod);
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
        const std::uint32_t a = divide255((src >> 24) * mod);
        if (a != 0) *dst = blend(*dst, src, a);
    }
}

void copyRowTranslucent(const Image& image, std::uint32_t* out, int srcY, int sx0, int sx1, int dx0, bool flip) {
    const std::uint32_t* in = image.pixels.data() + static_cast<std::ptrdiff_t>(srcY) * image.width;
    const std::uint16_t* run = image.runs.data() + image.rowRuns[srcY];
    const std::uint16_t* end = image.runs.data() + image.rowRuns[srcY + 1];
    for (; run != end; run += 2) {
        const int a = std::max<int>(run[0], sx0);
        const int b = std::min<int>(run[1], sx1);
        if (a >= b) continue;
        if (flip) {
            copyRunTranslucent(out, in, a, b, dx0 - (a - sx0), -1);
        } else {
            copyRunTranslucent(out, in, a, b, dx0 + (a - sx0), 1);
        }
    }
}

// Fills the pixels whose centres lie inside the convex polygon.
void fillConvexPolygon(const double* xs, const double* ys, int n, std::uint32_t colour) {
    double top = ys[0], bottom = ys[0];
    for (int i = 1; i < n; ++i) {
        top = std::min(top, ys[i]);
        bottom = std::max(bottom, ys[i]);
    }
    const int y0 = std::max(0, static_cast<int>(std::ceil(top - 0.5)));
    const int y1 = std::min(CanvasHeight - 1, static_cast<int>(std::floor(bottom - 0.5)));
    for (int y = y0; y <= y1; ++y) {
        const double cy = y + 0.5;
        double left = 1e18, right = -1e18;
        for (int i = 0; i < n; ++i) {
            const int j = (i + 1) % n;
            const double ya = ys[i], yb = ys[j];
            if ((cy < ya && cy < yb) || (cy > ya && cy > yb) || ya == yb) continue;
            const double x = xs[i] + (cy - ya) * (xs[j] - xs[i]) / (yb - ya);
            left = std::min(left, x);
            right = std::max(right, x);
        }
        if (left > right) continue;
        const double first = std::ceil(left - 0.5);
        const double last = std::floor(right - 0.5);
        if (first > last || last < 0 || first >= CanvasWidth) continue;
        fillSpan(y, static_cast<int>(std::max(first, 0.0)), static_cast<int>(std::min(last, double(CanvasWidth))) + 1,
                 colour);
    }
}

// Cuts the segment to the screen grown by margin, keeping its direction.
bool clipSegment(double& x1, double& y1, double& x2, double& y2, double margin) {
    const double p0[2] = {x1, y1};
    const double d[2] = {x2 - x1, y2 - y1};
    const double lo[2] = {-margin, -margin};
    const double hi[2] = {CanvasWidth + margin, CanvasHeight + margin};
    double t0 = 0.0, t1 = 1.0;
    for (int axis = 0; axis < 2; ++axis) {
        if (d[axis] == 0.0) {
            if (p0[axis] < lo[axis] || p0[axis] > hi[axis]) return false;
            continue;
        }
        double ta = (lo[axis] - p0[axis]) / d[axis];
        double tb = (hi[axis] - p0[axis]) / d[axis];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    x1 = p0[0] + d[0] * t0;
    y1 = p0[1] + d[1] * t0;
    x2 = p0[0] + d[0] * t1;
    y2 = p0[1] + d[1] * t1;
    return true;
}

// Narrows the steps [first, last] of a line to those whose coordinate
// p + d * i / span stays within -1..size on one axis.
void keepStepsOnScreen(long long p, long long d, long long span, int size, long long& first, long long& last) {
    if (d == 0) {
        if (p < -1 || p > size) last = -1;
        return;
    }
    double ta = (-1.0 - static_cast<double>(p)) * static_cast<double>(span) / static_cast<double>(d);
    double tb = (static_cast<double>(size) - static_cast<double>(p)) * static_cast<double>(span) / static_cast<double>(d);
    if (ta > tb) std::swap(ta, tb);
    first = std::max(first, static_cast<long long>(std::floor(ta)));
    last = std::min(last, static_cast<long long>(std::ceil(tb)));
}

// One-pixel line from (x1, y1) up to but not including (x2, y2), so that
// chained segments do not blend their shared point twice.
void drawThinLine(int x1, int y1, int x2, int y2, std::uint32_t colour) {
    const long long dx = static_cast<long long>(x2) - x1;
    const long long dy = static_cast<long long>(y2) - y1;
    const long long span = std::max(std::llabs(dx), std::llabs(dy));
    if (span == 0) return;
    long long first = 0, last = span - 1;
    keepStepsOnScreen(x1, dx, span, CanvasWidth, first, last);
    keepStepsOnScreen(y1, dy, span, CanvasHeight, first, last);
    const double stepX = static_cast<double>(dx) / static_cast<double>(span);
    const double stepY = static_cast<double>(dy) / static_cast<double>(span);
    for (long long i = first; i <= last; ++i) {
        const int x = static_cast<int>(std::floor(x1 + stepX * static_cast<double>(i) + 0.5));
        const int y = static_cast<int>(std::floor(y1 + stepY * static_cast<double>(i) + 0.5));
        plot(x, y, colour);
    }
}

}  // namespace

std::uint32_t* canvasPixels() { return pixels; }

void canvasClear() { std::fill(std::begin(pixels), std::end(pixels), OpaqueBlack); }

void canvasSetBlend(int mode, int alpha) { blendAlpha = mode == 0 ? 255 : std::clamp(alpha, 0, 255); }

void canvasDrawImage(const Image& image, int dx, int dy, int sx, int sy, int w, int h, bool transparent, bool flip) {
    if (blendAlpha == 0 || w <= 0 || h <= 0) return;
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
        left = std::max(left, baseX - (CanvasWidth - 1));
        right = std::min(right, baseX + 1);
    } else {
        left = std::max(left, -baseX);
        right = std::min(right, CanvasWidth - baseX);
    }
    top = std::max(top, -baseY);
    bottom = std::min(bottom, CanvasHeight - baseY);
    if (left >= right || top >= bottom) return;
    const int sx0 = static_cast<int>(left), sx1 = static_cast<int>(right);
    const int dx0 = static_cast<int>(flip ? baseX - left : baseX + left);
    const bool translucent = image.hasAlpha && transparent;
    for (long long y = top; y < bottom; ++y) {
        std::uint32_t* out = row(static_cast<int>(baseY + y));
        if (translucent) {
            copyRowTranslucent(image, out, static_cast<int>(y), sx0, sx1, dx0, flip);
        } else {
            copyRowOpaque(out, image.pixels.data() + y * image.width, sx0, sx1, dx0, flip, !image.hasAlpha);
        }
    }
}

void canvasDrawBox(int x1, int y1, int x2, int y2, std::uint32_t colour, bool filled) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (x1 == x2 || y1 == y2 || blendAlpha == 0) return;
    const int top = std::max(y1, 0), bottom = std::min(y2, CanvasHeight);
    if (filled) {
        for (int y = top; y < bottom; ++y) fillSpan(y, x1, x2, colour);
        return;
    }
    fillSpan(y1, x1, x2, colour);
    if (y2 - 1 > y1) fillSpan(y2 - 1, x1, x2, colour);
    for (int y = std::max(y1 + 1, 0); y < std::min(y2 - 1, CanvasHeight); ++y) {
        fillSpan(y, x1, x1 + 1, colour);
        if (x2 - 1 > x1) fillSpan(y, x2 - 1, x2, colour);
    }
}

void canvasDrawLine(int x1, int y1, int x2, int y2, std::uint32_t colour, int thickness) {
    if (blendAlpha == 0) return;
    if (thickness <= 1) {
        drawThinLine(x1, y1, x2, y2, colour);
        return;
    }
    // A thick line is the rectangle around the segment, thickness wide.
    double ax = x1 + 0.5, ay = y1 + 0.5, bx = x2 + 0.5, by = y2 + 0.5;
    if (!clipSegment(ax, ay, bx, by, thickness + 2.0)) return;
    const double length = std::hypot(bx - ax, by - ay);
    if (length == 0.0) return;
    const double nx = -(by - ay) / length * thickness / 2.0;
    const double ny = (bx - ax) / length * thickness / 2.0;
    const double xs[4] = {ax + nx, bx + nx, bx - nx, ax - nx};
    const double ys[4] = {ay + ny, by + ny, by - ny, ay - ny};
    fillConvexPolygon(xs, ys, 4, colour);
}
