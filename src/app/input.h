// Per-key hold counters and the fixed pad bits the menus read.
#pragma once

extern int keyHeldFrames[256];   // frames each key (DirectInput code) has been held, 0 when up

int updateKeyCounters();         // once per frame, before anything reads keyHeldFrames; returns 0

constexpr int DikEscape = 0x01;

// Fixed bits of readPad(PadKey1), independent of the key masks.
constexpr int PadDown = 0x0001;
constexpr int PadLeft = 0x0002;
constexpr int PadRight = 0x0004;
constexpr int PadUp = 0x0008;
constexpr int PadConfirm = 0x0020;
