// The blend the canvas must match, written as plainly as it can be: each
// colour channel of src over dst at alpha a out of 255, rounded to nearest.
#pragma once

#include <cstdint>

inline std::uint32_t blendByFormula(std::uint32_t dst, std::uint32_t src, std::uint32_t a) {
    std::uint32_t out = 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        const std::uint32_t v = ((src >> shift) & 0xFF) * a + ((dst >> shift) & 0xFF) * (255 - a);
        out |= ((v + 127) / 255) << shift;
    }
    return out;
}
