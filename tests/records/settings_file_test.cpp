/*
 * Drives the text of the settings file through parseSettings and formatSettings and compares the
 * result with a default SettingsFile. Parsing never stops at a bad line: what it understands goes
 * into settings, what it cannot use becomes a message in problems, and well-formed names it does
 * not know go into unknownLines to be written back. Formatting the result again is the usual check
 * here, since equal text means equal settings. The last test covers the table that turns key names
 * into scan codes.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "records/settings_file.h"

namespace {

TEST(SettingsFile, DefaultsAreTodaysGameAndSurviveBeingWrittenAndRead) {
    SettingsFile defaults;
    const std::string text = formatSettings(defaults);
    const SettingsFile read = parseSettings(text);
    // The text holds comment lines of its own, and they must count neither as problems nor as
    // unknown settings, or each save would add to the file.
    EXPECT_TRUE(read.problems.empty());
    EXPECT_TRUE(read.unknownLines.empty());
    EXPECT_EQ(read.settings.musicVolume, 100);
    EXPECT_EQ(read.settings.effectsVolume, 100);
    EXPECT_EQ(read.settings.screen, ScreenChoice::Default) << "each program keeps its own way";
    EXPECT_EQ(read.settings.pacing, Pacing::Vsync);
    const std::array<std::string, KeyActionCount> todaysKeys{"X", "Z", "Down", "Left", "Right", "Up"};
    EXPECT_EQ(read.settings.keys, todaysKeys);
    EXPECT_EQ(formatSettings(read), text);
    EXPECT_NE(text.find("# "), std::string::npos) << "the file explains itself";
}

TEST(SettingsFile, ValuesAreReadWhateverTheirCaseAndSpacing) {
    // The lines cover no spaces, extra spaces, a Windows line end and mixed case. The carriage
    // return must be dropped, or 35 would not read as a number.
    const SettingsFile read = parseSettings(
        "music_volume=35\r\n  effects_volume =  0\nfull_screen = YES\npacing = Timer\nkey_jump = c\nkey_light = "
        "space\n");
    EXPECT_TRUE(read.problems.empty());
    EXPECT_EQ(read.settings.musicVolume, 35);
    EXPECT_EQ(read.settings.effectsVolume, 0);
    EXPECT_EQ(read.settings.screen, ScreenChoice::FullScreen);
    EXPECT_EQ(read.settings.pacing, Pacing::Timer);
    // The key's name is kept as typed, not brought to the spelling of the defaults;
    // keyCodeFromName ignores case later.
    EXPECT_EQ(read.settings.keys[static_cast<int>(KeyAction::Jump)], "c");
    EXPECT_EQ(read.settings.keys[static_cast<int>(KeyAction::Light)], "space");
    EXPECT_EQ(read.settings.keys[static_cast<int>(KeyAction::Down)], "Down");
}

// Every malformed line is reported once, by its number, and the setting keeps its default.
TEST(SettingsFile, MalformedLinesAreReportedOnceAndIgnored) {
    // The rows cover numbers out of range, words where a number or choice belongs, an empty value,
    // a line without an equals sign and one without a name. M has a scan code in keyCodeFromName,
    // yet key_light refuses it: knowing a key is not enough to bind it.
    const char* const malformed[] = {"music_volume = 150",  "music_volume = loud", "effects_volume = -1",
                                     "full_screen = maybe", "pacing = fast",       "key_jump = Banana",
                                     "key_down =",          "just some words",     "= 5",
                                     "key_jump = P",        "key_light = m"};
    for (const char* line : malformed) {
        // The comment in front puts the bad line second, which shows that skipped lines are
        // counted too.
        const SettingsFile read = parseSettings(std::string("# notes\n") + line + "\n");
        ASSERT_EQ(read.problems.size(), 1u) << line;
        EXPECT_NE(read.problems[0].find("line 2"), std::string::npos) << read.problems[0];
        EXPECT_TRUE(read.unknownLines.empty()) << line;
        EXPECT_EQ(formatSettings(read), formatSettings(SettingsFile{})) << line;
    }
}

// A binary or garbled file is told in a few short lines a terminal shows as they are.
TEST(SettingsFile, AGarbledFileIsToldInAFewShortPrintableLines) {
    std::string garbage;
    // Each line mixes terminal control bytes with 300 bytes of 0xff. Written as \xff they would
    // take 1200 characters, so the quote has to be cut to stay within 400.
    for (int line = 0; line < 200; ++line) garbage += "\x1b[31mrm -rf\x07" + std::string(300, '\xff') + "\n";
    const SettingsFile read = parseSettings(garbage);
    // Five lines are told one by one and the sixth message sums up the rest: 200 - 5 = 195.
    ASSERT_EQ(read.problems.size(), 6u);
    EXPECT_TRUE(read.problems[0].starts_with("settings.ini line 1: '\\x1b[31mrm -rf\\x07\\xff\\xff"))
        << read.problems[0];
    for (const std::string& problem : read.problems) {
        EXPECT_LE(problem.size(), 400u) << problem;
        // The test holds whether char is signed or not: a raw 0xff is -1 or 255, and both fall
        // outside the range.
        EXPECT_TRUE(std::all_of(problem.begin(), problem.end(), [](char c) { return c >= 0x20 && c < 0x7F; }))
            << problem;
    }
    EXPECT_NE(read.problems[4].find("settings.ini line 5: '"), std::string::npos) << read.problems[4];
    EXPECT_NE(read.problems[4].find("'... is not understood and is ignored"), std::string::npos) << read.problems[4];
    EXPECT_EQ(read.problems[5], "settings.ini: 195 more lines not understood and ignored");
}

TEST(SettingsFile, UnknownSettingsAreKeptAndWrittenBack) {
    const SettingsFile read = parseSettings("colour_theme = night\nmusic_volume = 50\n  shader=crt  \n");
    EXPECT_TRUE(read.problems.empty());
    EXPECT_EQ(read.settings.musicVolume, 50);
    ASSERT_EQ(read.unknownLines.size(), 2u);
    const std::string written = formatSettings(read);
    // The line breaks in the search text make it match a whole line. Spaces at the ends of a line
    // are dropped, while those around the equals sign stay as they were typed.
    EXPECT_NE(written.find("\ncolour_theme = night\n"), std::string::npos);
    EXPECT_NE(written.find("\nshader=crt\n"), std::string::npos);
    const SettingsFile again = parseSettings(written);
    EXPECT_EQ(again.unknownLines, read.unknownLines);
    EXPECT_EQ(formatSettings(again), written);
}

TEST(SettingsFile, KeyNamesGiveTheirScanCodes) {
    const struct {
        const char* name;
        // -1 means that the name cannot be used, which includes real keys such as Escape and F11.
        // The digits do not follow their characters: 0 has the code after 9.
        int code;
    } cases[] = {{"Z", 0x2C},  {"x", 0x2D},     {"A", 0x1E},  {"M", 0x32},    {"0", 0x0B}, {"9", 0x0A}, {"Down", 0xD0},
                 {"up", 0xC8}, {"Space", 0x39}, {"F5", 0x3F}, {"Escape", -1}, {"F11", -1}, {"", -1},    {"ZZ", -1}};
    for (const auto& c : cases) EXPECT_EQ(keyCodeFromName(c.name), c.code) << c.name;
}

}  // namespace
