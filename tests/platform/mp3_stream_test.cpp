#include <gtest/gtest.h>

#include <vector>

#include "platform/common/mp3_stream.h"
#include "platform/common/sound_file.h"
#include "platform/test_files.h"

namespace {

std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(readWholeFile(path.c_str(), bytes));
    return bytes;
}

TEST(Mp3Stream, DecodesExactlyTheEncodedLengthSoLoopsHaveNoGap) {
    const std::vector<std::uint8_t> bytes = fileBytes(testfiles::writeMp3("tone.mp3", 500, 8000));
    Mp3Stream stream;
    ASSERT_TRUE(stream.open(bytes.data(), bytes.size()));
    EXPECT_EQ(stream.lengthInFrames(), 22050);
    std::vector<std::int16_t> first(30000 * 2), second(30000 * 2);
    ASSERT_TRUE(stream.rewind());
    const int got = stream.read(first.data(), 30000);
    EXPECT_EQ(got, 22050);
    ASSERT_TRUE(stream.rewind());
    EXPECT_EQ(stream.read(second.data(), 30000), got);
    EXPECT_EQ(first, second);
    int loud = 0;
    for (int i = 0; i < got * 2; ++i) loud += std::abs(first[static_cast<std::size_t>(i)]) > 4000;
    EXPECT_GT(loud, got / 2);
}

TEST(SoundFiles, KnowTheirKindAndLength) {
    const SoundFileInfo wav = inspectSound(fileBytes(testfiles::writeWav("beep.wav", 22050, 250)));
    EXPECT_EQ(wav.kind, SoundKind::Wav);
    EXPECT_EQ(wav.durationMs, 250);
    const SoundFileInfo mp3 = inspectSound(fileBytes(testfiles::writeMp3("tone.mp3", 1000, 4000)));
    EXPECT_EQ(mp3.kind, SoundKind::Mp3);
    EXPECT_EQ(mp3.durationMs, 1000);
    EXPECT_EQ(inspectSound(std::vector<std::uint8_t>(5000, 0x55)).kind, SoundKind::Invalid);
    EXPECT_EQ(inspectSound({}).kind, SoundKind::Invalid);
}

}  // namespace
