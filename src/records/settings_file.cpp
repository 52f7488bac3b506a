/*
 * Turns the text of settings.ini into a SettingsFile and back, and translates between key or pad
 * names and their codes. parseSettings starts from the defaults and passes each "name = value"
 * line to applySetting, which hands names it does not know on to the online settings and the
 * bindings. A bad value leaves the setting as it was and is reported, while a line with an unknown
 * name is kept for formatSettings to write out again. Names and accepted values must agree between
 * the two directions, or a written file would not read back. No file is opened here and no state
 * is held between calls.
 */
#include "records/settings_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/key_codes.h"
#include "platform/platform.h"
#include "records/online_rules.h"
#include "replay/input_rules.h"

namespace {

// Both name tables share their order with Settings::keys, Settings::padButtons and the values of
// KeyAction, which serve as indexes into them. Reordering one alone would give an action another
// one's key.
constexpr const char* KeySettingNames[KeyActionCount] = {"key_jump", "key_light", "key_down",
                                                         "key_left", "key_right", "key_up"};
constexpr const char* PadSettingNames[KeyActionCount] = {"pad_jump", "pad_light", "pad_down",
                                                         "pad_left", "pad_right", "pad_up"};

// Each entry holds a single bit, and none is 0, because padButtonBit returns 0 for an unknown
// name.
struct NamedBit {
    const char* name;
    int bit;
};

// By position, as the pad reports them; the directions are the stick and the d-pad together.
constexpr NamedBit PadInputs[] = {
    {"Down", 0x1},           {"Left", 0x2},
    {"Right", 0x4},          {"Up", 0x8},
    {"West", 0x10},          {"South", 0x20},
    {"East", 0x40},          {"North", 0x80},
    {"LeftShoulder", 0x100}, {"RightShoulder", 0x200},
    {"LeftStick", 0x1000},   {"RightStick", 0x2000},
    {"LeftTrigger", 0x4000}, {"RightTrigger", 0x8000},
};

// A key missing from the table cannot be given to an action. F11 is left out, the key that the
// settings text names for switching full screen.
struct NamedKey {
    const char* name;
    int code;
};

// Letters and digits are found by rule; these are the other keys a player may name.
constexpr NamedKey OtherKeys[] = {
    {"Up", 0xC8},   {"Down", 0xD0},      {"Left", 0xCB},   {"Right", 0xCD}, {"Space", 0x39},     {"Enter", 0x1C},
    {"Tab", 0x0F},  {"LShift", 0x2A},    {"RShift", 0x36}, {"LCtrl", 0x1D}, {"RCtrl", 0x9D},     {"LAlt", 0x38},
    {"RAlt", 0xB8}, {"Backspace", 0x0E}, {"F1", 0x3B},     {"F2", 0x3C},    {"F3", 0x3D},        {"F4", 0x3E},
    {"F5", 0x3F},   {"F6", 0x40},        {"F7", 0x41},     {"F8", 0x42},    {"F9", 0x43},        {"F10", 0x44},
    {"F12", 0x58},  {"Comma", 0x33},     {"Period", 0x34}, {"Slash", 0x35}, {"Semicolon", 0x27},
};

// Scan codes of the letters in the order A..Z, and of the digits 0..9.
constexpr int LetterCodes[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                 0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
// Indexed by the digit itself, so the code of 0 comes first although it is the highest: 0x0B,
// after 0x0A for 9.
constexpr int DigitCodes[10] = {0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters of b as a has. The
    // casts matter too: tolower is undefined for a negative char, which a byte above 127 can be.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trimmed(std::string_view text) {
    // The carriage return counts as space so that a file saved with Windows line ends reads the
    // same. The result is a view into the caller's text and lives no longer than that.
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

bool parsePercent(std::string_view text, int& value) {
    int parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // The whole text must be the number: "80%" fails because from_chars stops before the sign. The
    // value is written only after all checks, so a refused line leaves the earlier one in place.
    if (error != std::errc() || end != text.data() + text.size() || parsed < 0 || parsed > 100) return false;
    value = parsed;
    return true;
}

// Three answers rather than two: "default" leaves the choice to the program that was started.
bool parseScreenChoice(std::string_view text, ScreenChoice& value) {
    if (sameIgnoringCase(text, "yes")) value = ScreenChoice::FullScreen;
    else if (sameIgnoringCase(text, "no")) value = ScreenChoice::Window;
    else if (sameIgnoringCase(text, "default")) value = ScreenChoice::Default;
    else return false;
    return true;
}

// The reverse of parseScreenChoice; the words must stay the same in both.
const char* screenChoiceName(ScreenChoice choice) {
    switch (choice) {
        case ScreenChoice::FullScreen:
            return "yes";
        case ScreenChoice::Window:
            return "no";
        default:
            return "default";
    }
}

// Only the two words count, in upper or lower case; "true" or "1" is refused and leaves value
// untouched.
bool parseYesNo(std::string_view text, bool& value) {
    if (sameIgnoringCase(text, "yes")) value = true;
    else if (sameIgnoringCase(text, "no")) value = false;
    else return false;
    return true;
}

bool parseWindowScale(std::string_view text, int& value) {
    int parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error != std::errc() || end != text.data() + text.size()) return false;
    // A size that is not in WindowScales is refused, not moved to the nearest one.
    for (const int scale : WindowScales) {
        if (scale == parsed) {
            value = parsed;
            return true;
        }
    }
    return false;
}

bool parsePromptDevice(std::string_view text, PromptDevice& value) {
    if (sameIgnoringCase(text, "auto")) value = PromptDevice::Auto;
    else if (sameIgnoringCase(text, "keyboard")) value = PromptDevice::Keyboard;
    else if (sameIgnoringCase(text, "pad")) value = PromptDevice::Pad;
    else return false;
    return true;
}

// The reverse of parsePromptDevice, with "auto" for whatever is neither keyboard nor pad.
const char* promptDeviceName(PromptDevice device) {
    switch (device) {
        case PromptDevice::Keyboard:
            return "keyboard";
        case PromptDevice::Pad:
            return "pad";
        default:
            return "auto";
    }
}

// Keys and pad inputs named per action; false when the name is none of them.
bool applyBinding(Settings& s, std::string_view name, std::string_view value, bool& bad) {
    // The return value speaks of the name and bad of the value: a known action with an unusable
    // key returns true with bad set, so the line is reported instead of being kept as unknown.
    for (int i = 0; i < KeyActionCount; ++i) {
        if (name == KeySettingNames[i]) {
            const int code = keyCodeFromName(value);
            // Two separate refusals: the name means no key, or the key is one the game keeps for
            // itself, as in "key_jump = M".
            if (code < 0 || keyKeptByTheGame(code)) bad = true;
            else s.keys[i] = std::string(value);
            return true;
        }
        if (name == PadSettingNames[i]) {
            const int bit = padButtonBit(value);
            // The pad input is stored in the table's spelling, so "south" becomes "South"; a key
            // name is stored as the player typed it.
            if (bit == 0) bad = true;
            else s.padButtons[i] = padButtonName(bit);
            return true;
        }
    }
    return false;
}

// An empty address or name is "not set yet", which the options screen shows as such.
bool applyOnlineSetting(Settings& s, std::string_view name, std::string_view value, bool& bad) {
    if (name == "online") bad = !parseYesNo(value, s.online);
    else if (name == "online_server") {
        // The problem functions answer with a text, and an empty text means the value is fine. The
        // empty value is let through before they are asked.
        if (value.empty() || serverAddressProblem(value).empty()) s.onlineServer = std::string(value);
        else bad = true;
    } else if (name == "online_name") {
        if (value.empty() || playerNameProblem(value).empty()) s.onlineName = std::string(value);
        else bad = true;
    } else {
        return false;
    }
    return true;
}

// Applies one known setting; false when the name is unknown, and `bad` when its value is.
bool applySetting(Settings& s, std::string_view name, std::string_view value, bool& bad) {
    // Cleared first because the branches below mostly set it only on failure. This also means a
    // caller must not pass in a line it has already found bad.
    bad = false;
    if (name == "music_volume") bad = !parsePercent(value, s.musicVolume);
    else if (name == "effects_volume") bad = !parsePercent(value, s.effectsVolume);
    else if (name == "full_screen") bad = !parseScreenChoice(value, s.screen);
    else if (name == "window_scale") bad = !parseWindowScale(value, s.windowScale);
    else if (name == "hint_cards") bad = !parseYesNo(value, s.hintCards);
    else if (name == "button_prompts") bad = !parsePromptDevice(value, s.prompts);
    else if (name == "pacing") {
        if (sameIgnoringCase(value, "vsync")) s.pacing = Pacing::Vsync;
        else if (sameIgnoringCase(value, "timer")) s.pacing = Pacing::Timer;
        else bad = true;
    } else if (name == "ghost") {
        // The word is stored as typed, so whoever reads s.ghost must be ready for "Best" as well
        // as "best".
        if (sameIgnoringCase(value, "best") || sameIgnoringCase(value, "target") || sameIgnoringCase(value, "board") ||
            sameIgnoringCase(value, "none"))
            s.ghost = std::string(value);
        else bad = true;
    } else if (name == "retry_key") {
        // The retry key follows the same rules as the action keys but has its own field, outside
        // the keys array.
        const int code = keyCodeFromName(value);
        if (code < 0 || keyKeptByTheGame(code)) bad = true;
        else s.retryKey = std::string(value);
    } else {
        // Each of the two returns false only for a name it does not know, so the second is asked
        // only when the first passes. False from both makes the line an unknown one.
        return applyOnlineSetting(s, name, value, bad) || applyBinding(s, name, value, bad);
    }
    return true;
}

// A garbled file (binary, a wrong file renamed) is told in a few lines, not one per line.
constexpr int ToldBadLines = 5;

void tellBadLine(SettingsFile& file, int lineNumber, std::string_view line, int& badLines) {
    // The count goes on past the limit, because parseSettings needs the total to say how many
    // lines were left untold.
    if (++badLines > ToldBadLines) return;
    file.problems.push_back("settings.ini line " + std::to_string(lineNumber) + ": " + replay::shortQuote(line) +
                            " is not understood and is ignored");
}

}  // namespace

// Letters and digits go through upper case to an index: "j" becomes J, the tenth letter, and so
// LetterCodes[9], 0x24. Other names are looked up in OtherKeys, and -1 means no such key. Keys the
// game keeps may still get a code here, so a caller that binds must ask keyKeptByTheGame as well.
int keyCodeFromName(std::string_view name) {
    if (name.size() == 1) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        if (c >= 'A' && c <= 'Z') return LetterCodes[c - 'A'];
        if (c >= '0' && c <= '9') return DigitCodes[c - '0'];
    }
    for (const NamedKey& key : OtherKeys) {
        if (sameIgnoringCase(name, key.name)) return key.code;
    }
    return -1;
}

