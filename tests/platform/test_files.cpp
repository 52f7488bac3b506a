#include "platform/test_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "platform/common/png_codec.h"

namespace testfiles {

std::string tempPath(const std::string& name) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string prefix = test != nullptr ? std::string(test->test_suite_name()) + "_" + test->name() + "_" : "";
    for (char& c : prefix) {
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

void put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

}  // namespace

std::string writeWav(const std::string& name, int rate, int millis) {
    const std::uint32_t samples = static_cast<std::uint32_t>(static_cast<long long>(rate) * millis / 1000);
    std::string out = "RIFF";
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
    for (std::uint32_t i = 0; i < samples; ++i) put16(out, static_cast<std::uint16_t>((i / 50) % 2 ? 2000 : -2000));
    return writeBytes(name, out);
}

}  // namespace testfiles
