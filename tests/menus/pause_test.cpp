// Pausing: the game stands still between frames and goes on as if the pause had never been.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/shell_fixture.h"
#include "json_line.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "replays/replay_digest.h"
#include "sim_options.h"
#include "sim_session.h"
#include "state_sections.h"

namespace {

constexpr int PauseAt = 700;  // deep in TIME ATTACK stage 1, the light held, walls breaking
constexpr int PausedMillis = 10000;
constexpr int LastFrame = 1090;     // the input presses Escape at 1100
constexpr int FirstCompared = 200;  // by then the curtain has reset every value of the run
constexpr int PictureEvery = 60;

struct Played {
    std::vector<std::string> lines;       // one per game frame
    std::vector<std::uint32_t> pictures;  // every PictureEvery game frames
};

class PauseTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        testsystem::linkFolder(std::filesystem::path(PRISMDASH_BUILD_DIR) / "data", "data");
        options_.start = StartChoice{Scene::TimeAttack, 1};
        options_.seed = 11;
        std::string error;
        ASSERT_TRUE(script_.load(std::string(PRISMDASH_SOURCE_DIR) + "/tests/replays/timeattack_stage1.keys", error))
            << error;
    }

    // One pass of the frame loop with the frame's keys, plus P when asked, at the machine's clock `millis`.
    bool loopOnce(const ScriptedInput& input, bool pauseKey, int millis) {
        headless::setKeyboard(input.keys);
        headless::setKey(DikPause, pauseKey);
        headless::setPadBits(input.padBits);
        headless::setMouseButton(input.mouse);
        headless::setMillis(millis);
        headless::clearLog();
        return runOneFrame();
    }

    // Presses P, lets `millis` of the machine's clock pass in paused frames, presses P again; the
    // game goes on (and its clock with it) in the frame that lets P go.
    void pauseFor(int fromMillis, int millis) {
        const ScriptedInput nothing;
        ASSERT_TRUE(loopOnce(nothing, true, fromMillis));
        ASSERT_TRUE(headless::paused());
        const int frozen = nowMillis();
        for (int t = 17; t < millis; t += 17) {
            ASSERT_TRUE(loopOnce(nothing, false, fromMillis + t));
            ASSERT_EQ(nowMillis(), frozen) << "the game's clock stands still while paused";
        }
        ASSERT_TRUE(loopOnce(nothing, true, fromMillis + millis));
        EXPECT_TRUE(headless::paused()) << "P is still down";
    }

    Played play(bool withPause) {
        Played played;
        InputScript input;
        std::string error;
        EXPECT_TRUE(input.load(std::string(PRISMDASH_SOURCE_DIR) + "/tests/replays/timeattack_stage1.keys", error));
        EXPECT_EQ(startSimGame(options_), StartRunning);
        int away = 0;
        JsonLine line;
        for (int frame = 1; frame <= LastFrame; ++frame) {
            if (withPause && frame == PauseAt) {
                pauseFor(clockForFrame(options_, frame), PausedMillis);
                away = PausedMillis;
            }
            const bool picture = frame % PictureEvery == 0;
            headless::setDrawingEnabled(picture);
            EXPECT_TRUE(loopOnce(input.inputFor(frame), false, clockForFrame(options_, frame) + away));
            writeStateLine(line, frame);
            played.lines.push_back(line.text());
            if (picture) played.pictures.push_back(hashPicture(headless::framebuffer(), ScreenWidth * ScreenHeight));
        }
        shutDown();
        return played;
    }

    // The game keeps some values from one run into the next, so each compared
    // run is played in a child process that starts from this one's state.
    Played playApart(bool withPause) {
        const std::string path = withPause ? "paused.txt" : "straight.txt";
        const pid_t child = fork();
        if (child == 0) {
            const Played played = play(withPause);
            std::ofstream out(path);
            for (const std::string& line : played.lines) out << line << '\n';
            for (const std::uint32_t picture : played.pictures) out << "picture " << picture << '\n';
            out.close();
            _exit(::testing::Test::HasFailure() || !out ? 1 : 0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child playing " << path << " failed";
        Played played;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("picture ", 0) == 0) {
                played.pictures.push_back(static_cast<std::uint32_t>(std::stoul(line.substr(8))));
            } else {
                played.lines.push_back(line);
            }
        }
        return played;
    }

    SimOptions options_;
    InputScript script_;
};

