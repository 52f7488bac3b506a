/*
 * Turns the settings text into a Settings value and hands that value to the platform, the retry
 * key and the ghost choice. Loading gives the caller no failure to handle: whatever goes wrong is
 * told on stderr and usable settings come back. The two halves share no state here, so the loaded
 * value must be passed on to applyPlayerSettings.
 */
#include "app/player_settings.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/ghost_race.h"
#include "app/retry.h"
#include "app/save_file.h"
#include "platform/file_store.h"
#include "platform/platform.h"

namespace {

// The game's own key for each action, in KeyAction order.
constexpr int ActionKeys[KeyActionCount] = {0x2D, 0x2C, 0xD0, 0xCB, 0xCD, 0xC8};

void tellProblems(const std::vector<std::string>& problems) {
    for (const std::string& problem : problems) std::fprintf(stderr, "prismdash: %s\n", problem.c_str());
}

void writeDefaults(const std::string& path) {
    const std::string text = formatSettings(SettingsFile{});
    std::string reason;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    // The text goes through a ".tmp" file beside the target, so the folder itself must be
    // writable. A failure is only told, since the caller plays with the defaults either way.
    if (!replaceFileDurably(path.c_str(), (path + ".tmp").c_str(), bytes, text.size(), reason)) {
        std::fprintf(stderr, "prismdash: cannot write %s (%s); the game plays with its usual settings\n", path.c_str(),
                     reason.c_str());
    }
}

}  // namespace

Settings loadPlayerSettings(const std::string& path) {
    std::vector<std::uint8_t> bytes(LongestSettingsFile);
    const FileReadResult read = readFileStart(path.c_str(), bytes.data(), bytes.size());
    if (read.status == FileReadStatus::Missing) {
        writeDefaults(path);
        return Settings{};
    }
    // Unlike a missing file, these two are left as they are, with no defaults written over them.
    if (read.status == FileReadStatus::Unreadable || read.status == FileReadStatus::Link) {
        std::fprintf(stderr, "prismdash: cannot read %s (%s); the game plays with its usual settings\n", path.c_str(),
                     read.reason.c_str());
        return Settings{};
    }
    const SettingsFile file = parseSettings(std::string_view(reinterpret_cast<const char*>(bytes.data()), read.size));
    tellProblems(file.problems);
    return file.settings;
}

void applyPlayerSettings(const Settings& settings) {
    setVolumes(settings.musicVolume, settings.effectsVolume);
    setPacing(settings.pacing == Pacing::Vsync);
    for (int action = 0; action < KeyActionCount; ++action) {
        const int chosen = keyCodeFromName(settings.keys[action]);
        // A negative code means the name gave no key, and the action then gets no mapping here.
        if (chosen >= 0) mapKey(ActionKeys[action], chosen);
    }
    const int retry = keyCodeFromName(settings.retryKey);
    if (retry >= 0) setRetryKey(retry, settings.retryKey.c_str());
    chooseGhostFromSettings(settings.ghost);
}

int windowedFor(ScreenChoice choice, int programDefault) {
    switch (choice) {
        case ScreenChoice::FullScreen:
            return 0;
        case ScreenChoice::Window:
            return 1;
        default:
            return programDefault;
    }
}

std::string settingsPath() {
    // An empty folder gives the bare name, relative to the working directory; "data" gives
    // "data/settings.ini".
    return saveSession.folder.empty() ? SettingsFileName : saveSession.folder + "/" + SettingsFileName;
}
