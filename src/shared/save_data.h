// The persistent record: key masks and records, kept as the 104 bytes of "save.ini".
#pragma once

#include <cstdint>

struct KeyMasks {
    std::int32_t jump;
    std::int32_t light;
    std::int32_t button3;
    std::int32_t button4;
    std::int32_t up;
    std::int32_t down;
    std::int32_t left;
    std::int32_t right;
    std::int32_t button9;
    std::int32_t button10;
};

struct SaveData {
    std::uint8_t reserved[32];
    KeyMasks keyMasks;
    std::int32_t bestTimes[6];  // centiseconds; normal stages 1..3, then dark stages 1..3
    float bestRange[2];         // distance units; normal, dark
};
static_assert(sizeof(SaveData) == 104, "save.ini is 104 bytes");

// Dark stages keep their times in the three slots after the normal ones.
constexpr int bestTimeSlot(int stage, bool dark) { return dark ? stage + 2 : stage - 1; }

constexpr int NoTimeYet = 599999;  // 99:59:99
constexpr int SaveFileSize = 104;

extern SaveData& saveData;
