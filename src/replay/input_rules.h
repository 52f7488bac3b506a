// The keys held in a stretch of frames, as one line of text:
//   FIRST[-LAST] KEY[,KEY...]    frames counted from 1, ranges inclusive
// Input scripts for the headless player are made of these lines, and so is the
// body of a replay. Rules may overlap; a frame holds the union of its rules.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace replay {

constexpr int MaxFrame = 100000000;  // about 19 days of play
constexpr int PadButtonCount = 24;

// What one frame holds down: keyboard keys by DirectInput code, the pad side's
// bits (buttons pad1..pad24) and the mouse button.
struct HeldKeys {
    std::uint8_t keys[256] = {};
    std::uint32_t padBits = 0;
    bool mouse = false;
};

struct InputRule {
    int first = 0;
    int last = 0;
    std::vector<int> keys;  // DirectInput codes
    std::uint32_t padBits = 0;
    bool mouse = false;
};

// The keys that have names, by index 0..NamedKeyCount-1.
constexpr int NamedKeyCount = 14;
int namedKeyCode(int index);

// The keys to write down for a frame in which the game saw this keyboard, this
// pad mask (keyboard and pad together) and this answer to "any input down?";
// played back they give the game the same three readings.
HeldKeys heldKeysFor(const std::uint8_t keyboard[256], std::uint32_t padMask, bool anyInput);

// The DirectInput code of a key name ("x", "esc", ...), or -1.
int keyCodeForName(const std::string& name);
// The name of a key that has one, or nullptr.
const char* keyNameForCode(int code);
// The pad bit of "pad1".."pad24", or 0.
std::uint32_t padBitForName(const std::string& name);

// On a problem, it is described in problem and false is returned.
bool parseInputRule(const std::string& line, InputRule& rule, std::string& problem);
std::string formatInputRule(const InputRule& rule);

// Text from a file goes back to the terminal as at most 80 characters between
// quotes, 'text'... when there was more; a byte that is not printable ASCII (an
// escape, a control character, a byte of another encoding) shows as \xNN and a
// backslash as \\, so a line never moves the cursor or changes colours.
std::string shortQuote(std::string_view text);

// A path goes back whole and as the player typed it, between quotes: only a byte
// that is not printable ASCII shows as \xNN, so C:\games\run.replay keeps its
// single backslashes.
std::string quotedPath(std::string_view path);

// "  text  " -> "text"; spaces, tabs and carriage returns count.
std::string trimmed(const std::string& text);

// Turns rules into the keys of each frame; frames must be asked for in increasing order.
class RuleCursor {
public:
    explicit RuleCursor(const std::vector<InputRule>& rules);
    HeldKeys keysFor(int frame);

private:
    std::vector<const InputRule*> sorted_;
    std::size_t next_ = 0;
    std::vector<const InputRule*> active_;
};

}  // namespace replay
