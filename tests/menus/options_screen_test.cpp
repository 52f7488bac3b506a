// The options screen, reached with the keyboard alone from the pause menu and with a pad alone
// from the title: each change takes effect at once and is in settings.ini the moment it is made.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/app.h"
#include "app/shell_fixture.h"
#include "extras/retry.h"
#include "menus/settings_notice.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "records/player_settings.h"
#include "sim_options.h"
#include "sim_session.h"

namespace {

constexpr int DikDownArrow = 0xD0, DikLeftArrow = 0xCB, DikEnterKey = 0x1C, DikC = 0x2E;
constexpr int DikGame_C = 0x2E;
constexpr std::uint32_t PadSouth = 0x20, PadEast = 0x40, PadNorth = 0x80;
constexpr int JumpRow = 7;  // music, effects, screen, window size, pacing, hint cards, prompts, then jump
constexpr int DikUpArrow = 0xC8, DikBackspaceKey = 0x0E;

class OptionsScreenTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        resetSettingsNotice();
        testsystem::linkFolder(std::filesystem::path(PRISMDASH_BUILD_DIR) / "data", "data");
    }

    void startWithSettings() {
        ASSERT_EQ(startSimGame(options_), StartRunning);
        applyPlayerSettings(loadPlayerSettings("settings.ini"));
    }

    std::string settingsText() {
        const std::vector<std::uint8_t> bytes = readBytes("settings.ini");
        return std::string(bytes.begin(), bytes.end());
    }

    void frame() { ASSERT_TRUE(runOneFrame()); }

    // A key or pad button pressed and let go between two frames, the frame that sees it and
    // one more: two taps in two frames in a row would read as one key held down.
    void tapKey(int key) {
        headless::setKey(key, true);
        headless::setKey(key, false);
        frame();
        frame();
    }
    void tapPad(std::uint32_t bit) {
        headless::setPadBits(bit);
        headless::setPadBits(0);
        frame();
        frame();
    }

    bool drewText(const std::string& wanted) {
        for (const headless::LogEntry& entry : headless::log()) {
            const bool text = entry.call == headless::Call::DrawText || entry.call == headless::Call::DrawPromptText;
            if (text && entry.text.find(wanted) != std::string::npos) return true;
        }
        return false;
    }

    SimOptions options_;
};

TEST_F(OptionsScreenTest, KeyboardAloneSetsTheMusicAndMovesJumpFromThePauseMenu) {
    options_.start = StartChoice{Scene::Mugen, 0};
    startWithSettings();
    for (int i = 0; i < 60; ++i) frame();
    tapKey(DikPause);
    tapKey(DikDownArrow);
    tapKey(DikDownArrow);
    headless::clearLog();
    tapKey(DikEnterKey);
    EXPECT_TRUE(drewText("OPTIONS"));

    tapKey(DikLeftArrow);
    EXPECT_EQ(headless::playerSettings().musicPercent, 90) << "heard at once";
    EXPECT_NE(settingsText().find("\nmusic_volume = 90\n"), std::string::npos) << settingsText();

    for (int row = 0; row < JumpRow; ++row) tapKey(DikDownArrow);
    headless::clearLog();
    tapKey(DikEnterKey);
    EXPECT_TRUE(drewText("press a key"));
    tapKey(DikC);
    EXPECT_NE(settingsText().find("\nkey_jump = C\n"), std::string::npos) << settingsText();
    headless::clearLog();
    frame();
    EXPECT_TRUE(drewText("also LIGHT") == false);
    headless::setKey(DikGame_C, true);
    char table[256];
    readKeyboard(table);
    EXPECT_EQ(table[DikX], 1) << "the game's jump key now reads C";
    headless::setKey(DikGame_C, false);

    // Light onto C as well: both rows say so.
    tapKey(DikDownArrow);
    tapKey(DikEnterKey);
    tapKey(DikC);
    headless::clearLog();
    frame();
    EXPECT_TRUE(drewText("also JUMP"));
    EXPECT_TRUE(drewText("also LIGHT"));

    tapKey(DikEscape);
    tapKey(DikEscape);
    EXPECT_FALSE(headless::paused()) << "back in the game, which is still running";
}

// The retry key is bound like the actions and takes effect at once; a pad always retries with
// its Back, and a key shared with an action is said on both rows.
TEST_F(OptionsScreenTest, TheRetryKeyIsBoundFromTheOptions) {
    constexpr int RetryRow = JumpRow + 6, DikT = 0x14, DikRightArrow = 0xCD;
    options_.start = StartChoice{Scene::Mugen, 0};
    startWithSettings();
    for (int i = 0; i < 60; ++i) frame();
    tapKey(DikPause);
    tapKey(DikDownArrow);
    tapKey(DikDownArrow);
    tapKey(DikEnterKey);
    for (int row = 0; row < RetryRow; ++row) tapKey(DikDownArrow);
    headless::clearLog();
    frame();
    EXPECT_TRUE(drewText("Retry"));

    tapKey(DikEnterKey);
    tapKey(DikT);
    EXPECT_NE(settingsText().find("\nretry_key = T\n"), std::string::npos) << settingsText();
    EXPECT_EQ(retryKey(), DikT);
    EXPECT_EQ(std::string(playerKeyPrompts().retryKeyName), "T");

    tapKey(DikEnterKey);
    tapKey(DikX);
    headless::clearLog();
    frame();
    EXPECT_TRUE(drewText("also JUMP")) << "retry on the jump key";
    EXPECT_TRUE(drewText("also RETRY"));

    tapKey(DikRightArrow);
    tapKey(DikEnterKey);
    tapPad(PadSouth);
    headless::clearLog();
    frame();
    EXPECT_TRUE(drewText("A pad retries with its Back button"));
    EXPECT_EQ(settingsText().find("pad_retry"), std::string::npos) << settingsText();
}

