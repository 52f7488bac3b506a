// settings.ini as the game starts: written when missing, read and handed to the platform.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "app/shell_fixture.h"
#include "extras/ghost_race.h"
#include "extras/run_recorder.h"
#include "platform/platform.h"
#include "records/player_settings.h"

namespace {

class PlayerSettingsTest : public ShellTest {
protected:
    // programMain races and records, as the game does; the tests after these do neither
    // unless they ask, and read the settings' defaults.
    void TearDown() override {
        enableRacing(false);
        enableRunRecording(false);
        resetPlayerSettings();
        ShellTest::TearDown();
    }
    // The whole file as text, so that it can be parsed again or compared byte for byte.
    std::string text(const char* path) {
        const std::vector<std::uint8_t> bytes = readBytes(path);
        return std::string(bytes.begin(), bytes.end());
    }
    // Asks as the game does, through readKeyboard(), so the answer comes after keys have been
    // moved. The key is the one the game looks for, not the one held down, and must be below 256.
    bool gameReads(int key) {
        char keys[256];
        readKeyboard(keys);
        return keys[key] != 0;
    }
};

TEST_F(PlayerSettingsTest, AFirstStartWritesTheDefaultsAndPlaysAsAlways) {
    // Asked for beforehand, so that programMain() does its start-up work and then returns instead
    // of playing on.
    headless::requestQuit(true);
    ASSERT_EQ(programMain(0), 0);
    const std::string written = text("settings.ini");
    // Parsing the written file again shows that it is valid and means the same as the built-in
    // defaults, without fixing its wording here.
    EXPECT_EQ(parseSettings(written).settings.keys, Settings{}.keys);
    EXPECT_TRUE(parseSettings(written).problems.empty());
    EXPECT_EQ(headless::playerSettings().musicPercent, 100);
    EXPECT_TRUE(headless::playerSettings().vsync);
}

TEST_F(PlayerSettingsTest, TheFileSetsVolumesPacingAndMovedKeysAndIsLeftAsItWas) {
    // Volumes, pacing and two keys differ from the defaults, so a value that was not passed on is
    // noticed.
    const std::string mine =
        "# my keys\nmusic_volume = 40\neffects_volume = 0\npacing = timer\nkey_jump = C\nkey_light = X\nshader = crt\n";
    writeBytes("settings.ini", std::vector<std::uint8_t>(mine.begin(), mine.end()));
    headless::requestQuit(true);
    ASSERT_EQ(programMain(0), 0);
    EXPECT_EQ(headless::playerSettings().musicPercent, 40);
    EXPECT_EQ(headless::playerSettings().effectsPercent, 0);
    EXPECT_FALSE(headless::playerSettings().vsync);
    EXPECT_EQ(text("settings.ini"), mine) << "the player's own file is never rewritten";

    constexpr int X = 0x2D, Z = 0x2C, C = 0x2E;
    headless::setKey(C, true);
    // Holding C must look to the game like X, the usual jump key.
    EXPECT_TRUE(gameReads(X)) << "C jumps";
    EXPECT_EQ(readPad() & 0x20, 0x20) << "and the pad bits follow the moved key";
    headless::setKey(C, false);
    headless::setKey(X, true);
    EXPECT_TRUE(gameReads(Z)) << "X lights";
    // X now stands for Z alone; if it also kept its old meaning, one key would do two things.
    EXPECT_FALSE(gameReads(X)) << "X no longer jumps";
}

TEST_F(PlayerSettingsTest, TheScreenChoiceOfTheFileWinsOverTheProgramsOwn) {
    struct Case {
        ScreenChoice choice;
        int programDefault;
        int windowed;
    };
    // Default hands the decision to the program's own value, while the two explicit choices
    // override it. Each explicit case is paired with the opposite program value, so following the
    // wrong one fails.
    for (const Case& c : {Case{ScreenChoice::Default, 0, 0}, Case{ScreenChoice::Default, 1, 1},
                          Case{ScreenChoice::FullScreen, 1, 0}, Case{ScreenChoice::Window, 0, 1}}) {
        EXPECT_EQ(windowedFor(c.choice, c.programDefault), c.windowed);
    }
}

TEST_F(PlayerSettingsTest, AnUnreadableFileIsToldAndTheUsualSettingsPlay) {
    // A directory in the file's place cannot be read as a file even by root, whom permissions
    // would not stop.
    std::filesystem::create_directory("settings.ini");
    testing::internal::CaptureStderr();
    const Settings settings = loadPlayerSettings("settings.ini");
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("settings.ini"), std::string::npos) << told;
    EXPECT_EQ(settings.musicVolume, 100);
    // The obstacle must still be there: loading may not replace it with a fresh settings file.
    EXPECT_TRUE(std::filesystem::is_directory("settings.ini"));
}

TEST_F(PlayerSettingsTest, EachMalformedLineIsToldOnce) {
    // The first line has a value that is not a number, the second a key that is not accepted. Both
    // lines must be named, so reading may not stop at the first problem.
    const std::string bad = "music_volume = loud\nkey_jump = P\n";
    writeBytes("settings.ini", std::vector<std::uint8_t>(bad.begin(), bad.end()));
    testing::internal::CaptureStderr();
    const Settings settings = loadPlayerSettings("settings.ini");
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("line 1"), std::string::npos) << told;
    EXPECT_NE(told.find("line 2"), std::string::npos) << told;
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 2);
    // The refused key leaves jump on its default.
    EXPECT_EQ(settings.keys[0], "X");
}

}  // namespace
