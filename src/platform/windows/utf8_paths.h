// Windows keeps file names in UTF-16; the game speaks UTF-8 everywhere, so a
// player whose name has letters beyond ASCII keeps their records.
#pragma once

#include <string>

std::wstring widePath(const std::string& utf8);
std::string utf8Path(const std::wstring& wide);
// Windows' own message for an error code, in UTF-8 and on one line.
std::string windowsErrorText(unsigned long error);
