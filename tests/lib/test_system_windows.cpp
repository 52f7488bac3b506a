#include <windows.h>

#include <cstdlib>
#include <random>

#include "lib/test_system.h"

namespace testsystem {

std::filesystem::path makeTempFolder(const std::string& stem) {
    static const char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::mt19937 pick(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = stem + "-";
        for (int i = 0; i < 6; ++i) name += Letters[pick() % (sizeof Letters - 1)];
        const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
        std::error_code error;
        if (std::filesystem::create_directory(path, error)) return path;
    }
    return {};
}

// Both the C library's copy and the process's own, which SDL reads.
void setEnvironment(const char* name, const char* value) {
    _putenv_s(name, value);
    SetEnvironmentVariableA(name, value);
}

// Wine makes no symbolic links, and Windows only for administrators or in
// developer mode: the folder is copied there.
void linkFolder(const std::filesystem::path& target, const std::filesystem::path& link) {
    std::error_code error;
    std::filesystem::create_directory_symlink(target, link, error);
    if (error) std::filesystem::copy(target, link, std::filesystem::copy_options::recursive);
}

bool posixFileSystem() { return false; }

int processId() { return static_cast<int>(GetCurrentProcessId()); }

// cmd.exe takes everything between double quotes as it stands and a program's
// path needs backslashes; a program reads backslashes before a quote as escapes,
// so those at the end are doubled.
std::string quoted(const std::string& word) {
    std::string out = "\"";
    for (const char c : word) out += c == '/' ? '\\' : c;
    std::size_t trailing = 0;
    while (trailing < out.size() - 1 && out[out.size() - 1 - trailing] == '\\') ++trailing;
    return out + std::string(trailing, '\\') + "\"";
}

// cmd.exe /c drops the first and the last quote of a line that starts with
// one, so the whole line goes in one more pair.
int runCommand(const std::string& commandLine) { return std::system(("\"" + commandLine + "\"").c_str()); }

}  // namespace testsystem
