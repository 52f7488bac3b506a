// The game's sound effects, short and dry, pitched to the A minor family.
#pragma once

#include <string>
#include <vector>

namespace soundgen {

// Peak of every effect but the footstep: three voices of one effect sum to
// under -1 dBFS, so overlapping plays never clip.
constexpr double kEffectPeakDb = -11.0;
constexpr double kFootPeakDb = -17.0;
constexpr double kWindPeakDb = -13.0;

struct Effect {
    std::string name;
    std::vector<double> samples;  // mono, 44.1 kHz
};

std::vector<Effect> renderEffects();

}  // namespace soundgen
