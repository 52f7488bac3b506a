/*
 * Keeps the player's settings in one shared state and carries them between the settings file, the
 * platform and the prompts on screen. loadPlayerSettings comes first: it fixes the path that later
 * changes are written to, but only reads; applyPlayerSettings hands volumes, pacing, keys and
 * scale to the platform. changePlayerSettings does the whole round: read, change, apply, write.
 * Problems never stop the game; they gather as notices until takeSettingsNotices collects them.
 */
#include "records/player_settings.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/file_store.h"
#include "platform/key_codes.h"
#include "platform/platform.h"
#include "records/save_file.h"

namespace {

// The game's own key and pad bit for each action, in KeyAction order.
constexpr int ActionKeys[KeyActionCount] = {DikX, DikZ, DikDown, DikLeft, DikRight, DikUp};
// Same order as ActionKeys; also the prompt shown when a chosen button's name is not recognised.
constexpr int ActionPadBits[KeyActionCount] = {PadConfirm, PadWestFace, PadDown, PadLeft, PadRight, PadUp};

struct InPlay {
    Settings settings;
    std::string path = SettingsFileName;
    std::vector<std::string> notices;
    KeyPrompts prompts;
    // The scale last passed to setWindowScale. It starts at 100, so a setting of 100 makes no call
    // at first.
    int appliedScale = 100;
};

InPlay inPlay;

void tell(const std::string& problem) {
    std::fprintf(stderr, "prismdash: %s\n", problem.c_str());
    inPlay.notices.push_back(problem);
}

// Empty when written, else why not.
std::string writeSettingsFile(const std::string& path, const SettingsFile& file) {
    const std::string text = formatSettings(file);
    std::string reason;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (replaceFileDurably(path.c_str(), (path + ".tmp").c_str(), bytes, text.size(), reason)) return {};
    // An empty string means success here, so a failure without a reason needs words of its own.
    return reason.empty() ? "not written" : reason;
}

void noteKeyPrompts(const Settings& settings) {
    KeyPrompts& prompts = inPlay.prompts;
    for (int action = 0; action < KeyActionCount; ++action) {
        // The spelling from the file goes in first and stays if the name is not recognised.
        // snprintf cuts a name too long for its buffer.
        std::snprintf(prompts.keyNames[action], sizeof prompts.keyNames[action], "%s", settings.keys[action].c_str());
        // Key names are shown as the game spells them, whatever case the file used.
        const std::string shown = keyNameFromCode(keyCodeFromName(settings.keys[action]));
        if (!shown.empty())
            std::snprintf(prompts.keyNames[action], sizeof prompts.keyNames[action], "%s", shown.c_str());
        const int bit = padButtonBit(settings.padButtons[action]);
        prompts.padBits[action] = bit != 0 ? bit : ActionPadBits[action];
    }
    const std::string retryShown = keyNameFromCode(keyCodeFromName(settings.retryKey));
    std::snprintf(prompts.retryKeyName, sizeof prompts.retryKeyName, "%s",
                  retryShown.empty() ? settings.retryKey.c_str() : retryShown.c_str());
    prompts.hintCards = settings.hintCards;
    prompts.source = settings.prompts == PromptDevice::Keyboard ? PromptSource::Keyboard
                     : settings.prompts == PromptDevice::Pad    ? PromptSource::Pad
                                                                : PromptSource::FollowLastDevice;
}

}  // namespace

Settings loadPlayerSettings(const std::string& path) {
    inPlay.path = path;
    inPlay.settings = Settings{};
    // Bytes past LongestSettingsFile are not read.
    std::vector<std::uint8_t> bytes(LongestSettingsFile);
    const FileReadResult read = readFileStart(path.c_str(), bytes.data(), bytes.size());
    // A first start writes a file of default settings; failing to do so costs only a notice.
    if (read.status == FileReadStatus::Missing) {
        const std::string failed = writeSettingsFile(path, SettingsFile{});
        if (!failed.empty()) tell("cannot write " + path + " (" + failed + "); the game plays with its usual settings");
    } else if (read.status == FileReadStatus::Unreadable || read.status == FileReadStatus::Link) {
        tell("cannot read " + path + " (" + read.reason + "); the game plays with its usual settings");
    } else {
        const SettingsFile file =
            parseSettings(std::string_view(reinterpret_cast<const char*>(bytes.data()), read.size));
        // Problems in the file are told, yet the settings parsed from it are still used.
        for (const std::string& problem : file.problems) tell(problem);
        inPlay.settings = file.settings;
    }
    noteKeyPrompts(inPlay.settings);
    return inPlay.settings;
}

void applyPlayerSettings(const Settings& settings) {
    setVolumes(settings.musicVolume, settings.effectsVolume);
    setPacing(settings.pacing == Pacing::Vsync);
    // Mappings from earlier settings must go first: an unrecognised key name is skipped below and
    // would otherwise keep its previous key.
    resetKeyMapping();
    for (int action = 0; action < KeyActionCount; ++action) {
        const int chosen = keyCodeFromName(settings.keys[action]);
        if (chosen >= 0) mapKey(ActionKeys[action], chosen);
        const int button = padButtonBit(settings.padButtons[action]);
        if (button != 0) mapPadButton(ActionPadBits[action], button);
    }
    // The window is resized only when the scale really changes, so changing a volume does not
    // touch it.
    if (settings.windowScale != inPlay.appliedScale) {
        setWindowScale(settings.windowScale);
        inPlay.appliedScale = settings.windowScale;
    }
    noteKeyPrompts(settings);
}

// Refers to the shared state, so its contents change with the next load, change or reset.
const Settings& playerSettings() { return inPlay.settings; }

// Also forgets the path, pending notices and applied scale; the platform is not told.
void resetPlayerSettings() { inPlay = InPlay{}; }

const KeyPrompts& playerKeyPrompts() { return inPlay.prompts; }

// The file is read again before the change, so edits made to it since loading are kept and come
// into play too. The callback may therefore see values other than playerSettings() gave. If the
// file cannot be read, the settings in play are the base.
bool changePlayerSettings(const std::function<void(Settings&)>& change) {
    SettingsFile file;
    file.settings = inPlay.settings;
    std::vector<std::uint8_t> bytes(LongestSettingsFile);
    const FileReadResult read = readFileStart(inPlay.path.c_str(), bytes.data(), bytes.size());
    if (read.status == FileReadStatus::Read) {
        file = parseSettings(std::string_view(reinterpret_cast<const char*>(bytes.data()), read.size));
        // Old faults in the file are not told again at each change.
        file.problems.clear();
    }
    change(file.settings);
    inPlay.settings = file.settings;
    applyPlayerSettings(inPlay.settings);
    // Default leaves the window in the mode it has.
    if (inPlay.settings.screen != ScreenChoice::Default)
        setFullScreen(inPlay.settings.screen == ScreenChoice::FullScreen);
    // Written last, when the change is already in play, so a failed write loses it only for the
    // next start.
    const std::string failed = writeSettingsFile(inPlay.path, file);
    if (failed.empty()) return true;
    tell("cannot write " + inPlay.path + " (" + failed + "); the change holds until the game ends");
    return false;
}

std::vector<std::string> takeSettingsNotices() {
    std::vector<std::string> notices;
    // The swap empties the shared list, so each notice is handed out once.
    notices.swap(inPlay.notices);
    return notices;
}

// 1 asks for a window and 0 for the full screen; without a choice the program's own default passes
// through.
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
    // Without a session folder the bare name is used, relative to the current folder.
    return saveSession.folder.empty() ? SettingsFileName : saveSession.folder + "/" + SettingsFileName;
}
