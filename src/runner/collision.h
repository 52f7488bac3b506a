// The runner's contacts with blocks.
#pragma once

#include <span>

struct Block;
struct Runner;

struct Rect {
    float left;
    float right;
    float top;
    float bottom;
};

// a is a block's box, b the runner's probe: the vertical rule is not symmetric.
bool rectsOverlap(const Rect& a, const Rect& b);
void breakBlock(Runner& r, Block& block);
// Returns true when the runner landed on the goal floor.
bool collideRunner(Runner& r, std::span<Block> pool);
