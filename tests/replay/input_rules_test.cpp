#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "replay/input_rules.h"

namespace {

using replay::HeldKeys;

// What the platform reported in a frame, and the keys a replay writes for it.
struct Seen {
    std::vector<int> keyboard;
    std::uint32_t padMask;
    bool anyInput;
    std::vector<int> keys;
    std::uint32_t padBits;
    bool mouse;
};

TEST(HeldKeysTest, WrittenKeysGiveTheGameTheSameReadings) {
    constexpr int X = 0x2D, Numpad2 = 0x50, Down = 0xD0, Enter = 0x1C;
    const Seen cases[] = {
        {{X}, 0x20, true, {X}, 0, false},          // the jump key
        {{}, 0x20, true, {}, 0x20, false},         // the pad's button 2 gives the same bit
        {{X}, 0x30, true, {X}, 0x10, false},       // the key explains its bit, the pad the other
        {{Numpad2}, 0x1, true, {Down}, 0, false},  // a key with no name: its arrow twin
        {{}, 0x4000, true, {}, 0x4000, false},     // button 11 has no key at all
        {{Enter}, 0, true, {}, 0, true},           // only "any input" saw it
        {{}, 0, false, {}, 0, false},
    };
    for (const Seen& seen : cases) {
        std::uint8_t keyboard[256] = {};
        for (int key : seen.keyboard) keyboard[key] = 1;
        const HeldKeys held = replay::heldKeysFor(keyboard, seen.padMask, seen.anyInput);
        std::vector<int> keys;
        for (int code = 0; code < 256; ++code) {
            if (held.keys[code]) keys.push_back(code);
        }
        EXPECT_EQ(keys, seen.keys) << "pad mask " << seen.padMask;
        EXPECT_EQ(held.padBits, seen.padBits) << "pad mask " << seen.padMask;
        EXPECT_EQ(held.mouse, seen.mouse) << "pad mask " << seen.padMask;
    }
}

// Text read from a file and a path the player typed are both quoted safely for a terminal; only
// the text doubles its backslashes and is cut short: a Windows path shows as it was typed.
struct QuoteCase {
    std::string text;
    std::string asPath;
    std::string asText;
};

TEST(QuoteTest, PathsShowAsTypedAndTextStaysUnambiguous) {
    const std::string longPath = "/home/player/" + std::string(90, 'r') + ".replay";
    const std::vector<QuoteCase> cases = {
        {"C:\\users\\me\\run.replay", "'C:\\users\\me\\run.replay'", "'C:\\\\users\\\\me\\\\run.replay'"},
        {"runs/\x1b[2J.replay", "'runs/\\x1b[2J.replay'", "'runs/\\x1b[2J.replay'"},
        {"\xc3\xa9t\xc3\xa9", "'\\xc3\\xa9t\\xc3\\xa9'", "'\\xc3\\xa9t\\xc3\\xa9'"},
        {longPath, "'" + longPath + "'", "'" + longPath.substr(0, 80) + "'..."},
    };
    for (const QuoteCase& c : cases) {
        EXPECT_EQ(replay::quotedPath(c.text), c.asPath);
        EXPECT_EQ(replay::shortQuote(c.text), c.asText);
    }
}

}  // namespace
