// The runner's contacts with blocks.
#pragma once

struct Block;

struct Rect {
    float left;
    float right;
    float top;
    float bottom;
};

// a is a block's box, b the runner's probe: the vertical rule is not symmetric.
bool rectsOverlap(const Rect& a, const Rect& b);
void breakBlock(Block& block);
void collideRunner();
