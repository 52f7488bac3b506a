// The keys and pad buttons the game names, each once: keys by their DirectInput
// code (the index of readKeyboard's and readMachineKeyboard's tables), pad
// buttons by their bit in readPad's pad side, which readPadButtons shares. The
// pause key and a pad's Start are the platform's own, in platform.h.
#pragma once

// --- keys --------------------------------------------------------------------
constexpr int DikEscape = 0x01;
constexpr int DikBackspace = 0x0E;
constexpr int DikR = 0x13;  // retries, unless settings.ini moves it
constexpr int DikO = 0x18;  // opens the options from the title
constexpr int DikEnter = 0x1C;
constexpr int DikLeftCtrl = 0x1D;
constexpr int DikLeftShift = 0x2A;
constexpr int DikZ = 0x2C;
constexpr int DikX = 0x2D;
constexpr int DikM = 0x32;  // mutes
constexpr int DikRightShift = 0x36;
constexpr int DikLeftAlt = 0x38;
constexpr int DikCapsLock = 0x3A;
constexpr int DikF11 = 0x57;  // full screen or a window
constexpr int DikPadEnter = 0x9C;
constexpr int DikRightCtrl = 0x9D;
constexpr int DikRightAlt = 0xB8;
constexpr int DikUp = 0xC8;
constexpr int DikLeft = 0xCB;
constexpr int DikRight = 0xCD;
constexpr int DikDown = 0xD0;

// --- pad buttons ---------------------------------------------------------------
constexpr int PadDown = 0x0001;
constexpr int PadLeft = 0x0002;
constexpr int PadRight = 0x0004;
constexpr int PadUp = 0x0008;
constexpr int PadWestFace = 0x0010;
constexpr int PadConfirm = 0x0020;  // the south face button
constexpr int PadEastFace = 0x0040;
constexpr int PadBack = 0x0400;  // Back / Select
