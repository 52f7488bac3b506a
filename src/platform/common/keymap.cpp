#include "platform/common/keymap.h"

namespace {

constexpr int SlotsPerBit = 4;
constexpr int EmptySlot = -1;

// For each of the 32 pad bits, up to four DirectInput scan codes.
constexpr int defaultKeyMap[32][SlotsPerBit] = {
    {0x50, 0xD0, EmptySlot, EmptySlot},       // 0x0001 down: numpad 2, down arrow
    {0x4B, 0xCB, EmptySlot, EmptySlot},       // 0x0002 left: numpad 4, left arrow
    {0x4D, 0xCD, EmptySlot, EmptySlot},       // 0x0004 right: numpad 6, right arrow
    {0x48, 0xC8, EmptySlot, EmptySlot},       // 0x0008 up: numpad 8, up arrow
    {0x2C, EmptySlot, EmptySlot, EmptySlot},  // 0x0010 Z
    {0x2D, EmptySlot, EmptySlot, EmptySlot},  // 0x0020 X
    {0x2E, EmptySlot, EmptySlot, EmptySlot},  // 0x0040 C
    {0x1E, EmptySlot, EmptySlot, EmptySlot},  // 0x0080 A
    {0x1F, EmptySlot, EmptySlot, EmptySlot},  // 0x0100 S
    {0x20, EmptySlot, EmptySlot, EmptySlot},  // 0x0200 D
    {0x10, EmptySlot, EmptySlot, EmptySlot},  // 0x0400 Q
    {0x11, EmptySlot, EmptySlot, EmptySlot},  // 0x0800 W
    {0x01, EmptySlot, EmptySlot, EmptySlot},  // 0x1000 Escape
    {0x39, EmptySlot, EmptySlot, EmptySlot},  // 0x2000 Space
    // bits 14..31 have no keys
};

}  // namespace

std::uint32_t padBitsFromKeyboard(const std::uint8_t table[256]) {
    std::uint32_t bits = 0;
    for (int bit = 0; bit < 32; ++bit) {
        for (int slot : defaultKeyMap[bit]) {
            if (slot > 0 && table[slot] != 0) {
                bits |= 1u << bit;
                break;
            }
        }
    }
    return bits;
}

bool ignoredByAnyInput(int dikCode) { return dikCode == 0x3A || dikCode == 0x70 || dikCode == 0x94; }

namespace {

struct MovedKeys {
    std::uint8_t source[256];
    int padSource[32];  // the bit each pad bit reads
    MovedKeys() { reset(); }
    void reset() {
        for (int k = 0; k < 256; ++k) source[k] = static_cast<std::uint8_t>(k);
        for (int b = 0; b < 32; ++b) padSource[b] = b;
    }
};

MovedKeys movedKeys;

int bitIndex(int bit) {
    if (bit <= 0 || (bit & (bit - 1)) != 0) return -1;
    int index = 0;
    while ((bit >> index) != 1) ++index;
    return index;
}

}  // namespace

void moveKey(int action, int pressed) {
    if (action < 0 || action > 255 || pressed < 0 || pressed > 255) return;
    movedKeys.source[action] = static_cast<std::uint8_t>(pressed);
}

void resetMovedKeys() { movedKeys.reset(); }

void applyMovedKeys(const char machine[256], char game[256]) {
    for (int k = 0; k < 256; ++k) game[k] = machine[movedKeys.source[k]];
}

void movePadBit(int actionBit, int pressedBit) {
    const int action = bitIndex(actionBit), pressed = bitIndex(pressedBit);
    if (action < 0 || pressed < 0) return;
    movedKeys.padSource[action] = pressed;
}

std::uint32_t applyMovedPadBits(std::uint32_t machine) {
    std::uint32_t bits = 0;
    for (int b = 0; b < 32; ++b) {
        if ((machine >> movedKeys.padSource[b]) & 1u) bits |= 1u << b;
    }
    return bits;
}