// The one place that lists the keys no action may have; both the reading of the file and
// keyNameFromCode ask it.
bool keyKeptByTheGame(int dikCode) {
    return dikCode == DikEscape || dikCode == DikPause || dikCode == DikM || dikCode == DikO;
}

// The reverse of keyCodeFromName, for keys that may be bound. An empty result means the key has no
// name in the tables or is kept by the game.
std::string keyNameFromCode(int dikCode) {
    if (dikCode <= 0 || keyKeptByTheGame(dikCode)) return {};
    for (int i = 0; i < 26; ++i) {
        if (LetterCodes[i] == dikCode) return std::string(1, static_cast<char>('A' + i));
    }
    for (int i = 0; i < 10; ++i) {
        if (DigitCodes[i] == dikCode) return std::string(1, static_cast<char>('0' + i));
    }
    for (const NamedKey& key : OtherKeys) {
        if (key.code == dikCode) return key.name;
    }
    return {};
}

int padButtonBit(std::string_view name) {
    for (const NamedBit& input : PadInputs) {
        if (sameIgnoringCase(name, input.name)) return input.bit;
    }
    return 0;
}

// Matches one bit exactly: 0x20 gives "South", while two inputs together, such as 0x3, give an
// empty name.
std::string padButtonName(int bit) {
    for (const NamedBit& input : PadInputs) {
        if (input.bit == bit) return input.name;
    }
    return {};
}

