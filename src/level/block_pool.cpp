/*
 * Defines a global array of BlockCount blocks, zeroed before main runs.
 */
#include "level/block.h"

Block blocks[BlockCount];
