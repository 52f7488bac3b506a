// The canvas's pixel arithmetic, shared by its files: one rounding for every
// blend, whether a pixel is drawn alone or with its neighbours, so that the
// picture never depends on how a shape was cut into runs.
#pragma once

#include <cstdint>

namespace canvasblend {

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

// One colour at one coverage, laid over many pixels: the colour's share is
// worked out once. Gives exactly blend(dst, colour, a).
struct SolidBlend {
    std::uint32_t rbShare, gShare, keep;

    SolidBlend(std::uint32_t colour, std::uint32_t a)
        : rbShare((colour & 0xFF00FFu) * a + 0x800080u), gShare((colour & 0xFF00u) * a + 0x8000u), keep(255 - a) {}

    std::uint32_t over(std::uint32_t dst) const {
        std::uint32_t rb = rbShare + (dst & 0xFF00FFu) * keep;
        rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
        std::uint32_t g = gShare + (dst & 0xFF00u) * keep;
        g = ((g + ((g >> 8) & 0xFF00u)) >> 8) & 0xFF00u;
        return OpaqueBlack | rb | g;
    }
};

// n pixels of one opaque colour blended over out with coverage a.
void blendSolid(std::uint32_t* out, int n, std::uint32_t colour, std::uint32_t a);
// Columns [x, x + count) of the canvas row that starts at pixel `row`.
struct RowRun {
    std::uint32_t row;
    std::uint16_t x, count;
};

// Every run blended with one opaque colour at coverage a (255: painted over),
// in order; all of them lie on the ScreenWidth-wide canvas at pixels.
void blendSolidRuns(std::uint32_t* pixels, const RowRun* runs, int n, std::uint32_t colour, std::uint32_t a);
// n opaque source pixels blended over out with coverage a.
void blendCopy(std::uint32_t* out, const std::uint32_t* in, int n, std::uint32_t a);
// n source pixels with their own alpha, scaled by mod, blended over out.
void blendTranslucent(std::uint32_t* out, const std::uint32_t* in, int n, std::uint32_t mod);

}  // namespace canvasblend
