/*
 * Loads small pictures and sounds, written to disk by the tests themselves, into the headless
 * platform and checks which ones get a handle, what a refused one reports and what a handle can
 * then do. Each test begins with a reset game and a black screen, then goes from a file to a
 * handle and from the handle to pixels, play state, log entries or the path it came from. The data
 * folder, the clock and the call log are shared by the whole process, so a test that depends on
 * one sets or clears it first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "lib/fresh_game.h"
#include "platform/common/image.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "platform/test_files.h"

namespace {

// Pairs a full reset before each test with a clean-up after it, so handles and settings from one
// test are not met by the next.
class HeadlessAssets : public testing::Test {
protected:
    void SetUp() override {
        testgame::resetWholeGame();
        clearScreen();
    }
    void TearDown() override {
        // The data folder is put back here because a failed ASSERT leaves a test early, before its
        // own restoring line could run.
        setDataFolder("data");
        headless::reset();
    }
};

TEST_F(HeadlessAssets, MissingOrCorruptFilesGiveInvalidHandles) {
    const std::string garbage = testfiles::writeBytes("garbage.png", "this is not a picture nor a sound");
    std::string truncatedPng = testfiles::writePng("whole.png", 16, 16, [](int, int) { return 0xFF123456u; });
    std::FILE* file = std::fopen(truncatedPng.c_str(), "r+b");
    ASSERT_NE(file, nullptr);
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fclose(file);
    // The half that is left still begins with a PNG signature, so the loader has to notice the
    // missing end and cannot refuse the file by its first bytes alone.
    std::filesystem::resize_file(truncatedPng, static_cast<std::uintmax_t>(size / 2));

    // Each path goes to both loaders, so the cut picture is also tried as a sound.
    for (const std::string& path : {std::string("/nonexistent/picture.png"), garbage, truncatedPng}) {
        EXPECT_EQ(loadImage(path.c_str()), ImageId::None) << path;
        EXPECT_EQ(loadSound(path.c_str()), SoundId::None) << path;
    }
    const std::string truncatedWav = testfiles::writeBytes("short.wav", "RIFF\x10\0\0\0WAVEfmt ");
    EXPECT_EQ(loadSound(truncatedWav.c_str()), SoundId::None);
    EXPECT_EQ(headless::assetPath(ImageId::None), "");
    EXPECT_EQ(headless::assetPath(SoundId::None), "");
}

// A path beginning with data/ has that part replaced by the chosen folder: data/image/p.png is
// read from folder + /image/p.png. The originals are written outside that folder, and the copies
// inside it get other names, so a hit can only come from the replaced path.
TEST_F(HeadlessAssets, DataFilesAreReadFromTheChosenDataFolder) {
    // A fresh folder each time: MinGW's library cannot copy over an existing file.
    const std::string folder = testfiles::tempPath("data");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/image");
    std::filesystem::create_directories(folder + "/se");
    const std::string picture = testfiles::writePng("picture.png", 4, 2, [](int, int) { return 0xFF00FF00u; });
    std::filesystem::copy_file(picture, folder + "/image/p.png");
    const std::string sound = testfiles::writeWav("sound.wav", 22050, 100);
    std::filesystem::copy_file(sound, folder + "/se/s.wav");

    ASSERT_EQ(setDataFolder(folder.c_str()), 0);
    EXPECT_NE(loadImage("data/image/p.png"), ImageId::None);
    EXPECT_NE(loadSound("data/se/s.wav"), SoundId::None);
    EXPECT_NE(loadImage(picture.c_str()), ImageId::None) << "a path outside data/ is read as it is";
    // An empty name is refused with a non-zero result.
    EXPECT_NE(setDataFolder(""), 0);
    ASSERT_EQ(setDataFolder("data"), 0);
    // The same name gave a picture a moment ago. Finding nothing now shows that the lookup follows
    // the folder in force at the time of the call.
    EXPECT_EQ(loadImage("data/image/p.png"), ImageId::None);
}

// The start of a PNG up to its header, which is all a size check reads: a few
// bytes may declare more pixels than any memory holds.
std::string pngHeaderDeclaring(std::uint32_t width, std::uint32_t height) {
    // The length of 16 is spelled out because the text holds zero bytes, at which a plain C string
    // would end: 8 bytes of signature, 4 of chunk length (13) and 4 of chunk name.
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (std::uint32_t side : {width, height}) {
        // PNG stores numbers with the highest byte first, so 8192 (0x2000) becomes 00 00 20 00.
        for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((side >> shift) & 0xFF);
    }
    bytes += std::string("\x08\x06\0\0\0", 5) + std::string(4, '\0');  // 8-bit RGBA, and a CRC no one reads
    // An empty closing chunk of 12 bytes: a zero length, the name IEND and its checksum.
    return bytes + std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12);
}

// A picture is checked against the size the game knows before it is decoded,
// and one of no known size against the largest any picture may be.
TEST_F(HeadlessAssets, APictureOfAnotherSizeIsRefusedBeforeDecodingInOneLine) {
    const std::string rightSize = testfiles::writePng("right.png", 6, 3, [](int, int) { return 0xFF00FF00u; });
    const std::string bomb = testfiles::writeBytes("bomb.png", pngHeaderDeclaring(8192, 2048));
    const std::string huge = testfiles::writeBytes("huge.png", pngHeaderDeclaring(0x7FFFFFFF, 0x7FFFFFFF));
    struct SizeCase {
        // A reference to one of the strings above, which must outlive the table.
        const std::string& path;
        // The size the game expects, or 0 x 0 when it knows none.
        int width, height;
        const char* said;  // after "prismdash: cannot load image PATH: "
    };
    // The 3 x 6 case has as many pixels as the real 6 x 3 picture, so width and height must be
    // compared one by one. When a size is known, the mismatch is what gets reported, even for
    // pictures that are also over the limit of 4096. That limit holds for each side: 8192 x 2048
    // fails by its width alone.
    const SizeCase cases[] = {
        {rightSize, 6, 3, ""},
        {rightSize, 0, 0, ""},
        {rightSize, 3, 6, "6 x 3 pixels, where the game's picture is 3 x 6"},
        {bomb, 640, 720, "8192 x 2048 pixels, where the game's picture is 640 x 720"},
        {bomb, 0, 0, "8192 x 2048 pixels, where no picture may be over 4096 a side"},
        {huge, 32, 32, "2147483647 x 2147483647 pixels, where the game's picture is 32 x 32"},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.path + " as " + std::to_string(c.width) + " x " + std::to_string(c.height));
        testing::internal::CaptureStderr();
        const ImageId handle = loadImageOfSize(c.path.c_str(), c.width, c.height);
        const std::string said = testing::internal::GetCapturedStderr();
        // An empty text marks a picture that must load without a word on stderr.
        if (*c.said == '\0') {
            EXPECT_NE(handle, ImageId::None);
            EXPECT_EQ(said, "");
        } else {
            EXPECT_EQ(handle, ImageId::None);
            // Comparing the whole output also proves that nothing but this one line was printed.
            EXPECT_EQ(said, "prismdash: cannot load image " + c.path + ": " + c.said + "\n");
        }
    }
}

// A picture is decoded once a process while its file stays as it was: a new
// start takes the same pixels, a file written anew under its name is decoded
// again, and a handle still showing the old picture keeps it.
TEST_F(HeadlessAssets, PicturesAreDecodedOnceAProcessUntilTheirFileChanges) {
    // The inner function copies the colour, since the outer one has returned by the time the
    // pixels are asked for.
    const auto solid = [](std::uint32_t colour) { return [colour](int, int) { return colour; }; };
    const std::string path = testfiles::writePng("kept.png", 3, 2, solid(0xFFFF0000u));
    const ImageId first = loadImage(path.c_str());
    ASSERT_NE(first, ImageId::None);
    // The address of the decoded picture stands for the decoding itself: the same address after a
    // reset means the pixels were taken over.
    const Image* decoded = imageFor(static_cast<int>(first));

    headless::reset();
    const ImageId again = loadImage(path.c_str());
    ASSERT_NE(again, ImageId::None);
    EXPECT_EQ(imageFor(static_cast<int>(again)), decoded) << "a second start decoded the same file again";

    // Name and dimensions stay the same, so neither of them can give the change away.
    testfiles::writePng("kept.png", 3, 2, solid(0xFF0000FFu));
    const ImageId rewritten = loadImage(path.c_str());
    ASSERT_NE(rewritten, ImageId::None);
    // The pictures are 3 wide and drawn at x = 0 and x = 3, side by side, so each handle's colour
    // can be read on its own.
    drawImage(0, 0, again, Keyed::No);
    drawImage(3, 0, rewritten, Keyed::No);
    EXPECT_EQ(headless::pixel(0, 0), 0xFFFF0000u) << "the handle loaded before the file changed";
    EXPECT_EQ(headless::pixel(3, 0), 0xFF0000FFu) << "the handle loaded after it changed";
    EXPECT_EQ(headless::assetPath(rewritten), path);

    const std::string broken = testfiles::writeBytes("kept-broken.png", "\x89PNG\r\n\x1a\n and no more");
    // The second attempt must complain as well: a failure is not remembered in silence.
    for (int attempt = 0; attempt < 2; ++attempt) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(loadImage(broken.c_str()), ImageId::None);
        EXPECT_NE(testing::internal::GetCapturedStderr(), "") << "attempt " << attempt << " said nothing";
    }
}

TEST_F(HeadlessAssets, InvalidHandlesDrawAndPlayNothing) {
    // Nothing has been loaded since the reset, so the positive numbers are as invalid as -1 and 0.
    for (int handle : {-1, 0, 7, 1001, 123456}) {
        EXPECT_NE(drawImage(0, 0, ImageId{handle}, Keyed::Yes), 0);
        EXPECT_NE(drawImagePart(0, 0, 0, 0, 10, 10, ImageId{handle}, Keyed::Yes, Flip::No), 0);
        EXPECT_NE(playSound(SoundId{handle}, Play::Loop), 0);
        EXPECT_FALSE(isSoundPlaying(SoundId{handle}));
        EXPECT_NE(stopSound(SoundId{handle}), 0);
        EXPECT_NE(setSoundVolume(100, SoundId{handle}), 0);
    }
    for (int i = 0; i < ScreenWidth * ScreenHeight; ++i) {
        // ASSERT stops at the first wrong pixel, where EXPECT could print a failure for each pixel
        // of the screen.
        ASSERT_EQ(headless::framebuffer()[i], 0xFF000000u);
    }
}

TEST_F(HeadlessAssets, HandlesRememberTheirPaths) {
    const std::string image = testfiles::writePng("one.png", 1, 1, [](int, int) { return 0xFFFFFFFFu; });
    const std::string sound = testfiles::writeWav("one.wav", 22050, 100);
    const ImageId imageHandle = loadImage(image.c_str());
    const SoundId soundHandle = loadSound(sound.c_str());
    EXPECT_NE(imageHandle, ImageId::None);
    EXPECT_NE(soundHandle, SoundId::None);
    // Pictures and sounds do not share numbers, so a handle of one kind cannot be mistaken for the
    // other.
    EXPECT_NE(static_cast<int>(imageHandle), static_cast<int>(soundHandle));
    EXPECT_EQ(headless::assetPath(imageHandle), image);
    EXPECT_EQ(headless::assetPath(soundHandle), sound);
}

TEST_F(HeadlessAssets, OneShotSoundLastsItsLengthOnTheCallersClock) {
    const SoundId sound = loadSound(testfiles::writeWav("half-second.wav", 44100, 500).c_str());
    ASSERT_NE(sound, SoundId::None);
    headless::setMillis(1000);
    EXPECT_FALSE(isSoundPlaying(sound));
    // The sound starts at 1000 on the clock set by the test and lasts 500 ms, so it still plays at
    // 1499 and is over at exactly 1500.
    EXPECT_EQ(playSound(sound, Play::Background), 0);
    EXPECT_TRUE(isSoundPlaying(sound));
    headless::setMillis(1499);
    EXPECT_TRUE(isSoundPlaying(sound));
    headless::setMillis(1500);
    EXPECT_FALSE(isSoundPlaying(sound));
}

TEST_F(HeadlessAssets, LoopedSoundPlaysUntilStopped) {
    const SoundId sound = loadSound(testfiles::writeWav("loop.wav", 8000, 50).c_str());
    ASSERT_NE(sound, SoundId::None);
    playSound(sound, Play::Loop);
    // A million milliseconds is far beyond the 50 ms of the file, so only the looping can keep it
    // playing.
    headless::setMillis(1000000);
    EXPECT_TRUE(isSoundPlaying(sound));
    // Emptied just before the stop, so that the log holds that one call. Asking whether a sound
    // plays adds no entry.
    headless::clearLog();
    stopSound(sound);
    EXPECT_FALSE(isSoundPlaying(sound));
    ASSERT_EQ(headless::log().size(), 1u);
    EXPECT_EQ(headless::log()[0].call, headless::Call::StopSound);
    EXPECT_EQ(headless::log()[0].sound, sound);
}

}  // namespace
