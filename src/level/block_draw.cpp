// A block is its dark picture with its lit picture blended over it at its glow.
#include "level/block.h"
#include "level/level_state.h"
#include "platform/platform.h"
#include "shared/assets.h"

void drawBlock(int index) {
    if (index < 0 || index >= BlockCount) return;
    const Block& block = level.blocks[index];
    if (!block.active) return;

    const int dx = block.x + block.drawOffsetX;
    const int dy = block.y + block.drawOffsetY;
    drawImagePart(dx, dy, block.srcX, block.srcY, block.width, block.height, mapDarkImage, Keyed::Yes, Flip::No);
    setBlend(BlendAlpha, block.glow);
    drawImagePart(dx, dy, block.srcX, block.srcY, block.width, block.height, mapImage, Keyed::Yes, Flip::No);
    setBlend(BlendNone, 0);
}
