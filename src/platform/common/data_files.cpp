/*
 * Maps the game's "data/..." names into a replaceable folder and words the stderr lines for files
 * that will not load. dataFilePath reads the folder setDataFolder stored last, so paths built
 * earlier keep the old one.
 */
#include "platform/common/data_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"

namespace {

constexpr const char* DataPrefix = "data/";
constexpr std::size_t DataPrefixLength = 5;

std::string dataFolder = "data";

}  // namespace

int setDataFolder(const char* folder) {
    if (folder == nullptr || folder[0] == '\0') return -1;
    dataFolder = folder;
    return 0;
}

std::string dataFilePath(const char* path) {
    // With the folder set to /opt/d, "data/se/a.wav" becomes "/opt/d/se/a.wav"; a path without the
    // prefix comes back unchanged.
    if (std::strncmp(path, DataPrefix, DataPrefixLength) != 0) return path;
    return dataFolder + "/" + (path + DataPrefixLength);
}

void sayCannotLoad(const char* kind, const char* path, const char* why) {
    std::fprintf(stderr, "prismdash: cannot load %s %s: %s\n", kind, path, why);
}

void sayCannotLoadSound(const char* path) {
    const std::string unopenable = whyUnopenable(path);
    sayCannotLoad("sound", path, unopenable.empty() ? "not a WAV or MP3 file that can be played" : unopenable.c_str());
}

std::string whyUnopenable(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return std::strerror(errno);
    std::fclose(file);
    return {};
}
