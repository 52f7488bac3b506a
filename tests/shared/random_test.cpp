/*
 * Pins down the seeded number generator: draws run from 0 to n with both ends included, spread
 * evenly, and depend on nothing but the generator's own state. That is why a fixed seed gives
 * fixed numbers and a copy goes on exactly like its source.
 */
#include <gtest/gtest.h>

#include <array>

#include "shared/random.h"

TEST(RandomGenerator, StaysWithinItsInclusiveRange) {
    RandomGenerator random;
    // With n = 0 the only result allowed is 0.
    for (int n : {0, 1, 2, 4, 22, 1000}) {
        for (int i = 0; i < 2000; ++i) {
            const int value = random.upTo(n);
            ASSERT_GE(value, 0);
            ASSERT_LE(value, n);
        }
    }
}

TEST(RandomGenerator, IsUniformOverSmallRanges) {
    RandomGenerator random{42};
    std::array<int, 3> counts{};
    constexpr int draws = 30000;
    for (int i = 0; i < draws; ++i) ++counts[random.upTo(2)];
    // Each count must lie within 500 of 10000.
    for (int count : counts) EXPECT_NEAR(count, draws / 3, draws / 3 / 20);  // within 5 %
}

// The numbers every recorded run and golden replay was made with: a change
// here changes every level the game builds.
TEST(RandomGenerator, DrawsTheNumbersRecordedRunsWereMadeWith) {
    RandomGenerator random{1};
    const std::array<int, 7> ranges = {1, 2, 3, 10, 100, 819, 1000000};
    const std::array<int, 7> expected = {1, 1, 2, 7, 88, 648, 363112};
    for (std::size_t i = 0; i < ranges.size(); ++i) EXPECT_EQ(random.upTo(ranges[i]), expected[i]) << "draw " << i;
    // The state shows whether the generator also advanced as before, which seven small draws alone
    // might not reveal.
    EXPECT_EQ(random.state, 6018027440424182932ULL);
}

TEST(RandomGenerator, ACopyDrawsWhatTheOriginalDraws) {
    RandomGenerator original{7};
    // One draw first, so the copy is taken in the middle of a sequence.
    original.upTo(5);
    RandomGenerator copy = original;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(copy.upTo(1000), original.upTo(1000));
}
