// A game controller's state as the game's pad bits.
//
// Directions: left stick (past a dead zone) or d-pad: 0x1 down, 0x2 left,
// 0x4 right, 0x8 up. Buttons by position, so every make of pad plays alike:
//   0x10 west face   (light)          0x400  back / select
//   0x20 south face  (jump, confirm)  0x800  start
//   0x40 east face                    0x1000 left stick press
//   0x80 north face                   0x2000 right stick press
//   0x100 left shoulder               0x4000 left trigger
//   0x200 right shoulder              0x8000 right trigger
//   0x10000 guide
#pragma once

#include <cstdint>

struct PadSnapshot {
    int leftX = 0;        // -32768..32767, positive to the right
    int leftY = 0;        // positive downwards
    int leftTrigger = 0;  // 0..32767
    int rightTrigger = 0;
    bool south = false, east = false, west = false, north = false;
    bool back = false, guide = false, start = false;
    bool leftStick = false, rightStick = false;
    bool leftShoulder = false, rightShoulder = false;
    bool dpadUp = false, dpadDown = false, dpadLeft = false, dpadRight = false;
};

constexpr int StickDeadZone = 12000;
constexpr int TriggerThreshold = 16000;

std::uint32_t padBitsFromController(const PadSnapshot& pad);
