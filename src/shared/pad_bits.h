// The fixed bits of the pad word the menus read, whatever the player's key masks.
#pragma once

constexpr int PadDown = 0x0001;
constexpr int PadLeft = 0x0002;
constexpr int PadRight = 0x0004;
constexpr int PadUp = 0x0008;
constexpr int PadConfirm = 0x0020;
