// The window platform, run on SDL's dummy video and audio drivers.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "lib/test_system.h"
#include "platform/common/canvas.h"
#include "platform/common/mp3_stream.h"
#include "platform/common/png_codec.h"
#include "platform/common/sound_file.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/test_files.h"
#include "sdl/reference_scene.h"

namespace {

// Fixture that picks SDL's drivers through the environment. SetUp only sets the variables; each
// test calls start() itself, so a subclass or a test can add settings before the platform reads
// them. TearDown stops the platform even when an assertion ended the test early.
class SdlPlatform : public testing::Test {
protected:
    void SetUp() override {
        testsystem::setEnvironment("SDL_VIDEODRIVER", "dummy");
        // The virtual call lets a subclass choose another audio driver without repeating SetUp.
        testsystem::setEnvironment("SDL_AUDIODRIVER", audioDriver());
    }
    void TearDown() override { stopPlatform(); }
    virtual const char* audioDriver() { return "dummy"; }

    // Returns void because gtest's ASSERT macros leave the function with a plain return.
    void start() {
        setWindowed(1);
        ASSERT_TRUE(setGraphicsMode(1280, 720));
        EXPECT_FALSE(setGraphicsMode(640, 480)) << "the game is drawn at one size only";
        setWindowTitle("Prism_Dash");
        ASSERT_EQ(startPlatform(), 0);
        ASSERT_EQ(setDrawTarget(BackBuffer), 0);
    }

    // Reads what has been drawn so far, whether or not it was presented, as one 0xAARRGGBB value
    // per pixel, row by row. It returns a value, so it can only use EXPECT.
    std::vector<std::uint32_t> windowPixels() {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(ScreenWidth) * ScreenHeight);
        EXPECT_TRUE(sdlplatform::readBackBuffer(pixels.data()));
        return pixels;
    }
};

TEST_F(SdlPlatform, OpensLoadsPlaysDrawsAndShowsAFrame) {
    start();
    EXPECT_TRUE(sdlplatform::audioDeviceOpen());
    const ImageId image = loadImage(testfiles::writePng("red.png", 8, 8, [](int, int) { return 0xFFFF0000u; }).c_str());
    const SoundId effect = loadSound(testfiles::writeWav("beep.wav", 22050, 300).c_str());
    const SoundId music = loadSound(testfiles::writeMp3("tune.mp3", 400, 6000).c_str());
    ASSERT_NE(image, ImageId::None);
    ASSERT_NE(effect, SoundId::None);
    ASSERT_NE(music, SoundId::None);
    EXPECT_EQ(playSound(effect, Play::Background), 0);
    EXPECT_EQ(playSound(music, Play::Loop), 0);
    EXPECT_EQ(setSoundVolume(128, music), 0);
    EXPECT_TRUE(isSoundPlaying(effect));
    EXPECT_TRUE(isSoundPlaying(music));

    clearScreen();
    drawImage(100, 100, image, Keyed::Yes);
    setFontSize(25);
    drawText(400, 300, "[ Stage 1 ]", makeColor(250, 250, 250), 0);
    setFontSize(DefaultFontSize);
    EXPECT_EQ(presentFrame(), 0);
    EXPECT_EQ(processMessages(), 0);

    // Read after presentFrame(), so the back buffer must keep its contents once a frame has been
    // shown.
    const std::vector<std::uint32_t> shown = windowPixels();
    // The 8 x 8 picture covers x and y from 100 to 107. So 107 is its last red pixel and 108 is
    // cleared black again, which catches a picture shifted or scaled by a single pixel.
    EXPECT_EQ(shown[100 * ScreenWidth + 100], 0xFFFF0000u);
    EXPECT_EQ(shown[107 * ScreenWidth + 107], 0xFFFF0000u);
    EXPECT_EQ(shown[108 * ScreenWidth + 108], 0xFF000000u);
    int textPixels = 0;
    for (int y = 300; y < 340; ++y) {
        for (int x = 400; x < 600; ++x)
            textPixels += shown[static_cast<std::size_t>(y) * ScreenWidth + x] != 0xFF000000u;
    }
    // Only the number of pixels that are not black counts, so the test does not depend on the
    // exact shape of the letters.
    EXPECT_GT(textPixels, 100);

    // Ten frames at sixty a second last about 167 ms. Only the looping music is asked about here,
    // since it cannot run out.
    for (int frame = 0; frame < 10; ++frame) presentFrame();
    EXPECT_TRUE(isSoundPlaying(music));
    EXPECT_EQ(stopSound(music), 0);
    EXPECT_EQ(stopSound(effect), 0);
    EXPECT_FALSE(isSoundPlaying(music));
    EXPECT_FALSE(isSoundPlaying(effect));
}

