// The game's random generator: seedable, with no modulo bias.
#pragma once

#include <cstdint>

void seedRandomGenerator(std::uint64_t seed);
int randomUpToImpl(int n);
std::uint64_t randomGeneratorState();