TEST_F(OptionsScreenTest, APadAloneOpensTheOptionsOnTheTitleAndMovesJump) {
    startWithSettings();
    for (int i = 0; i < 400 && title.menuAlpha != 255; ++i) frame();
    ASSERT_EQ(title.menuAlpha, 255);
    headless::clearLog();
    tapPad(PadBack);
    EXPECT_TRUE(drewText("OPTIONS"));
    EXPECT_FALSE(headless::paused()) << "the title's music plays on while its options are open";

    for (int row = 0; row < JumpRow; ++row) tapPad(PadDown);
    tapPad(PadRight);
    headless::clearLog();
    tapPad(PadSouth);
    EXPECT_TRUE(drewText("press a button"));
    tapPad(PadNorth);
    EXPECT_NE(settingsText().find("\npad_jump = North\n"), std::string::npos) << settingsText();
    headless::setPadBits(PadNorth);
    EXPECT_EQ(readPad() & 0x20, 0x20) << "the north face button jumps now";
    headless::setPadBits(0);

    tapPad(PadEast);
    frame();
    const MenuEntry selection = title.menuSelection;
    tapPad(PadDown);
    EXPECT_NE(title.menuSelection, selection) << "back on the title, which listens again";
}

TEST_F(OptionsScreenTest, AChangeKeepsWhatThePlayerWroteIntoTheFileMeanwhile) {
    options_.start = StartChoice{Scene::Mugen, 0};
    startWithSettings();
    {
        std::ofstream edited("settings.ini", std::ios::trunc);
        edited << "# my own notes\neffects_volume = 30\nshader = crt\n";
    }
    ASSERT_TRUE(changePlayerSettings([](Settings& s) { s.musicVolume = 70; }));
    const std::string text = settingsText();
    EXPECT_NE(text.find("\nmusic_volume = 70\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\neffects_volume = 30\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nshader = crt\n"), std::string::npos) << text;
    EXPECT_EQ(headless::playerSettings().effectsPercent, 30);
}

TEST_F(OptionsScreenTest, AMalformedLineIsShownOnceOnTheTitle) {
    {
        std::ofstream file("settings.ini");
        file << "music_volume = loud\n";
    }
    startWithSettings();
    int framesShown = 0;
    for (int i = 0; i < 1200; ++i) {
        headless::clearLog();
        frame();
        framesShown += drewText("settings.ini line 1");
    }
    EXPECT_EQ(framesShown, 600) << "shown for ten seconds, once";
    EXPECT_EQ(playerSettings().musicVolume, 100) << "the default for that setting";
}

// The online rows sit last, above the ghost's row and Back: the player's name and the server are typed, checked
// as Enter keeps them, and a mistake is said on the screen without losing what was there.
TEST_F(OptionsScreenTest, ThePlayerTypesANameAndAServerAndTurnsTheBoardOn) {
    startWithSettings();
    for (int i = 0; i < 400 && title.menuAlpha != 255; ++i) frame();
    tapPad(PadBack);
    for (int row = 0; row < 3; ++row) tapKey(DikUpArrow);  // from the top, over Back and the ghost's row
    tapKey(DikEnterKey);
    EXPECT_TRUE(headless::textEntryOn()) << "Enter on the name row starts typing";
    headless::typeText("abx");
    tapKey(DikBackspaceKey);
    headless::clearLog();
    tapKey(DikEnterKey);
    EXPECT_TRUE(drewText("3 to 16 characters")) << "'ab' is too short, and says so";
    EXPECT_TRUE(headless::textEntryOn()) << "and the typing goes on";
    headless::typeText("c m");
    tapKey(DikEnterKey);
    EXPECT_FALSE(headless::textEntryOn());
    EXPECT_NE(settingsText().find("\nonline_name = abc m\n"), std::string::npos) << settingsText();

    tapKey(DikUpArrow);
    tapKey(DikEnterKey);
    headless::typeText("ftp://boards");
    headless::clearLog();
    tapKey(DikEnterKey);
    EXPECT_TRUE(drewText("http://"));
    tapKey(DikEscape);
    EXPECT_FALSE(headless::textEntryOn());
    EXPECT_NE(settingsText().find("\nonline_server = \n"), std::string::npos) << "Escape kept the old, empty one";

    tapKey(DikUpArrow);
    headless::clearLog();
    tapKey(DikEnterKey);
    EXPECT_NE(settingsText().find("\nonline = yes\n"), std::string::npos) << settingsText();
    EXPECT_TRUE(drewText("Nothing is sent until")) << "on without a server, it says what is missing";
}

}  // namespace