TEST_F(SdlPlatform, ShowsTheSamePixelsAsTheHeadlessPlatform) {
    // Both drawings use this one directory: the headless program writes the scene's pictures
    // there, and drawReferenceScene() below writes the same ones again before loading them.
    const std::string directory = testing::TempDir();
    const std::string headlessFrame = testfiles::tempPath("headless-scene.png");
    const std::string command = testsystem::quoted(PRISMDASH_HEADLESS_SCENE) + " " + testsystem::quoted(directory) +
                                " " + testsystem::quoted(headlessFrame);
    // The program exits with 2 when it does not get exactly two arguments, so the quoting matters
    // for paths with spaces, and with 1 when the PNG could not be written.
    ASSERT_EQ(testsystem::runCommand(command), 0);
    Image expected;
    ASSERT_TRUE(decodePngFile(headlessFrame.c_str(), expected));

    start();
    drawReferenceScene(directory);
    const std::vector<std::uint32_t> shown = windowPixels();
    // Equal sizes must be certain first, because the loop below indexes both with one counter.
    ASSERT_EQ(expected.pixels.size(), shown.size());
    // Differences are counted and reported once, not as one failure for each of up to 921600
    // pixels.
    int different = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) different += shown[i] != expected.pixels[i];
    EXPECT_EQ(different, 0);
}

// The game still runs without them, and says which file failed and why, each in one line.
TEST_F(SdlPlatform, MissingAndCorruptAssetsGiveHandlesThatDoNothing) {
    start();
    const std::string garbage = testfiles::writeBytes("garbage.mp3", std::string(3000, 'x'));
    std::string truncatedPng = testfiles::writePng("whole.png", 16, 16, [](int, int) { return 0xFF123456u; });
    // The first half still begins like a PNG, but the end of the picture is cut off.
    std::filesystem::resize_file(truncatedPng, std::filesystem::file_size(truncatedPng) / 2);
    // The length is given because the text holds zero bytes: without it the string would stop
    // after the five bytes "RIFF\x10".
    const std::string truncatedWav = testfiles::writeBytes("short.wav", std::string("RIFF\x10\0\0\0WAVEfmt ", 16));
    struct FailedLoad {
        std::string path;
        bool isSound;
        const char* why;
    };
    // The same garbage file is tried as a picture and as a sound, and a folder stands in for a
    // path that exists but holds no picture.
    const FailedLoad loads[] = {
        {"/nonexistent/picture.png", false, "No such file or directory"},
        {garbage, false, "cannot load image"},
        {truncatedPng, false, "cannot load image"},
        {testing::TempDir(), false, "cannot load image"},
        {"/nonexistent/sound.wav", true, "No such file or directory"},
        {garbage, true, "not a WAV or MP3 file that can be played"},
        {truncatedWav, true, "not a WAV or MP3 file that can be played"},
    };
    for (const FailedLoad& load : loads) {
        SCOPED_TRACE(load.path);
        // Capturing anew for each load lets the line count below belong to that load alone.
        testing::internal::CaptureStderr();
        if (load.isSound) EXPECT_EQ(loadSound(load.path.c_str()), SoundId::None);
        else EXPECT_EQ(loadImage(load.path.c_str()), ImageId::None);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        // rfind with position 0 can only match at the very start, so this checks how the message
        // begins.
        EXPECT_EQ(said.rfind("prismdash: cannot load ", 0), 0u) << said;
        EXPECT_NE(said.find(load.path), std::string::npos) << said;
        EXPECT_NE(said.find(load.why), std::string::npos) << said;
    }
    clearScreen();
    EXPECT_NE(drawImage(0, 0, ImageId::None, Keyed::Yes), 0);
    EXPECT_NE(playSound(SoundId::None, Play::Loop), 0);
    EXPECT_FALSE(isSoundPlaying(SoundId::None));
    presentFrame();
    // The refused draw must have left the cleared screen untouched; ASSERT stops at the first
    // wrong pixel.
    for (std::uint32_t pixel : windowPixels()) ASSERT_EQ(pixel, 0xFF000000u);
}

