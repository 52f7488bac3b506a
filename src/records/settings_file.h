// settings.ini: the player's comfort settings beside save.ini, as a small commented text file of
// "name = value" lines. Reading keeps every line it does not know, so a file written by a newer
// game, or with the player's own notes, survives being written back.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

enum class Pacing { Vsync, Timer };

// Full screen or a window; Default leaves it to the program (prismdash fills the
// screen, prismdash-windowed opens a window).
enum class ScreenChoice { Default, FullScreen, Window };

// The keyboard actions a player may move to other keys, in the order the file lists them.
enum class KeyAction { Jump, Light, Down, Left, Right, Up };
constexpr int KeyActionCount = 6;

// Whose buttons the on-screen prompts show: the device used last, or always one of them.
enum class PromptDevice { Auto, Keyboard, Pad };

// Window sizes offered, in percent of 1280 x 720.
constexpr int WindowScales[] = {50, 75, 100, 125, 150, 200};

struct Settings {
    int musicVolume = 100;    // percent
    int effectsVolume = 100;  // percent
    ScreenChoice screen = ScreenChoice::Default;
    Pacing pacing = Pacing::Vsync;
    // Key names as the file spells them; the defaults are the game's own keys.
    std::array<std::string, KeyActionCount> keys{"X", "Z", "Down", "Left", "Right", "Up"};
    std::string retryKey = "R";  // starts a run again from its end or its pause card
    std::string ghost = "best";  // best, target, board or none: the ghost TIME ATTACK races
    // Pad inputs by position, as padButtonBit names them.
    std::array<std::string, KeyActionCount> padButtons{"South", "West", "Down", "Left", "Right", "Up"};
    int windowScale = 100;  // one of WindowScales
    bool hintCards = true;  // the cards that slide in before an obstacle
    PromptDevice prompts = PromptDevice::Auto;
    // Runs sent to a board server: off until the player turns it on with an address and a name.
    bool online = false;
    std::string onlineServer;
    std::string onlineName;
};

// The defaults of one action, for "reset to defaults".
std::string defaultKeyName(KeyAction action);
std::string defaultPadButtonName(KeyAction action);

struct SettingsFile {
    Settings settings;
    std::vector<std::string> unknownLines;  // kept verbatim, written back at the end
    std::vector<std::string> problems;      // a message per malformed line, the first few, then how many more
};

SettingsFile parseSettings(std::string_view text);
// The whole file: a commented line per setting, then the kept unknown lines.
std::string formatSettings(const SettingsFile& file);

// The DirectInput scan code of a key name ("X", "Down", "Space", "F5"), or -1 if there is none.
// P and M are the pause and mute keys and cannot be given to an action.
int keyCodeFromName(std::string_view name);
// The name settings.ini gives the key with this scan code, or "" for a key an action cannot take.
std::string keyNameFromCode(int dikCode);
// True for the keys the game keeps for itself: Escape, P (pause), M (mute), O (options).
bool keyKeptByTheGame(int dikCode);

// The pad bit of a pad input's name ("South", "LeftShoulder", "Down"), or 0 if there is none;
// Start, Back and Guide belong to the menus and have no name here.
int padButtonBit(std::string_view name);
std::string padButtonName(int bit);  // "" for a bit without a name
