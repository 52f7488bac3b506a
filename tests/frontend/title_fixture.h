// Shared set-up for the title tests: a throw-away data tree with a small valid
// file behind every path of the catalogue, and frame helpers over the headless platform.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <png.h>
#include <unistd.h>

#include <array>
#include <fstream>

#include "frontend/title.h"
#include "game/input.h"
#include "game/scene.h"
#include "lib/fresh_game.h"
#include "lib/test_system.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "records/save_file.h"
#include "run/run_state.h"
#include "shared/assets.h"

namespace titletest {

namespace fs = std::filesystem;
namespace detail {

inline void writePng(const fs::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 4;
    image.height = 4;
    image.format = PNG_FORMAT_RGBA;
    std::array<std::uint8_t, 4 * 4 * 4> pixels{};
    pixels.fill(200);
    ASSERT_NE(png_image_write_to_file(&image, path.string().c_str(), 0, pixels.data(), 0, nullptr), 0) << path;
}

inline void putLe(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

inline void writeWav(const fs::path& path) {
    constexpr std::uint32_t samples = 441;
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    putLe(out, 36 + samples * 2, 4);
    out.write("WAVEfmt ", 8);
    putLe(out, 16, 4);
    putLe(out, 1, 2);  // PCM
    putLe(out, 1, 2);  // mono
    putLe(out, 44100, 4);
    putLe(out, 44100 * 2, 4);
    putLe(out, 2, 2);
    putLe(out, 16, 2);
    out.write("data", 4);
    putLe(out, samples * 2, 4);
    for (std::uint32_t i = 0; i < samples; ++i) putLe(out, 0, 2);
}

// Silent MPEG-1 layer III frames: 128 kbit/s, 44.1 kHz, mono, 417 bytes each.
inline void writeMp3(const fs::path& path) {
    std::ofstream out(path, std::ios::binary);
    std::array<char, 417> frame{};
    frame[0] = static_cast<char>(0xFF);
    frame[1] = static_cast<char>(0xFB);
    frame[2] = static_cast<char>(0x90);
    frame[3] = static_cast<char>(0xC4);
    for (int i = 0; i < 40; ++i) out.write(frame.data(), frame.size());
}

}  // namespace detail

inline void writeSampleFile(const fs::path& path) {
    fs::create_directories(path.parent_path());
    const std::string extension = path.extension().string();
    if (extension == ".png") detail::writePng(path);
    else if (extension == ".wav") detail::writeWav(path);
    else detail::writeMp3(path);
}

// A temporary working directory holding data/ with the credit image and all 35 files;
// the process works inside it until the object is destroyed.
class SampleDataDir {
public:
    SampleDataDir();
    ~SampleDataDir();
    SampleDataDir(const SampleDataDir&) = delete;
    SampleDataDir& operator=(const SampleDataDir&) = delete;
    const fs::path& root() const { return root_; }

private:
    fs::path root_;
    fs::path previous_;
};

inline SampleDataDir::SampleDataDir() {
    root_ = testsystem::makeTempFolder("prismdash-title");
    if (root_.empty()) ADD_FAILURE() << "cannot make a temporary directory";
    writeSampleFile(root_ / CreditImagePath);
    for (const AssetEntry& entry : assetCatalogue) writeSampleFile(root_ / entry.path);
    for (const AssetEntry& entry : extraAssets) writeSampleFile(root_ / entry.path);
    previous_ = fs::current_path();
    fs::current_path(root_);
}

inline SampleDataDir::~SampleDataDir() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    fs::remove_all(root_, ignored);
}

inline void resetToStartUp() {
    testgame::resetWholeGame();
    headless::checkPictureSizes(false);  // the sample pictures are 4 x 4
    for (int& time : saveData.bestTimes) time = NoTimeYet;
    loadCreditImage();
}

inline void holdPad(std::uint32_t bits) { headless::setPadBits(bits); }

inline TitleResult runTitleFrames(int n) {
    TitleResult result = TitleResult::Stay;
    for (int i = 0; i < n; ++i) result = titleFrame(readFrameInput());
    return result;
}

inline void finishCredits() { runTitleFrames(103); }

inline void fadeMenuIn() { runTitleFrames(50); }

// A fresh title with the given direction and the confirm bit held from its first frame:
// the entry is chosen and confirmed in the 51st frame of the title proper.
inline void confirmEntryOnFreshTitle(std::uint32_t directionBit) {
    holdPad(directionBit | PadConfirm);
    finishCredits();
    fadeMenuIn();
}

// Every title frame also draws its prompt line along the foot of the screen and the Dark label
// beside the "?": the calls that belong to the menu and its panels are the others.
inline bool titlePromptOrDarkLabel(const headless::LogEntry& entry) {
    constexpr int PromptLineTop = 680;
    const bool drawing = entry.call == headless::Call::DrawText || entry.call == headless::Call::DrawBox;
    return drawing && (entry.b >= PromptLineTop || entry.text.rfind("DARK: ", 0) == 0);
}

inline std::vector<headless::LogEntry> callsOf(headless::Call call) {
    std::vector<headless::LogEntry> found;
    for (const headless::LogEntry& entry : headless::log()) {
        if (entry.call == call && !titlePromptOrDarkLabel(entry)) found.push_back(entry);
    }
    return found;
}

inline int soundsPlayed(SoundId handle) {
    int count = 0;
    for (const headless::LogEntry& entry : callsOf(headless::Call::PlaySound)) count += entry.sound == handle;
    return count;
}

inline std::vector<std::string> textsDrawn() {
    std::vector<std::string> texts;
    for (const headless::LogEntry& entry : callsOf(headless::Call::DrawText)) texts.push_back(entry.text);
    return texts;
}

class TitleTest : public ::testing::Test {
protected:
    void SetUp() override { resetToStartUp(); }
    SampleDataDir data_;
};

}  // namespace titletest