// A picture whose data is damaged inside, though it starts and ends as a PNG
// should, is only found out while it decodes: it then draws nothing, the
// pictures loaded after it still draw, and the player is told once.
TEST_F(SdlPlatform, PictureDamagedInsideDrawsNothingAndIsReportedOnce) {
    start();
    // x * 4 and y * 4 reach at most 252, so each stays within its own colour byte.
    std::string damaged =
        testfiles::writePng("damaged.png", 64, 64, [](int x, int y) { return 0xFF000000u | (x * 4 << 8) | y * 4; });
    {
        std::FILE* file = std::fopen(damaged.c_str(), "r+b");
        ASSERT_NE(file, nullptr);
        // Byte 60 lies past the signature (8 bytes) and the IHDR chunk (25 bytes), so the
        // picture's size can still be read and the damage falls further in.
        std::fseek(file, 60, SEEK_SET);
        std::fwrite("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 1, 8, file);
        std::fclose(file);
    }
    const std::string red = testfiles::writePng("after.png", 4, 4, [](int, int) { return 0xFFFF0000u; });
    // The capture spans loading, drawing and presenting, so the single line is counted whichever
    // of these steps reports it.
    testing::internal::CaptureStderr();
    const ImageId broken = loadImage(damaged.c_str());
    const ImageId after = loadImage(red.c_str());
    clearScreen();
    drawImage(0, 0, broken, Keyed::Yes);
    drawImage(100, 100, after, Keyed::Yes);
    presentFrame();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(damaged), std::string::npos) << said;
    const std::vector<std::uint32_t> shown = windowPixels();
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) ASSERT_EQ(shown[y * ScreenWidth + x], 0xFF000000u) << x << "," << y;
    }
    EXPECT_EQ(shown[100 * ScreenWidth + 100], 0xFFFF0000u);
}

// Music is read from its file as it plays, so a file gone after loading must
// fall silent, not fail.
TEST_F(SdlPlatform, MusicWhoseFileIsGoneAfterLoadingPlaysNothing) {
    start();
    const std::string path = testfiles::writeMp3("gone.mp3", 300, 6000);
    const SoundId music = loadSound(path.c_str());
    ASSERT_NE(music, SoundId::None);
    ASSERT_EQ(std::remove(path.c_str()), 0);
    // Starting the loop still reports success; the missing file shows only in isSoundPlaying(),
    // which is asked after five frames. Volume and stop calls must go on returning 0 as well.
    EXPECT_EQ(playSound(music, Play::Loop), 0);
    for (int frame = 0; frame < 5; ++frame) presentFrame();
    EXPECT_FALSE(isSoundPlaying(music));
    EXPECT_EQ(setSoundVolume(100, music), 0);
    EXPECT_EQ(stopSound(music), 0);
}