TEST_F(PauseTest, TenSecondsPausedMidRunChangeNothingTheRunDoesOrShows) {
    const Played straight = playApart(false);
    const Played paused = playApart(true);
    ASSERT_EQ(straight.lines.size(), static_cast<std::size_t>(LastFrame));
    ASSERT_EQ(paused.lines.size(), straight.lines.size());
    for (std::size_t i = FirstCompared - 1; i < straight.lines.size(); ++i) {
        ASSERT_EQ(paused.lines[i], straight.lines[i]) << "game frame " << i + 1;
    }
    EXPECT_EQ(paused.pictures, straight.pictures);
}

// Runs the TIME ATTACK run to the middle of stage 1.
void playTo(InputScript& input, const SimOptions& options, int lastFrame) {
    for (int frame = 1; frame <= lastFrame; ++frame) {
        const ScriptedInput keys = input.inputFor(frame);
        headless::setKeyboard(keys.keys);
        headless::setMillis(clockForFrame(options, frame));
        ASSERT_TRUE(runOneFrame());
    }
}

bool drewText(const std::string& text) {
    for (const headless::LogEntry& entry : headless::log()) {
        if (entry.call == headless::Call::DrawText && entry.text == text) return true;
    }
    return false;
}

TEST_F(PauseTest, ThePauseMenuDimsTheLastFrameAndStaysAsItIs) {
    ASSERT_EQ(startSimGame(options_), StartRunning);
    playTo(script_, options_, 300);
    const auto brightness = [] {
        long sum = 0;
        for (int y = 560; y < 720; y += 4)
            for (int x = 900; x < 1280; x += 4) sum += headless::pixel(x, y) & 0xFF;
        return sum;
    };
    const long before = brightness();
    headless::clearLog();
    headless::setKey(DikPause, true);
    ASSERT_TRUE(runOneFrame());
    EXPECT_TRUE(drewText("PAUSED"));
    for (const char* entry : {"Resume", "Retry", "Options", "Quit to title", "Quit game"})
        EXPECT_TRUE(drewText(entry)) << entry;
    const long dimmed = brightness();
    EXPECT_LT(dimmed, before * 3 / 4) << "the frame behind is dimmed";
    headless::setKey(DikPause, false);
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_TRUE(runOneFrame());
        EXPECT_EQ(brightness(), dimmed) << "the frame behind is dimmed once, not again each frame";
    }
}

TEST_F(PauseTest, LostFocusPausesAndOnlyThePauseKeyGoesOn) {
    ASSERT_EQ(startSimGame(options_), StartRunning);
    playTo(script_, options_, 300);
    headless::setWindowFocus(false);
    ASSERT_TRUE(runOneFrame());
    EXPECT_TRUE(headless::paused());
    headless::setWindowFocus(true);
    ASSERT_TRUE(runOneFrame());
    EXPECT_TRUE(headless::paused()) << "coming back to the window does not start the run by itself";
    headless::setKey(DikPause, true);
    ASSERT_TRUE(runOneFrame());
    headless::setKey(DikPause, false);
    ASSERT_TRUE(runOneFrame());
    EXPECT_FALSE(headless::paused());
}

// A key pressed and let go before the next frame, as a player taps it.
void tap(int key) {
    headless::setKey(key, true);
    headless::setKey(key, false);
}

// A tap, the frame that sees it and one more: two taps in two frames in a row read as one key held.
void tapAndPlay(int key) {
    tap(key);
    ASSERT_TRUE(runOneFrame());
    ASSERT_TRUE(runOneFrame());
}

constexpr int DikDownArrow = 0xD0, DikEnterKey = 0x1C;

