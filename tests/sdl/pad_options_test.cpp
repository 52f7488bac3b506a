// The real game in a window, driven by a pad alone: SDL's virtual joystick stands in for the
// player's controller. Back on the title opens the options; the d-pad reaches the jump row, the
// south face button starts "press a button", the north one becomes jump, the east one goes back.
// Screenshots go to PRISMDASH_SHOTS when it is set.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/app.h"
#include "frontend/title.h"
#include "lib/test_system.h"
#include "platform/common/png_codec.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"
#include "records/player_settings.h"

namespace {

constexpr int MostFrames = 3000;  // a guard only: every wait below ends on what the game shows

class PadOptionsWindow : public testing::Test {
protected:
    void SetUp() override {
        work_ = testsystem::makeTempFolder("prismdash-pad");
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(work_);
        testsystem::linkFolder(std::filesystem::path(PRISMDASH_BUILD_DIR) / "data", "data");
        ASSERT_EQ(startWithPlayerSettings(1, true), StartRunning);
        const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                     SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(device, 0) << SDL_GetError();
        pad_ = SDL_JoystickOpen(device);
        ASSERT_NE(pad_, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        if (pad_ != nullptr) SDL_JoystickClose(pad_);
        shutDown();
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(work_, ignored);
    }

    void frame() { ASSERT_TRUE(runOneFrame()); }

    // Held for two frames and let go, as a thumb presses a button.
    void press(SDL_GameControllerButton button) {
        SDL_JoystickSetVirtualButton(pad_, button, SDL_PRESSED);
        frame();
        frame();
        SDL_JoystickSetVirtualButton(pad_, button, SDL_RELEASED);
        frame();
        frame();
    }

    std::string settingsText() {
        std::ifstream in("settings.ini");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    void shot(const char* name) {
        const char* folder = std::getenv("PRISMDASH_SHOTS");
        if (folder == nullptr) return;
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(ScreenWidth) * ScreenHeight);
        if (sdlplatform::readBackBuffer(pixels.data()))
            encodePngFile((std::string(folder) + "/" + name).c_str(), pixels.data(), ScreenWidth, ScreenHeight);
    }

    std::filesystem::path work_, previous_;
    SDL_Joystick* pad_ = nullptr;
};

TEST_F(PadOptionsWindow, APadAloneReachesTheOptionsAndMovesJump) {
    for (int i = 0; i < MostFrames && title.menuAlpha != 255; ++i) frame();
    ASSERT_EQ(title.menuAlpha, 255) << "the title never came up";
    for (int i = 0; i < 10; ++i) frame();
    shot("pad_title.png");

    press(SDL_CONTROLLER_BUTTON_BACK);
    for (int row = 0; row < 7; ++row) press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    press(SDL_CONTROLLER_BUTTON_A);
    shot("pad_waiting.png");
    press(SDL_CONTROLLER_BUTTON_Y);
    EXPECT_NE(settingsText().find("\npad_jump = North\n"), std::string::npos) << settingsText();
    for (int i = 0; i < 5; ++i) frame();
    shot("pad_bound.png");

    press(SDL_CONTROLLER_BUTTON_B);
    SDL_JoystickSetVirtualButton(pad_, SDL_CONTROLLER_BUTTON_Y, SDL_PRESSED);
    frame();
    EXPECT_EQ(readPad() & 0x20, 0x20) << "the north face button jumps and confirms now";
    SDL_JoystickSetVirtualButton(pad_, SDL_CONTROLLER_BUTTON_Y, SDL_RELEASED);
    frame();
    const MenuEntry selection = title.menuSelection;
    press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_NE(title.menuSelection, selection) << "back on the title, which listens to the pad again";
    EXPECT_EQ(title.menuSelection, MenuEntry::Records);
}

}  // namespace