TEST_F(SdlPlatform, FramesAreHeldToSixtyASecond) {
    start();
    // One frame goes by before the clock starts, so the work of the first frame is not part of the
    // measured time.
    presentFrame();
    const auto begin = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 30; ++frame) presentFrame();
    const auto elapsed = std::chrono::steady_clock::now() - begin;
    // Thirty frames at sixty a second take 500 ms; the bound leaves 10 ms of slack.
    EXPECT_GE(elapsed, std::chrono::milliseconds(490));  // never faster; a busy machine may be slower
}

// A virtual pad, attached while the game runs the way a player plugs one in, and the keyboard
// take turns: the device whose key or button went down last is the one the prompts show.
TEST_F(SdlPlatform, LastInputFromPadFollowsTheDeviceLastPressed) {
    // The dummy driver's window never has focus, and SDL drops a pad's presses without it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    start();
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    // Puts a key-down event straight into SDL's queue, as no real keyboard is behind the dummy
    // driver. No key-up follows.
    auto pressKey = [](SDL_Scancode key) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.scancode = key;
        event.key.state = SDL_PRESSED;
        SDL_PushEvent(&event);
    };
    // Buttons and axes are set on the virtual device, not queued as events: SDL turns the change
    // into an event when it next updates its joysticks, here during processMessages().
    auto setButton = [pad](int button, bool down) { SDL_JoystickSetVirtualButton(pad, button, down ? 1 : 0); };
    auto setAxis = [pad](int axis, int value) { SDL_JoystickSetVirtualAxis(pad, axis, static_cast<Sint16>(value)); };
    // The rows run in order and each starts from the state the last one left. The button is still
    // down when Z is pressed, and the stick is still at 30000 when X is pressed, so a control that
    // is merely held must not win the prompts back. Letting a button go must not either.
    const struct {
        const char* step;
        std::function<void()> act;
        int fromPad;
    } steps[] = {
        {"nothing pressed", [] {}, 0},
        {"the south button", [&] { setButton(SDL_CONTROLLER_BUTTON_A, true); }, 1},
        {"Z with the button held", [&] { pressKey(SDL_SCANCODE_Z); }, 0},
        {"the button let go", [&] { setButton(SDL_CONTROLLER_BUTTON_A, false); }, 0},
        {"the stick inside its dead zone", [&] { setAxis(SDL_CONTROLLER_AXIS_LEFTX, 6000); }, 0},
        {"the stick pushed right", [&] { setAxis(SDL_CONTROLLER_AXIS_LEFTX, 30000); }, 1},
        {"X", [&] { pressKey(SDL_SCANCODE_X); }, 0},
        {"a trigger pulled", [&] { setAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32000); }, 1},
    };
    for (const auto& step : steps) {
        step.act();
        processMessages();
        EXPECT_EQ(lastInputFromPad(), step.fromPad) << step.step;
    }
    // The handle is closed before its device is detached, and the last processMessages() lets the
    // platform see the pad go.
    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(index);
    processMessages();
}

// Names a driver SDL does not have, so no audio device opens, while start() still demands that
// startPlatform() succeeds.
class SdlWithoutAudio : public SdlPlatform {
protected:
    const char* audioDriver() override { return "no-such-audio-driver"; }
};

TEST_F(SdlWithoutAudio, GameRunsSilentlyAndSoundsStillLastTheirLength) {
    start();
    EXPECT_FALSE(sdlplatform::audioDeviceOpen());
    const SoundId effect = loadSound(testfiles::writeWav("short.wav", 22050, 100).c_str());
    const SoundId music = loadSound(testfiles::writeMp3("loop.mp3", 200, 6000).c_str());
    ASSERT_NE(effect, SoundId::None);
    ASSERT_NE(music, SoundId::None);
    playSound(effect, Play::Background);
    playSound(music, Play::Loop);
    EXPECT_TRUE(isSoundPlaying(effect));
    // The loop below gives up after 10000 ms, so an effect that never ends fails the test instead
    // of hanging it.
    const int started = nowMillis();
    while (isSoundPlaying(effect) && nowMillis() - started < 10000) presentFrame();
    EXPECT_GE(nowMillis() - started, 100);
    EXPECT_FALSE(isSoundPlaying(effect));
    EXPECT_TRUE(isSoundPlaying(music));
    stopSound(music);
    EXPECT_FALSE(isSoundPlaying(music));
}

