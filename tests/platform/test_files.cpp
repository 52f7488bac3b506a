/*
 * Makes the files the platform tests load. Each writer builds its content in memory, gets a path
 * from tempPath() and returns that path; the sound writers share writeBytes() for the last step,
 * while pictures go through encodePngFile(). A file that cannot be written fails the running test,
 * but the path is returned all the same.
 */
#include "platform/test_files.h"

#include <gtest/gtest.h>

#include <lame/lame.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/common/png_codec.h"

namespace testfiles {

std::string tempPath(const std::string& name) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    // The suite and test name keep tests from overwriting each other's files. Outside a running
    // test there is no such name and the prefix is empty.
    std::string prefix = test != nullptr ? std::string(test->test_suite_name()) + "_" + test->name() + "_" : "";
    for (char& c : prefix) {
        // Parameterised tests have names with slashes, which would otherwise point into folders
        // that do not exist.
        if (c == '/') c = '_';
    }
    return testing::TempDir() + "prismdash_" + prefix + name;
}

std::string writePng(const std::string& name, int w, int h, const std::function<std::uint32_t(int, int)>& colour) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) pixels[static_cast<std::size_t>(y) * w + x] = colour(x, y);
    }
    const std::string path = tempPath(name);
    EXPECT_TRUE(encodePngFile(path.c_str(), pixels.data(), w, h));
    return path;
}

std::string writeBytes(const std::string& name, const std::string& bytes) {
    const std::string path = tempPath(name);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    if (file != nullptr) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    return path;
}

namespace {

// RIFF numbers are stored low byte first, whatever the byte order of the machine.
void put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

}  // namespace

std::string writeWav(const std::string& name, int rate, int millis) {
    // Multiplied as long long, so that a long sound does not overflow int. 22050 Hz for 100 ms
    // gives 2205 samples, or 4410 bytes of data.
    const std::uint32_t samples = static_cast<std::uint32_t>(static_cast<long long>(rate) * millis / 1000);
    std::string out = "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 bytes of "WAVE", 24 of format chunk and 8
    // of data header make the 36.
    put32(out, 36 + samples * 2);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);
    put16(out, 1);
    put32(out, static_cast<std::uint32_t>(rate));
    put32(out, static_cast<std::uint32_t>(rate) * 2);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, samples * 2);
    // The sign flips every 50 samples, so one full wave takes 100 samples and its pitch follows
    // the rate.
    for (std::uint32_t i = 0; i < samples; ++i) put16(out, static_cast<std::uint16_t>((i / 50) % 2 ? 2000 : -2000));
    return writeBytes(name, out);
}

std::string writeMp3(const std::string& name, int millis, int amplitude) {
    const int rate = 44100;
    // Samples per channel. The product is an int, which holds for lengths up to 48695 ms.
    const int frames = rate * millis / 1000;
    std::vector<short> pcm(static_cast<std::size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const short v = static_cast<short>(amplitude * std::sin(2.0 * 3.14159265358979 * 440.0 * i / rate));
        pcm[static_cast<std::size_t>(i) * 2] = v;
        pcm[static_cast<std::size_t>(i) * 2 + 1] = v;
    }
    lame_global_flags* lame = lame_init();
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_num_channels(lame, 2);
    lame_set_brate(lame, 128);
    lame_set_quality(lame, 7);
    // Makes LAME keep the first frame free, which the tag written further down relies on.
    lame_set_bWriteVbrTag(lame, 1);
    EXPECT_EQ(lame_init_params(lame), 0);
    std::vector<unsigned char> mp3(static_cast<std::size_t>(frames) * 2 + 100000);
    int size = lame_encode_buffer_interleaved(lame, pcm.data(), frames, mp3.data(), static_cast<int>(mp3.size()));
    EXPECT_GE(size, 0);
    // The encoder holds back its last samples until flushed; these bytes go right behind the ones
    // already written.
    size += lame_encode_flush(lame, mp3.data() + size, static_cast<int>(mp3.size()) - size);
    // The first frame was kept free for the tag that tells decoders the delay and padding.
    unsigned char tag[4096];
    const std::size_t tagSize = lame_get_lametag_frame(lame, tag, sizeof tag);
    // Overwrites the reserved frame in place, so the size stays the same. A tag size of 0 means
    // there is none, and one larger than the stream is not copied.
    if (tagSize > 0 && tagSize <= static_cast<std::size_t>(size)) std::copy(tag, tag + tagSize, mp3.begin());
    lame_close(lame);
    return writeBytes(name, std::string(mp3.begin(), mp3.begin() + size));
}

}  // namespace testfiles
