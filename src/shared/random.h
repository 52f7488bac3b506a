// The game's random numbers. The generator's state is part of the game's state,
// so a copy of the game draws the same numbers as the original from there on,
// and a replay that starts from a recorded state draws the numbers of its run.
#pragma once

#include <cstdint>

struct RandomGenerator {
    std::uint64_t state = 1;  // the platform hands the game its seed at start-up

    int upTo(int n);  // uniform over 0..n inclusive, with no modulo bias
};

extern RandomGenerator& gameRandom;  // the one in GameState
