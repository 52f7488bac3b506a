// A fresh working directory and fresh shell globals for each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frontend/title.h"
#include "game/input.h"
#include "game/scene.h"
#include "lib/fresh_game.h"
#include "lib/test_system.h"
#include "platform/headless.h"
#include "records/save_file.h"
#include "runner/runner.h"

// Makes a new empty directory the working directory and removes it afterwards.
class TempWorkDir {
public:
    // The old directory is remembered before the change, because the working directory belongs to
    // the whole process.
    TempWorkDir() : previous_(std::filesystem::current_path()) {
        path_ = testsystem::makeTempFolder("prismdash-test");
        std::filesystem::current_path(path_);
    }
    // Goes back first, so the folder being removed is no longer the working directory. Owner
    // permissions are restored in case a test took them away, and the error_code overloads keep
    // the removal from throwing out of a destructor.
    ~TempWorkDir() {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the same folder a second time.
    TempWorkDir(const TempWorkDir&) = delete;
    TempWorkDir& operator=(const TempWorkDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

// A file that can't be opened gives an empty vector, so callers check the size before indexing.
inline std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class ShellTest : public ::testing::Test {
protected:
    // The title runs under Scene::Title: it starts fresh, before its credits fade.
    void SetUp() override { testgame::resetWholeGame(); }
    void TearDown() override { headless::reset(); }

    // As a member it is built before SetUp and destroyed after TearDown, so both resets run inside
    // the temporary folder.
    TempWorkDir workDir_;
};
