/*
 * Turns lines such as "5-9 x,pad1" into rules of held keys and back, and works out which keys a
 * frame holds. One table of key names serves parsing, formatting and the reading of a live
 * keyboard, so they agree on each key's code. RuleCursor merges the rules that cover a frame into
 * one HeldKeys; heldKeysFor reaches the same structure from the game's own readings.
 */
#include "replay/input_rules.h"

#include <algorithm>
#include <charconv>

namespace replay {

namespace {

struct KeyName {
    const char* name;
    int code;
    std::uint32_t padBit;  // the bit the game's default key map gives it
};

// The position in this table is the index namedKeyCode takes, and ReplayBuilder tracks keys by it.
// Bits below 0x10 are the four directions; the others share the numbering of the pad buttons, so
// "z" has the bit of "pad1".
constexpr KeyName KeyNames[] = {
    {"left", 0xCB, 0x2}, {"right", 0xCD, 0x4}, {"up", 0xC8, 0x8},       {"down", 0xD0, 0x1},   {"z", 0x2C, 0x10},
    {"x", 0x2D, 0x20},   {"c", 0x2E, 0x40},    {"a", 0x1E, 0x80},       {"s", 0x1F, 0x100},    {"d", 0x20, 0x200},
    {"q", 0x10, 0x400},  {"w", 0x11, 0x800},   {"space", 0x39, 0x2000}, {"esc", 0x01, 0x1000},
};

static_assert(sizeof(KeyNames) / sizeof(KeyNames[0]) == NamedKeyCount);

constexpr const char* MouseName = "mouse";

bool parseFrameNumber(const std::string& text, int& frame) {
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, frame);
    return ec == std::errc() && at == end && frame >= 1 && frame <= MaxFrame;
}

bool addKey(const std::string& name, InputRule& rule) {
    if (name == MouseName) {
        rule.mouse = true;
        return true;
    }
    const int code = keyCodeForName(name);
    const std::uint32_t padBit = padBitForName(name);
    if (code < 0 && padBit == 0) return false;
    if (code >= 0 && std::find(rule.keys.begin(), rule.keys.end(), code) == rule.keys.end()) rule.keys.push_back(code);
    rule.padBits |= padBit;
    return true;
}

std::string shownByte(unsigned char c) {
    constexpr const char* HexDigits = "0123456789abcdef";
    if (c >= 0x20 && c < 0x7F) return std::string(1, static_cast<char>(c));
    return {'\\', 'x', HexDigits[c >> 4], HexDigits[c & 0xF]};
}

}  // namespace

// At most 80 characters inside the quotes, escapes counted as shown: a line
// of control bytes says as little as a line of letters.
std::string shortQuote(std::string_view text) {
    constexpr std::size_t Longest = 80;
    std::string inside;
    std::size_t taken = 0;
    for (; taken < text.size(); ++taken) {
        const auto c = static_cast<unsigned char>(text[taken]);
        const std::string shown = c == '\\' ? "\\\\" : shownByte(c);
        // An escape is taken whole or not at all: after 79 shown characters a control byte, four
        // more as \x1b, ends the quote instead of being cut in the middle.
        if (inside.size() + shown.size() > Longest) break;
        inside += shown;
    }
    return "'" + inside + "'" + (taken < text.size() ? "..." : "");
}

std::string quotedPath(std::string_view path) {
    std::string inside;
    for (const char c : path) inside += shownByte(static_cast<unsigned char>(c));
    return "'" + inside + "'";
}