// Read from a freshly built Settings, so the defaults are written down in one place only. The
// action must be a valid index into the array.
std::string defaultKeyName(KeyAction action) { return Settings{}.keys[static_cast<int>(action)]; }
std::string defaultPadButtonName(KeyAction action) { return Settings{}.padButtons[static_cast<int>(action)]; }

SettingsFile parseSettings(std::string_view text) {
    // Begins with the default settings, so a setting the text does not mention keeps its default.
    // When a name appears twice, the later valid line wins.
    SettingsFile file;
    int lineNumber = 0;
    int badLines = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        // The last line may have no line end. npos + 1 would wrap to 0, nothing would be removed
        // and the loop would never finish, so that case takes the whole rest.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Blank and comment lines are counted too, so the number in a message matches the one an
        // editor shows.
        ++lineNumber;
        const std::string_view line = trimmed(raw);
        // A # opens a comment only at the start of a line. In "music_volume = 50 # loud" it
        // belongs to the value, which is then refused.
        if (line.empty() || line.front() == '#') continue;
        // Only the first equals sign divides the line; later ones are part of the value.
        const std::size_t equals = line.find('=');
        const std::string_view name = equals == std::string_view::npos ? line : trimmed(line.substr(0, equals));
        const std::string_view value =
            equals == std::string_view::npos ? std::string_view{} : trimmed(line.substr(equals + 1));
        bool bad = equals == std::string_view::npos || name.empty();
        // bad is tested first, since applySetting would clear it and a line without an equals sign
        // would lose its report.
        if (!bad && !applySetting(file.settings, name, value, bad)) {
            // An unknown name is no error and brings no message; the line is carried along
            // trimmed, in the order found.
            file.unknownLines.emplace_back(trimmed(raw));
            continue;
        }
        if (bad) tellBadLine(file, lineNumber, line, badLines);
    }
    if (badLines > ToldBadLines) {
        // With 8 bad lines, five have been told one by one and this adds "3 more lines".
        const int untold = badLines - ToldBadLines;
        file.problems.push_back("settings.ini: " + std::to_string(untold) + " more line" + (untold == 1 ? "" : "s") +
                                " not understood and ignored");
    }
    return file;
}

