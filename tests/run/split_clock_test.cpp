/*
 * Checks that splitClock turns a count of hundredths of a second into the minutes, seconds and
 * hundredths of the shared clockFace, one table row per test.
 */
#include <gtest/gtest.h>

#include "run/hud.h"
#include "run/run_state.h"

struct SplitCase {
    int centis;
    int minutes, seconds, hundredths;
};

class SplitClockTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitClockTest, SplitsCentisecondsIntoTheClockFields) {
    const SplitCase& c = GetParam();
    clockFace.minutes = clockFace.seconds = clockFace.centis = -7;  // stale values must not survive
    splitClock(c.centis);
    EXPECT_EQ(clockFace.minutes, c.minutes);
    EXPECT_EQ(clockFace.seconds, c.seconds);
    EXPECT_EQ(clockFace.centis, c.hundredths);
}

// 7000000 is 70000 seconds, or 1166 minutes and 40 seconds, so minutes run on past 99 uncapped.
// Negative counts give zero in every field.
INSTANTIATE_TEST_SUITE_P(Cases, SplitClockTest,
                         ::testing::Values(SplitCase{0, 0, 0, 0}, SplitCase{6000, 1, 0, 0},
                                           SplitCase{599999, 99, 59, 99}, SplitCase{5999, 0, 59, 99},
                                           SplitCase{-1, 0, 0, 0}, SplitCase{-6000, 0, 0, 0}, SplitCase{100, 0, 1, 0},
                                           SplitCase{7000000, 1166, 40, 0}));
