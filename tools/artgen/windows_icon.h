// The program's icon for Windows: the window icon drawn afresh at every size Explorer, the
// taskbar and the title bar ask for, each stored as a PNG in one .ico file.
#pragma once

#include <cstdint>
#include <vector>

// The whole .ico file, or nothing when a size cannot be drawn.
std::vector<std::uint8_t> windowsIconFile();
bool writeWindowsIcon(const char* path);
