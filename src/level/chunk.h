// The chunk generator: writes the next stretch of level into the MapGrid when it is due.
#pragma once

#include <cstdint>

struct ChunkSlot {
    float mark;
    std::int32_t row;
    std::int32_t variant;
};

extern ChunkSlot chunkSlot;
extern int currentPattern;

void generateChunk();
