// The level's whole state: the block pool, the MapGrid and the chunk being written.
#pragma once

#include <cstdint>

#include "level/block.h"
#include "level/chunk.h"
#include "level/map_grid.h"

struct LevelState {
    Block blocks[BlockCount];
    BlockKind grid[MapRows][MapColumns];
    ChunkSlot chunk;
    int currentPattern;
    int chunkCount;  // chunks written this run
};

extern LevelState& level;
