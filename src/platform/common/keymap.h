// The default key map: which DirectInput keys set which pad bits.
#pragma once

#include <cstdint>

// Bits set by the keys that are down (table[k] nonzero: key k down).
std::uint32_t padBitsFromKeyboard(const std::uint8_t table[256]);

// True for the keys that anyInputDown ignores (Caps Lock, Kana, Kanji).
bool ignoredByAnyInput(int dikCode);

// The keys the player moved. The game's key `action` reads the key `pressed`
// instead; every other key reads itself. Applied to the machine's keyboard
// before the game sees it, so the pad bits above follow the moved keys too.
void moveKey(int action, int pressed);
void resetMovedKeys();
void applyMovedKeys(const char machine[256], char game[256]);

// The pad buttons the player moved, likewise: pad bit `action` reads pad bit `pressed`.
void movePadBit(int actionBit, int pressedBit);
std::uint32_t applyMovedPadBits(std::uint32_t machine);
