/*
 * Defines the chunk slot, current pattern and chunk counter, starting at zero.
 */
#include "level/chunk.h"

ChunkSlot chunkSlot = {0.0f, 0, 0, 0, 0};
int currentPattern = 0;
int chunkCount = 0;
