/*
 * Implements the test helpers with POSIX calls; words passed through quoted can be joined into a
 * line for runCommand.
 */
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "lib/test_system.h"

namespace testsystem {

std::filesystem::path makeTempFolder(const std::string& stem) {
    std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
    // mkdtemp overwrites the X's in place, so pattern then holds the created folder's name; on
    // failure the path is empty.
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

void setEnvironment(const char* name, const char* value) { setenv(name, value, 1); }

void linkFolder(const std::filesystem::path& target, const std::filesystem::path& link) {
    std::filesystem::create_directory_symlink(target, link);
}

bool posixFileSystem() { return true; }

int processId() { return static_cast<int>(getpid()); }

std::string quoted(const std::string& word) {
    std::string out = "'";
    // Single quotes allow no escapes inside them, so a quote closes, escapes and reopens: it's
    // becomes 'it'\''s'.
    for (const char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

int runCommand(const std::string& commandLine) {
    const int status = std::system(commandLine.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testsystem
