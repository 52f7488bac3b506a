// The game's colours: a town at night in prism light. Dark values are the unlit look,
// lit values what the light brings out.
#pragma once

#include "canvas.h"

namespace palette {

constexpr Rgb skyTop = hex(0x070a1c);
constexpr Rgb skyBottom = hex(0x141a3d);
constexpr Rgb farBuilding = hex(0x10163a);
constexpr Rgb midBuilding = hex(0x161d47);
constexpr Rgb nearBuilding = hex(0x1b2350);
constexpr Rgb trim = hex(0x2c3772);
constexpr Rgb outline = hex(0x070a1c);

constexpr Rgb window = hex(0xffd98a);
constexpr Rgb edge = hex(0x5b6cff);
constexpr Rgb litTrim = hex(0x9fb4ff);
constexpr Rgb glow = hex(0xe8f0ff);

constexpr Rgb lightDark = hex(0xc9c2a0);
constexpr Rgb light = hex(0xfff4c2);
constexpr Rgb halo = hex(0xffe27a);

// Red, green and blue are told apart by lightness and by the yellow-blue axis as well as by
// hue, so they stay distinct to red-green colour-blind players: a deep red, a pale mint green
// and a mid blue (each wall colour also carries its own mark, see wall_marks.h).
constexpr Rgb redDark = hex(0x5f1113);
constexpr Rgb greenDark = hex(0x3e7f5e);
constexpr Rgb blueDark = hex(0x212e69);
constexpr Rgb red = hex(0xd8261f);
constexpr Rgb green = hex(0x70feb3);
constexpr Rgb blue = hex(0x4379f8);

constexpr Rgb steelDark = hex(0x3a3f4f);
constexpr Rgb rivetDark = hex(0x5a6072);
constexpr Rgb steel = hex(0x8a93a8);
constexpr Rgb rivet = hex(0xc8cfdd);

constexpr Rgb violetDark = hex(0x2a1240);
constexpr Rgb violet = hex(0xb04cff);

constexpr Rgb white = hex(0xffffff);

}  // namespace palette
