/*
 * Checks the range, spread and repeatability of randomUpTo() on the headless platform, which each
 * test resets before drawing.
 */
#include <gtest/gtest.h>

#include <array>

#include "platform/headless.h"
#include "platform/platform.h"

TEST(RandomUpTo, StaysWithinItsInclusiveRange) {
    headless::reset();
    for (int n : {0, 1, 2, 4, 22, 1000}) {
        for (int i = 0; i < 2000; ++i) {
            const int value = randomUpTo(n);
            ASSERT_GE(value, 0);
            ASSERT_LE(value, n);
        }
    }
}

TEST(RandomUpTo, IsUniformOverSmallRanges) {
    headless::reset();
    headless::seedRandom(42);
    std::array<int, 3> counts{};
    constexpr int draws = 30000;
    for (int i = 0; i < draws; ++i) ++counts[randomUpTo(2)];
    // The bounds are inclusive, so randomUpTo(2) has three outcomes. Each is expected 30000 / 3 =
    // 10000 times, give or take 500; the fixed seed keeps the result from varying between runs.
    for (int count : counts) EXPECT_NEAR(count, draws / 3, draws / 3 / 20);  // within 5 %
}

TEST(RandomUpTo, SameSeedGivesTheSameSequence) {
    headless::reset();
    headless::seedRandom(7);
    std::array<int, 16> first{};
    for (int& value : first) value = randomUpTo(1000);
    headless::seedRandom(7);
    for (int value : first) EXPECT_EQ(randomUpTo(1000), value);
}
