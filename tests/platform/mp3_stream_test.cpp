/*
 * Checks that MP3 streams decode to the exact length of the sound, repeat themselves after a
 * rewind and give the same samples from memory as from a file. The stream tests open, rewind and
 * then read into buffers larger than the sound, so the end of the stream decides how much is
 * returned. The last test asks only for the kind and length of files, both good and broken.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/common/mp3_stream.h"
#include "platform/common/sound_file.h"
#include "platform/test_files.h"

namespace {

std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(readWholeFile(path.c_str(), bytes));
    return bytes;
}

TEST(Mp3Stream, DecodesExactlyTheEncodedLengthSoLoopsHaveNoGap) {
    const std::vector<std::uint8_t> bytes = fileBytes(testfiles::writeMp3("tone.mp3", 500, 8000));
    Mp3Stream stream;
    ASSERT_TRUE(stream.open(bytes.data(), bytes.size()));
    // 500 ms at 44100 frames a second. MP3 packs sound in fixed blocks, so the padding has to be
    // left out to get this number.
    EXPECT_EQ(stream.lengthInFrames(), 22050);
    // Two samples per frame, with room for 30000 frames where only 22050 exist.
    std::vector<std::int16_t> first(30000 * 2), second(30000 * 2);
    ASSERT_TRUE(stream.rewind());
    const int got = stream.read(first.data(), 30000);
    EXPECT_EQ(got, 22050);
    ASSERT_TRUE(stream.rewind());
    EXPECT_EQ(stream.read(second.data(), 30000), got);
    EXPECT_EQ(first, second);
    int loud = 0;
    for (int i = 0; i < got * 2; ++i) loud += std::abs(first[static_cast<std::size_t>(i)]) > 4000;
    // More than a quarter of all samples must be loud, so silence of the right length does not
    // pass.
    EXPECT_GT(loud, got / 2);
}

TEST(Mp3Stream, DecodesTheSameFromItsFileAsFromItsBytes) {
    const std::string path = testfiles::writeMp3("tone.mp3", 300, 8000);
    const std::vector<std::uint8_t> bytes = fileBytes(path);
    Mp3Stream fromBytes, fromFile;
    ASSERT_TRUE(fromBytes.open(bytes.data(), bytes.size()));
    ASSERT_TRUE(fromFile.openFile(path.c_str()));
    EXPECT_EQ(fromFile.lengthInFrames(), fromBytes.lengthInFrames());
    std::vector<std::int16_t> a(20000 * 2), b(20000 * 2);
    // The second pass shows that both streams start over properly after being read to their end.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(fromBytes.rewind());
        ASSERT_TRUE(fromFile.rewind());
        const int got = fromBytes.read(a.data(), 20000);
        EXPECT_EQ(got, 13230);
        EXPECT_EQ(fromFile.read(b.data(), 20000), got);
        EXPECT_EQ(a, b);
    }
    EXPECT_FALSE(fromFile.openFile("/nonexistent/tone.mp3"));
    // A failed opening also closes the sound that was open before.
    EXPECT_FALSE(fromFile.isOpen());
}

// Anything that cannot be used as a sound, even a folder or a null path, is reported as Invalid,
// and the files and the folder also with a length of 0.
TEST(SoundFiles, FilesKnowTheirKindAndLengthWithoutBeingKept) {
    struct Case {
        std::string path;
        SoundKind kind;
        int durationMs;
    };
    const Case cases[] = {
        {testfiles::writeWav("beep.wav", 22050, 250), SoundKind::Wav, 250},
        {testfiles::writeMp3("tone.mp3", 1000, 4000), SoundKind::Mp3, 1000},
        {testfiles::writeBytes("riff.wav", "RIFF\x10\0\0\0WAVEjunkjunk"), SoundKind::Invalid, 0},
        {testfiles::writeBytes("noise.mp3", std::string(5000, 0x55)), SoundKind::Invalid, 0},
        {testfiles::writeBytes("empty.mp3", ""), SoundKind::Invalid, 0},
        {"/nonexistent/sound.mp3", SoundKind::Invalid, 0},
        {testing::TempDir(), SoundKind::Invalid, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const SoundFileInfo info = inspectSoundFile(c.path.c_str());
        EXPECT_EQ(info.kind, c.kind);
        EXPECT_EQ(info.durationMs, c.durationMs);
    }
    EXPECT_EQ(inspectSoundFile(nullptr).kind, SoundKind::Invalid);
}

}  // namespace
