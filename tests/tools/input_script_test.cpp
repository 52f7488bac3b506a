/*
 * Checks the input script parser from both sides: which keys and pad bits a valid script holds on
 * each frame, and the exact message a bad one produces. Scripts are fed from strings through a
 * stream under the name in.txt, which is why that name opens the expected errors. Frames count
 * from 1, and the tests ask for them in ascending order. The error tests compare whole messages,
 * so any change to the parser's wording has to be made here as well.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "input_script.h"

namespace {

// Parses text that is expected to be valid. A failure is recorded with the parser's message but
// does not stop the test, so the checks that follow still run.
InputScript parsed(const std::string& text) {
    InputScript script;
    std::istringstream in(text);
    std::string error;
    EXPECT_TRUE(script.parse(in, "in.txt", error)) << error;
    return script;
}

TEST(InputScriptTest, RangesAreInclusiveAndOverlappingRulesCombine) {
    InputScript script = parsed(
        "# a comment line\n"
        "\n"
        "2-4 x        # jump\n"
        "3 z,left\n"
        "4-4 pad1, pad24\n"
        "6 esc\n");
    EXPECT_EQ(script.lastFrame(), 6);
    const int x = keyCodeForName("x");
    const int z = keyCodeForName("z");
    const int left = keyCodeForName("left");
    struct Expected {
        bool x, z, left;
        std::uint32_t pad;
    };
    // Row 0 is frame 1. Frame 3 lies in both 2-4 and 3, so it holds x, z and left together; frame
    // 4 has left the second rule but gains the pad buttons. Frame 5 falls between the rules and
    // must hold nothing.
    const Expected frames[] = {{false, false, false, 0},
                               {true, false, false, 0},
                               {true, true, true, 0},
                               {true, false, false, 0x10u | (0x10u << 23)},
                               {false, false, false, 0}};
    for (int frame = 1; frame <= 5; ++frame) {
        const ScriptedInput input = script.inputFor(frame);
        const Expected& want = frames[frame - 1];
        EXPECT_EQ(input.keys[x] != 0, want.x) << "frame " << frame;
        EXPECT_EQ(input.keys[z] != 0, want.z) << "frame " << frame;
        EXPECT_EQ(input.keys[left] != 0, want.left) << "frame " << frame;
        EXPECT_EQ(input.padBits, want.pad) << "frame " << frame;
    }
    EXPECT_EQ(script.inputFor(6).keys[0x01], 1);
    // Past the last frame nothing stays held, and asking is not an error.
    EXPECT_EQ(script.inputFor(7).keys[0x01], 0);
}

TEST(InputScriptTest, KeyNamesMapToTheirScanCodes) {
    const std::pair<const char*, int> names[] = {
        {"left", 0xCB}, {"right", 0xCD}, {"up", 0xC8}, {"down", 0xD0}, {"z", 0x2C}, {"x", 0x2D},     {"c", 0x2E},
        {"a", 0x1E},    {"s", 0x1F},     {"d", 0x20},  {"q", 0x10},    {"w", 0x11}, {"space", 0x39}, {"esc", 0x01}};
    for (const auto& [name, code] : names) EXPECT_EQ(keyCodeForName(name), code) << name;
    // Button N is 0x10 shifted left by N - 1, so pad10 is 0x10 << 9 = 0x2000. Zero means the name
    // is not a button: numbers run from 1 to 24 and a leading zero is refused.
    EXPECT_EQ(padBitForName("pad10"), 0x2000u);
    EXPECT_EQ(padBitForName("pad0"), 0u);
    EXPECT_EQ(padBitForName("pad25"), 0u);
    EXPECT_EQ(padBitForName("pad01"), 0u);
}

struct BadInput {
    const char* text;
    const char* expectedError;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadInput. It makes a failing case print its expected message instead of raw bytes.
void PrintTo(const BadInput& input, std::ostream* out) { *out << input.expectedError; }

class InputScriptErrorTest : public ::testing::TestWithParam<BadInput> {};

TEST_P(InputScriptErrorTest, NamesTheProblemAndItsLine) {
    InputScript script;
    std::istringstream in(GetParam().text);
    std::string error;
    EXPECT_FALSE(script.parse(in, "in.txt", error));
    EXPECT_EQ(error, GetParam().expectedError);
}

INSTANTIATE_TEST_SUITE_P(Lines, InputScriptErrorTest,
                         ::testing::Values(BadInput{"1 x\n2 jump\n", "in.txt:2: unknown key 'jump'"},
                                           BadInput{"# c\n\nx 3\n", "in.txt:3: bad frame range 'x'"},
                                           BadInput{"5-3 x\n", "in.txt:1: bad frame range '5-3'"},
                                           BadInput{"0 x\n", "in.txt:1: bad frame range '0'"},
                                           BadInput{"1-2-3 x\n", "in.txt:1: bad frame range '1-2-3'"},
                                           BadInput{"7\n", "in.txt:1: expected FIRST[-LAST] KEY[,KEY...]"},
                                           BadInput{"1 x,,z\n", "in.txt:1: unknown key ''"},
                                           BadInput{"99999999999 x\n", "in.txt:1: bad frame range '99999999999'"}));

// Whatever the file holds, an error quotes at most 80 characters of it.
TEST(InputScriptTest, LongLinesAndLongNamesAreQuotedShort) {
    const std::string longKey(5000, 'k');
    const std::string longName(1000, 'n');
    // Holds std::string, unlike BadInput, because these texts are built at run time and need an
    // owner.
    struct Case {
        std::string text;
        std::string expectedError;
    };
    const Case cases[] = {
        {"1 x\n" + longKey + "\n", "in.txt:2: line longer than 4096 characters: '" + std::string(80, 'k') + "'..."},
        {"1 " + longName + "\n", "in.txt:1: unknown key '" + std::string(80, 'n') + "'..."},
        {"1-" + longName + " x\n", "in.txt:1: bad frame range '1-" + std::string(78, 'n') + "'..."},
        // Escaped bytes count as they are shown: 20 of them fill the 80.
        {"5 x" + std::string(60, '\xff') + "\n", "in.txt:1: unknown key 'x" +
                                                     [] {
                                                         std::string shown;
                                                         // The quote is never cut inside an escape. The x
                                                         // takes 1 character and nineteen escapes take 4
                                                         // each, making 77; a twentieth would reach 81 and
                                                         // pass the limit of 80.
                                                         for (int i = 0; i < 19; ++i) shown += "\\xff";
                                                         return shown;
                                                     }() +
                                                     "'..."},
    };
    for (const Case& c : cases) {
        InputScript script;
        std::istringstream in(c.text);
        std::string error;
        EXPECT_FALSE(script.parse(in, "in.txt", error));
        EXPECT_EQ(error, c.expectedError);
    }
    // One digit, 4092 spaces and 'x,z' make exactly 4096 characters. The z comes last, so a reader
    // that dropped even one character would lose it.
    const std::string longest = "2" + std::string(4092, ' ') + "x,z";
    ASSERT_EQ(longest.size(), 4096u);
    InputScript script = parsed("1 x\n" + longest + "\n");
    script.inputFor(1);
    EXPECT_EQ(script.inputFor(2).keys[keyCodeForName("z")], 1) << "a line of 4096 characters is still read";
}

}  // namespace
