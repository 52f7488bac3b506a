// A recorded frame standing in for the devices and the clock while a replay is
// watched; both platforms answer the game's input questions from it alike.
#pragma once

#include <cstdint>

#include "platform/key_codes.h"

namespace fedinput {

bool active();
void feed(const std::uint8_t keys[256], std::uint32_t padBits, bool mouse, int millis);
void stop();

// The recorded keys, with Escape added when the player holds it: Escape still leaves.
void keyboard(char table[256], bool escapeHeld);
std::uint32_t pad();
bool anyInput();
int millis();
bool fromPad();

}  // namespace fedinput