std::string trimmed(const std::string& text) {
    const std::size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return {};
    const std::size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

int namedKeyCode(int index) { return KeyNames[index].code; }

// With left held and a padMask of 0x12, the key explains 0x2, and the remaining 0x10 is kept as
// pad1.
HeldKeys heldKeysFor(const std::uint8_t keyboard[256], std::uint32_t padMask, bool anyInput) {
    HeldKeys held;
    std::uint32_t fromKeys = 0;
    for (const KeyName& key : KeyNames) {
        if (keyboard[key.code] == 0) continue;
        held.keys[key.code] = 1;
        fromKeys |= key.padBit;
    }
    // Bits no named key explains come from a pad, or from keys without names.
    const std::uint32_t rest = padMask & ~fromKeys;
    // Directions have no padN name, so one that no held key explains is written as its arrow key:
    // a left-over 0x8 marks "up" as held.
    for (const KeyName& key : KeyNames) {
        if (key.padBit < 0x10 && (rest & key.padBit) != 0) held.keys[key.code] = 1;
    }
    held.padBits = rest & ~0xFu;
    const bool seen = fromKeys != 0 || rest != 0;
    // Input that neither a named key nor a pad bit accounts for is put down to the mouse;
    // otherwise the frame would play back as one without any input.
    held.mouse = anyInput && !seen;
    return held;
}

int keyCodeForName(const std::string& name) {
    for (const KeyName& key : KeyNames) {
        if (name == key.name) return key.code;
    }
    return -1;
}

const char* keyNameForCode(int code) {
    for (const KeyName& key : KeyNames) {
        if (code == key.code) return key.name;
    }
    return nullptr;
}

std::uint32_t padBitForName(const std::string& name) {
    if (name.size() < 4 || name.compare(0, 3, "pad") != 0) return 0;
    int button = 0;
    const char* end = name.data() + name.size();
    const auto [at, ec] = std::from_chars(name.data() + 3, end, button);
    // "pad1" gives 0x10 and "pad24" gives 0x8000000. A leading zero is refused, so "pad01" is no
    // second spelling of "pad1".
    if (ec != std::errc() || at != end || button < 1 || button > PadButtonCount || name[3] == '0') return 0;
    return 0x10u << (button - 1);
}

// Expects a line without blanks in front, since the first blank ends the frame range. The rule is
// filled in while the parts are read, so after a failure it may hold half of the line.
bool parseInputRule(const std::string& line, InputRule& rule, std::string& problem) {
    const std::size_t space = line.find_first_of(" \t");
    if (space == std::string::npos) {
        problem = "expected FIRST[-LAST] KEY[,KEY...]";
        return false;
    }
    const std::string frames = line.substr(0, space);
    const std::size_t dash = frames.find('-');
    const std::string firstText = frames.substr(0, dash);
    const std::string lastText = dash == std::string::npos ? firstText : frames.substr(dash + 1);
    if (!parseFrameNumber(firstText, rule.first) || !parseFrameNumber(lastText, rule.last) || rule.last < rule.first) {
        problem = "bad frame range " + shortQuote(frames);
        return false;
    }
    rule.keys.clear();
    rule.padBits = 0;
    rule.mouse = false;
    const std::string keys = trimmed(line.substr(space));
    std::size_t from = 0;
    // The bound includes the size itself, so that a comma at the end, as in "x,", yields one more,
    // empty name, which addKey refuses.
    while (from <= keys.size()) {
        const std::size_t comma = std::min(keys.find(',', from), keys.size());
        const std::string name = trimmed(keys.substr(from, comma - from));
        if (!addKey(name, rule)) {
            problem = "unknown key " + shortQuote(name);
            return false;
        }
        from = comma + 1;
    }
    return true;
}

std::string formatInputRule(const InputRule& rule) {
    std::string text = std::to_string(rule.first);
    // Appended piece by piece: GCC 12 at -O3 takes "-" + std::string for an overlapping copy.
    if (rule.last != rule.first) {
        text += '-';
        text += std::to_string(rule.last);
    }
    char separator = ' ';
    auto add = [&](const std::string& name) {
        text += separator;
        text += name;
        separator = ',';
    };
    for (int code : rule.keys) {
        const char* name = keyNameForCode(code);
        if (name != nullptr) add(name);
    }
    for (int button = 1; button <= PadButtonCount; ++button) {
        if ((rule.padBits & (0x10u << (button - 1))) != 0) add("pad" + std::to_string(button));
    }
    if (rule.mouse) add(MouseName);
    return text;
}

// Keeps pointers into rules, so the vector must outlive the cursor and stay unchanged meanwhile.
RuleCursor::RuleCursor(const std::vector<InputRule>& rules) {
    for (const InputRule& rule : rules) sorted_.push_back(&rule);
    std::stable_sort(sorted_.begin(), sorted_.end(),
                     [](const InputRule* a, const InputRule* b) { return a->first < b->first; });
}

// A rule enters active_ once, when its first frame is reached, and leaves it for good after its
// last; going back to an earlier frame would miss it. With "1-5 x" and "3-4 z", frame 3 holds both
// keys and frame 5 only x.
HeldKeys RuleCursor::keysFor(int frame) {
    while (next_ < sorted_.size() && sorted_[next_]->first <= frame) active_.push_back(sorted_[next_++]);
    std::erase_if(active_, [frame](const InputRule* rule) { return rule->last < frame; });
    HeldKeys held;
    for (const InputRule* rule : active_) {
        for (int code : rule->keys) held.keys[code] = 1;
        held.padBits |= rule->padBits;
        held.mouse = held.mouse || rule->mouse;
    }
    return held;
}

}  // namespace replay
