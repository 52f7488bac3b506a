#include "shared/random.h"

namespace {

// splitmix64: small, fast and good enough for a game; the same seed gives the same run.
std::uint64_t next64(std::uint64_t& state) {
    state += 0x9e3779b97f4a7c15ULL;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

}  // namespace

int RandomGenerator::upTo(int n) {
    if (n <= 0) return 0;
    const std::uint64_t range = static_cast<std::uint64_t>(n) + 1;
    // Reject the top values that would make some results more likely than others.
    const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % range);
    std::uint64_t value;
    do {
        value = next64(state);
    } while (value >= limit);
    return static_cast<int>(value % range);
}
