// What the tests need from the operating system beyond the C++ library: fresh
// temporary folders, environment variables and running a program through the
// system's shell. One implementation per system, chosen when the tests link.
#pragma once

#include <filesystem>
#include <string>

namespace testsystem {

// A new, empty folder under the system's temporary folder, named stem-XXXXXX.
std::filesystem::path makeTempFolder(const std::string& stem);

void setEnvironment(const char* name, const char* value);

// Makes `link` show the folder `target`: a symbolic link where the system makes
// them, else a copy of it.
void linkFolder(const std::filesystem::path& target, const std::filesystem::path& link);

// Whether files carry owner/group/other permission bits and /dev holds the
// system's devices (not on Windows).
bool posixFileSystem();

// This process's number, to name files no other test process writes.
int processId();

// A word of a command line, quoted so the system's shell passes it on unchanged.
std::string quoted(const std::string& word);

// Runs a command line through the system's shell; the program's exit code, or
// -1 when it did not end by itself.
int runCommand(const std::string& commandLine);

}  // namespace testsystem
