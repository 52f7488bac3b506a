// The default key map: which DirectInput keys set which pad bits.
#pragma once

#include <cstdint>

// Bits set by the keys that are down (table[k] nonzero: key k down).
std::uint32_t padBitsFromKeyboard(const std::uint8_t table[256]);

// True for the keys that anyInputDown ignores (Caps Lock, Kana, Kanji).
bool ignoredByAnyInput(int dikCode);
