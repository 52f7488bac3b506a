// The player's settings.ini, beside save.ini: read once before the window
// opens, written with the defaults when there is none, and handed to the
// platform (volumes, pacing, moved keys, full screen or a window).
#pragma once

#include <string>

#include "app/settings_file.h"

constexpr const char* SettingsFileName = "settings.ini";
constexpr int LongestSettingsFile = 64 * 1024;

// Reads the file at path, or writes the defaults there when it is missing.
// Each malformed line, an unreadable file or a failed first write is told once on stderr.
Settings loadPlayerSettings(const std::string& path);

// Volumes, pacing and moved keys go to the platform.
void applyPlayerSettings(const Settings& settings);

// setWindowed's argument: the file's choice, else the program's own.
int windowedFor(ScreenChoice choice, int programDefault);

// Where settings.ini lives: the save file's folder.
std::string settingsPath();