// Writes the complete file anew, with its own explanations. The player's comments are not among
// the lines parseSettings keeps, so they do not come back. The explanations list the accepted
// names and values by hand and must follow any change to the tables and parsers above.
std::string formatSettings(const SettingsFile& file) {
    const Settings& s = file.settings;
    std::string out =
        "# prismdash settings: one \"name = value\" a line; a line starting with # is a comment.\n"
        "# Flags on the command line win over this file. Lines the game does not know are kept.\n"
        "\n"
        "# Volumes in percent, 0 to 100.\n";
    // The names here must match those applySetting compares, to the letter: a line written under
    // another name would be read back as unknown and the setting would fall to its default.
    out += "music_volume = " + std::to_string(s.musicVolume) + "\n";
    out += "effects_volume = " + std::to_string(s.effectsVolume) + "\n";
    out +=
        "\n# Full screen: yes, no, or default (prismdash fills the screen, prismdash-windowed opens a window).\n"
        "# F11 or Alt+Enter switch while playing.\n";
    out += std::string("full_screen = ") + screenChoiceName(s.screen) + "\n";
    out += "\n# Pacing: vsync (follow the display) or timer (60 frames a second by the clock).\n";
    out += std::string("pacing = ") + (s.pacing == Pacing::Vsync ? "vsync" : "timer") + "\n";
    out +=
        "\n# Keyboard keys: a letter, a digit, Up, Down, Left, Right, Space, Enter, Tab, LShift, RShift,\n"
        "# LCtrl, RCtrl, LAlt, RAlt, Backspace, F1 to F10, F12, Comma, Period, Slash or Semicolon.\n"
        "# Escape quits, P pauses, M mutes and O opens the options, so none of them can be given to an action.\n";
    // One line per action in table order, which is also the order of the array.
    for (int i = 0; i < KeyActionCount; ++i) out += std::string(KeySettingNames[i]) + " = " + s.keys[i] + "\n";
    out +=
        "\n# Pad inputs by position: South, East, West, North, LeftShoulder, RightShoulder, LeftTrigger,\n"
        "# RightTrigger, LeftStick, RightStick (the sticks pressed in), or Down, Left, Right, Up (stick and d-pad).\n"
        "# Start pauses and Back opens the options.\n";
    for (int i = 0; i < KeyActionCount; ++i) out += std::string(PadSettingNames[i]) + " = " + s.padButtons[i] + "\n";
    out += "\n# The window's size in percent of 1280 x 720: 50, 75, 100, 125, 150 or 200.\n";
    out += "window_scale = " + std::to_string(s.windowScale) + "\n";
    out += "\n# Hint cards before an obstacle: yes or no.\n";
    out += std::string("hint_cards = ") + (s.hintCards ? "yes" : "no") + "\n";
    out += "\n# Prompts show the keys or the pad's buttons: auto (the device used last), keyboard or pad.\n";
    out += std::string("button_prompts = ") + promptDeviceName(s.prompts) + "\n";
    out += "\n# Retry: starts the same run again from its end or the pause card (a pad's Back does too).\n";
    out += "retry_key = " + s.retryKey + "\n";
    out +=
        "\n# The ghost TIME ATTACK races: best (your best run of the stage), target (the run shipped\n"
        "# with the game), board (the first place on the board server below, when online) or none.\n"
        "# prismdash --ghost FILE races a replay file instead, --ghost URL a board's first place.\n";
    out += "ghost = " + s.ghost + "\n";
    out +=
        "\n# Online: yes sends each finished TIME ATTACK run and each MUGEN run to the board server,\n"
        "# which plays it itself before it takes its place; no (the default) sends nothing.\n"
        "# online_server is its address (http://host:port); online_name has 3 to 16 printable characters.\n";
    out += std::string("online = ") + (s.online ? "yes" : "no") + "\n";
    // An address or name not yet set leaves nothing after the equals sign, which
    // applyOnlineSetting accepts as empty, so it reads back without a complaint.
    out += "online_server = " + s.onlineServer + "\n";
    out += "online_name = " + s.onlineName + "\n";
    if (!file.unknownLines.empty()) {
        // The heading starts with #, so the next reading skips it and it does not pile up with
        // each save.
        out += "\n# Kept as found:\n";
        for (const std::string& line : file.unknownLines) out += line + "\n";
    }
    return out;
}
