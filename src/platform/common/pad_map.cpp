/*
 * Turns one controller snapshot into pad bits: the stick and d-pad are merged into four direction
 * bits, and a loop then gives each button the next bit up.
 */
#include "platform/common/pad_map.h"

std::uint32_t padBitsFromController(const PadSnapshot& pad) {
    std::uint32_t bits = 0;
    if (pad.leftY > StickDeadZone || pad.dpadDown) bits |= 0x1;
    if (pad.leftX < -StickDeadZone || pad.dpadLeft) bits |= 0x2;
    if (pad.leftX > StickDeadZone || pad.dpadRight) bits |= 0x4;
    if (pad.leftY < -StickDeadZone || pad.dpadUp) bits |= 0x8;
    // The order here is the mapping: entry n sets 0x10 << n, so west, entry 0, sets 0x10 and
    // guide, entry 12, sets 0x10000.
    const bool buttons[] = {pad.west,
                            pad.south,
                            pad.east,
                            pad.north,
                            pad.leftShoulder,
                            pad.rightShoulder,
                            pad.back,
                            pad.start,
                            pad.leftStick,
                            pad.rightStick,
                            pad.leftTrigger > TriggerThreshold,
                            pad.rightTrigger > TriggerThreshold,
                            pad.guide};
    std::uint32_t bit = 0x10;
    for (bool down : buttons) {
        if (down) bits |= bit;
        bit <<= 1;
    }
    return bits;
}