TEST_F(PauseTest, EscapeGoesBackOneLevelInTheMenusAndQuitsOutsideThem) {
    ASSERT_EQ(startSimGame(options_), StartRunning);
    playTo(script_, options_, 300);
    tapAndPlay(DikPause);
    tapAndPlay(DikDownArrow);
    tapAndPlay(DikDownArrow);
    tapAndPlay(DikEnterKey);
    EXPECT_TRUE(drewText("OPTIONS"));

    headless::setKey(DikEscape, true);
    headless::clearLog();
    ASSERT_TRUE(runOneFrame()) << "Escape in the options goes back to the pause menu";
    EXPECT_TRUE(drewText("PAUSED"));
    headless::setKey(DikEscape, false);
    ASSERT_TRUE(runOneFrame());

    headless::setKey(DikEscape, true);
    ASSERT_TRUE(runOneFrame()) << "Escape in the pause menu goes back to the game";
    ASSERT_TRUE(runOneFrame()) << "and the game waits for Escape to be let go, so it does not quit";
    EXPECT_TRUE(headless::paused());
    headless::setKey(DikEscape, false);
    ASSERT_TRUE(runOneFrame());
    EXPECT_FALSE(headless::paused());

    headless::setKey(DikEscape, true);
    EXPECT_FALSE(runOneFrame()) << "outside the menus Escape quits, as it always has";
}

// The key that chose Resume is never seen by the game: a held confirm would jump, and any key
// would leave the run-end screen.
TEST_F(PauseTest, TheGameGoesOnOnlyOnceTheKeyThatResumedIsLetGo) {
    ASSERT_EQ(startSimGame(options_), StartRunning);
    playTo(script_, options_, 300);
    tap(DikPause);
    ASSERT_TRUE(runOneFrame());
    headless::setKey(DikEnterKey, true);
    for (int frame = 0; frame < 5; ++frame) {
        ASSERT_TRUE(runOneFrame());
        EXPECT_TRUE(headless::paused()) << "Enter still down in frame " << frame;
    }
    const int heldBefore = keys.heldFrames[DikEnterKey];
    headless::setKey(DikEnterKey, false);
    ASSERT_TRUE(runOneFrame());
    EXPECT_FALSE(headless::paused());
    EXPECT_EQ(keys.heldFrames[DikEnterKey], 0);
    EXPECT_EQ(heldBefore, 0);
}

TEST_F(PauseTest, QuitToTitleEndsTheRunAndQuitGameEndsTheProgram) {
    ASSERT_EQ(startSimGame(options_), StartRunning);
    playTo(script_, options_, 300);
    tapAndPlay(DikPause);
    for (int step = 0; step < 3; ++step) tapAndPlay(DikDownArrow);
    tapAndPlay(DikEnterKey);
    EXPECT_FALSE(headless::paused());
    EXPECT_EQ(scene.next, Scene::Title);

    tap(DikPause);
    ASSERT_TRUE(runOneFrame());
    EXPECT_FALSE(headless::paused()) << "not under the closing curtain";
    for (int frame = 0; frame < 200 && (scene.current != Scene::Title || curtain.opening || curtain.pos != 0); ++frame)
        ASSERT_TRUE(runOneFrame());
    EXPECT_EQ(scene.current, Scene::Title);
    tapAndPlay(DikPause);
    ASSERT_TRUE(headless::paused());
    tapAndPlay(0xC8);  // up from Resume wraps to Quit game
    tap(DikEnterKey);
    EXPECT_FALSE(runOneFrame());
}

TEST_F(PauseTest, NothingPausesUnderTheCurtainOrTheCreditsFade) {
    ASSERT_EQ(startSimGame(SimOptions{}), StartRunning);
    headless::setKey(DikPause, true);
    ASSERT_TRUE(runOneFrame());
    EXPECT_FALSE(headless::paused()) << "the credits are fading in";
    headless::setKey(DikPause, false);
    headless::setWindowFocus(false);
    ASSERT_TRUE(runOneFrame());
    EXPECT_FALSE(headless::paused()) << "the credits are fading in";

    // Once past the credits the title pauses, and a run's curtain does not.
    headless::setWindowFocus(true);
    while (!title.creditsDone) ASSERT_TRUE(runOneFrame());
    ASSERT_TRUE(runOneFrame());
    scene.next = Scene::Mugen;
    headless::setKey(DikPause, true);
    ASSERT_TRUE(runOneFrame());
    EXPECT_FALSE(headless::paused()) << "the curtain is closing";
    headless::setKey(DikPause, false);
    ASSERT_TRUE(runOneFrame());
    headless::setKey(DikPause, true);
    ASSERT_TRUE(runOneFrame());
    EXPECT_FALSE(headless::paused()) << "the curtain is still closing";
}

}  // namespace
