/*
 * Feeds argument lists straight to parseSimOptions and checks the filled options, the refusals and
 * the clock derived from the options. No simulator process is started. The clock tests go through
 * clockForFrame, which turns a frame number counted from 1 into whole milliseconds.
 */
#include <gtest/gtest.h>

#include <vector>

#include "sim_options.h"

namespace {

// The program name goes in front because the parser takes a main-style argument list. The list is
// taken by value, so the insertion leaves the caller's cases untouched.
bool parse(std::vector<const char*> args, SimOptions& options, std::string& error) {
    args.insert(args.begin(), "prismdash-sim");
    return parseSimOptions(static_cast<int>(args.size()), args.data(), options, error);
}

// Mixes the two spellings, \"--name value\" and \"--name=value\", and repeats --screenshot, which
// collects entries in order instead of replacing the earlier one.
TEST(SimOptionsTest, ReadsEveryOption) {
    SimOptions options;
    std::string error;
    ASSERT_TRUE(parse(
        {"--frames", "120", "--input", "in.txt", "--seed=42", "--clock-ms", "16.5", "--dir", "work", "--state",
         "s.jsonl", "--state-every", "3", "--screenshot", "10:a.png", "--screenshot=20:b.png", "--no-draw", "--bench"},
        options, error))
        << error;
    EXPECT_EQ(options.frames, 120);
    EXPECT_EQ(options.inputPath, "in.txt");
    EXPECT_EQ(options.seed, 42u);
    EXPECT_EQ(options.directory, "work");
    EXPECT_EQ(options.statePath, "s.jsonl");
    EXPECT_EQ(options.stateEvery, 3);
    ASSERT_EQ(options.screenshots.size(), 2u);
    EXPECT_EQ(options.screenshots[1].frame, 20);
    EXPECT_EQ(options.screenshots[1].path, "b.png");
    EXPECT_TRUE(options.noDraw);
    EXPECT_TRUE(options.bench);
    // Frame 3 lies two steps after frame 1: 2 * 16.5 = 33.
    EXPECT_EQ(clockForFrame(options, 3), 33);
}

// The time is (frame - 1) * 1000 / 60 rounded down, so frame 2 gives 16 from 16.67. Rounding each
// step and adding up would give only 960 at frame 61.
TEST(SimOptionsTest, TheDefaultClockMakes60FramesOneSecondExactly) {
    const SimOptions options;
    EXPECT_EQ(clockForFrame(options, 1), 0);
    EXPECT_EQ(clockForFrame(options, 2), 16);
    EXPECT_EQ(clockForFrame(options, 61), 1000);
    EXPECT_EQ(clockForFrame(options, 3601), 60000);
}

// Frame 61 is 60 steps in, so 0.5 gives 30 and .25 gives 15.
TEST(SimOptionsTest, ClockRatesAreExactFractions) {
    const std::pair<const char*, int> cases[] = {{"1000/60", 1000}, {"10", 600}, {"0.5", 30}, {".25", 15}, {"0", 0}};
    for (const auto& [text, after60] : cases) {
        SimOptions options;
        std::string error;
        ASSERT_TRUE(parse({"--clock-ms", text}, options, error)) << text << ": " << error;
        EXPECT_EQ(clockForFrame(options, 61), after60) << text;
    }
}

// \"1.\" is refused although \".25\" is accepted, and --bench=1 fails because that switch takes no
// value. Every refusal must also leave an error of a single line.
TEST(SimOptionsTest, RejectsWhatItCannotUse) {
    const std::vector<std::vector<const char*>> cases = {
        {"--fast"},
        {"--frames"},
        {"--frames", "-1"},
        {"--frames", "12x"},
        {"--seed", "abc"},
        {"--clock-ms", "1/0"},
        {"--clock-ms", "-3"},
        {"--clock-ms", "1."},
        {"--state-every", "0"},
        {"--screenshot", "5"},
        {"--screenshot", "0:a.png"},
        {"--bench=1"},
        {"frames"},
    };
    for (const auto& args : cases) {
        SimOptions options;
        std::string error;
        EXPECT_FALSE(parse(args, options, error)) << args[0];
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

}  // namespace