// The disk driver writes what the mixer produces to a file.
class SdlRecordingAudio : public SdlPlatform {
protected:
    // The base class sets the driver first, then the output file is named. Both must be in place
    // before start(), when the audio device is opened.
    void SetUp() override {
        SdlPlatform::SetUp();
        recording = testfiles::tempPath("mix.raw");
        testsystem::setEnvironment("SDL_DISKAUDIOFILE", recording.c_str());
    }
    const char* audioDriver() override { return "disk"; }
    std::string recording;
};

// Loads one track twice and plays both copies at once. If they run in step, each mixed sample is
// exactly double the track's own, also across the point where the loop starts over.
TEST_F(SdlRecordingAudio, TwoTracksStartedTogetherStaySampleLockedOverLoops) {
    start();
    ASSERT_TRUE(sdlplatform::audioDeviceOpen());
    const std::string path = testfiles::writeMp3("base.mp3", 300, 9000);
    const SoundId base = loadSound(path.c_str());
    const SoundId light = loadSound(path.c_str());
    ASSERT_NE(base, SoundId::None);
    ASSERT_NE(light, SoundId::None);
    for (int frame = 0; frame < 3; ++frame) presentFrame();
    playSound(base, Play::Loop);
    playSound(light, Play::Loop);
    for (int frame = 0; frame < 75; ++frame) presentFrame();  // over four loops of the track
    // Stopping here ends the recording before it is read. TearDown calls stopPlatform() again, so
    // a second call has to be harmless.
    stopPlatform();

    std::vector<std::uint8_t> raw;
    ASSERT_TRUE(readWholeFile(recording.c_str(), raw));
    // The recording is bare 16-bit samples without a header, left and right in turn, so two values
    // make one frame.
    const auto* mixed = reinterpret_cast<const std::int16_t*>(raw.data());
    const std::size_t samples = raw.size() / 2;
    std::size_t start = 0;
    while (start < samples && mixed[start] == 0) ++start;
    // Rounds down to a whole frame, so left is compared with left: a first sound at index 1001, a
    // right sample, gives 1000.
    start -= start % 2;

    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(readWholeFile(path.c_str(), bytes));
    Mp3Stream reference;
    ASSERT_TRUE(reference.open(bytes.data(), bytes.size()));
    const long length = reference.lengthInFrames();
    // Makes the read below begin at the first frame.
    ASSERT_TRUE(reference.rewind());
    std::vector<std::int16_t> single(static_cast<std::size_t>(length) * 2);
    ASSERT_EQ(reference.read(single.data(), static_cast<int>(length)), length);
    std::size_t lead = 0;  // the track's own leading silence
    while (lead < single.size() && single[lead] == 0) ++lead;
    // Aligned like start above, so both positions name the same first audible frame, one in the
    // recording and one in the track.
    lead -= lead % 2;

    // Compares up to four track lengths, but no more than was recorded.
    const std::size_t checked = std::min(samples - start, single.size() * 4);
    ASSERT_GT(checked, single.size() * 3) << "the recording does not cover three loops";
    int mismatches = 0;
    for (std::size_t i = 0; i < checked; ++i) {
        // The index wraps at the track's end, as the loop does. The doubling holds only while
        // twice the sample fits 16 bits; one frame of drift between the copies would add two
        // different samples instead.
        const int expected = 2 * single[(lead + i) % single.size()];
        mismatches += mixed[start + i] != expected;
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
