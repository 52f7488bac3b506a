/*
 * Compares replay::floatText with std::to_chars and feeds its text back through
 * replay::parseFloatText, which must return the same bits. Fixed cases pin the choice between
 * plain and exponent form, and lists of good and bad words pin what the parser takes.
 */
#include "replay/float_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace {

float fromBits(std::uint32_t bits) {
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::uint32_t bitsOf(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The replay files written before were made with std::to_chars; the text must not move.
std::string libraryText(float value) {
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end);
}

TEST(FloatText, WritesWhatTheLibraryWroteAndReadsBackTheSameBits) {
    // The fixed seed gives the same 200000 bit patterns in each run, so a failure can be repeated.
    std::mt19937 random(26);
    for (int i = 0; i < 200000; ++i) {
        const float value = fromBits(static_cast<std::uint32_t>(random()));
        // The text of a NaN does not carry its payload bits, so the comparison of bits below could
        // not hold.
        if (std::isnan(value)) continue;
        const std::string text = replay::floatText(value);
        ASSERT_EQ(text, libraryText(value)) << "bits " << std::hex << bitsOf(value);
        float back = 0;
        ASSERT_TRUE(replay::parseFloatText(text, back)) << text;
        // Compares bits, not values, because -0.0f == 0.0f would hide a lost sign.
        ASSERT_EQ(bitsOf(back), bitsOf(value)) << text;
    }
}

TEST(FloatText, PicksTheShorterFormAsTheLibraryDoes) {
    const struct {
        float value;
        const char* text;
    } cases[] = {{184.3f, "184.3"}, {1000.0f, "1000"}, {100000.0f, "1e+05"},  {0.0001f, "1e-04"}, {0.5f, "0.5"},
                 {-0.0f, "-0"},     {0.0f, "0"},       {123456.0f, "123456"}, {-2.25f, "-2.25"}};
    for (const auto& each : cases) {
        EXPECT_EQ(replay::floatText(each.value), each.text);
        EXPECT_EQ(libraryText(each.value), each.text);
    }
}

TEST(FloatText, RefusesWhatIsNotOneWholeNumber) {
    for (const char* text : {"", " 1", "1 ", "+1", "1.2.3", "e5", "1e", "1e+", "0x10", ".", "-", "12m", "--1"}) {
        float value = 7;
        EXPECT_FALSE(replay::parseFloatText(text, value)) << '"' << text << '"';
        // A refused text must leave the caller's value alone: it is still 7.
        EXPECT_EQ(value, 7) << text;
    }
    for (const char* text : {"1", "-1.5", ".5", "5.", "1e5", "1E-3", "inf", "-inf", "nan"}) {
        float value = 0;
        EXPECT_TRUE(replay::parseFloatText(text, value)) << text;
    }
}

}  // namespace
