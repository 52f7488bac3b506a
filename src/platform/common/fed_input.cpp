#include "platform/common/fed_input.h"

#include <cstring>

#include "platform/common/keymap.h"
#include "platform/common/pad_map.h"
#include "platform/key_codes.h"

namespace fedinput {

namespace {

struct Fed {
    bool active = false;
    std::uint8_t keys[256] = {};
    std::uint32_t padBits = 0;
    bool mouse = false;
    int millis = 0;
    bool fromPad = false;
};

Fed fed;

}  // namespace

bool active() { return fed.active; }

// The prompts follow the device whose key or button went down last, as they did when the run was played.
void feed(const std::uint8_t keys[256], std::uint32_t padBits, bool mouse, int millis) {
    for (int k = 0; k < 256; ++k) {
        if (keys[k] != 0 && fed.keys[k] == 0) fed.fromPad = false;
    }
    if ((padBits & ~fed.padBits) != 0) fed.fromPad = true;
    fed.active = true;
    std::memcpy(fed.keys, keys, sizeof fed.keys);
    fed.padBits = padBits;
    fed.mouse = mouse;
    fed.millis = millis;
}

void stop() { fed = Fed{}; }

void keyboard(char table[256], bool escapeHeld) {
    for (int k = 0; k < 256; ++k) table[k] = fed.keys[k] != 0 ? 1 : 0;
    if (escapeHeld) table[DikEscape] = 1;
}

// The keys were recorded as the game saw them, after the player's own key settings,
// so they reach the pad word without being moved again.
std::uint32_t pad() { return padBitsFromKeyboard(fed.keys) | fed.padBits; }

bool anyInput() {
    for (int k = 0; k < 256; ++k) {
        if (fed.keys[k] != 0 && !ignoredByAnyInput(k)) return true;
    }
    return fed.padBits != 0 || fed.mouse;
}

int millis() { return fed.millis; }

bool fromPad() { return fed.fromPad; }

}  // namespace fedinput
