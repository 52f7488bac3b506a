// The player's settings.ini, beside save.ini: read once before the window
// opens, written with the defaults when there is none, handed to the platform
// (volumes, pacing, moved keys and pad buttons, full screen or a window), and
// written again the moment the options screen changes anything.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "records/settings_file.h"
#include "shared/key_prompts.h"

constexpr const char* SettingsFileName = "settings.ini";
constexpr int LongestSettingsFile = 64 * 1024;

// Reads the file at path, or writes the defaults there when it is missing; the result becomes
// the settings in play. Each malformed line, an unreadable file or a failed first write is told
// once on stderr and kept for the title's notice.
Settings loadPlayerSettings(const std::string& path);

// Volumes, pacing, moved keys and buttons, the window's size go to the platform.
void applyPlayerSettings(const Settings& settings);

// The settings in play.
const Settings& playerSettings();
// The defaults in play again, no notices kept: for a test's fresh start.
void resetPlayerSettings();

// Changes the settings in play: applied at once and written to settings.ini, durably. The file
// is read again first, so what the player wrote into it by hand meanwhile is kept. False (and a
// line on stderr and in the notices) when the file cannot be written; the change still holds.
bool changePlayerSettings(const std::function<void(Settings&)>& change);

// The problems found with settings.ini that the player has not seen on screen yet, once each.
std::vector<std::string> takeSettingsNotices();

// What the prompts on screen show, after the settings in play.
const KeyPrompts& playerKeyPrompts();

// setWindowed's argument: the file's choice, else the program's own.
int windowedFor(ScreenChoice choice, int programDefault);

// Where settings.ini lives: the save file's folder.
std::string settingsPath();
