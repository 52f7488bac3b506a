// The chunk generator: writes the next stretch of level into the MapGrid when it is due.
#pragma once

#include <cstdint>

struct ChunkSlot {
    float mark;
    std::int32_t row;
    std::int32_t variant;
    // What the hint panel shows for this chunk: the frames of its upper and lower halves.
    std::int32_t hintUpper;
    std::int32_t hintLower;
};

// distance: the run's scroll so far. True when a chunk came due this frame,
// whether or not its pattern has a recipe; its hint is then in level.chunk.
bool generateChunk(float distance);
