// Turning a BlockKind code into a block in the first free pool slot.
#include "level/block.h"
#include "level/level_state.h"

namespace {

struct KindLook {
    int kind;
    int width, height;
    int srcX, srcY;
    int shiftX, shiftY;  // stored position relative to the cell's corner
    int vx, vy;
    int hitExtraWidth, hitExtraHeight, hitTop;
    int frontContact;
    int drawLayer;
    int drawOffsetX;
};

// Scenery pictures are drawn 354 px left of where they retire.
constexpr int SceneryDrawShift = -354;

constexpr KindLook kindLooks[] = {
    // kind             w    h    srcX srcY  dx  dy   vx  vy  hitW hitH top front layer offset
    {KindGround, 32, 64, 64, 0, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0},
    {KindSlopeUp, 16, 64, 64, 0, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0},
    {KindSlopeDown, 16, 64, 64, 0, 16, 0, 0, 0, 0, 0, 20, 0, 0, 0},
    {KindWallLight, 32, 32, 0, 96, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0},
    {KindWallHard, 32, 32, 32, 96, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0},
    {KindWallRed, 32, 32, 64, 96, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0},
    {KindWallGreen, 32, 32, 128, 96, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0},
    {KindWallBlue, 32, 32, 96, 96, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0},
    {KindLiftDown, 96, 64, 128, 0, 0, 0, 0, 1, 64, 0, 20, 0, 1, 0},
    {KindLiftUp, 96, 64, 128, 0, 0, 0, 0, -1, 64, 0, 20, 0, 1, 0},
    {KindRamRed, 128, 96, 0, 160, 0, -44, -10, 0, 96, 64, 40, 1, 1, 0},
    {KindRamGreen, 128, 96, 128, 160, 0, -44, -10, 0, 96, 64, 40, 1, 1, 0},
    {KindRamBlue, 128, 96, 256, 160, 0, -44, -10, 0, 96, 64, 40, 1, 1, 0},
    {KindGoalFloor, 32, 64, 256, 0, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0},
    {KindItemRed, 32, 32, 0, 128, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0},
    {KindItemGreen, 32, 32, 32, 128, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0},
    {KindItemBlue, 32, 32, 64, 128, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0},
    {KindItemLight, 32, 32, 0, 64, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0},
    {KindGroundStart, 32, 64, 32, 0, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0},
    {KindGroundEnd, 32, 64, 96, 0, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0},
    {KindSceneryA, 256, 192, 0, 354, 0, -150, 0, 0, 0, 0, 0, 0, 0, SceneryDrawShift},
    {KindSceneryB, 256, 256, 0, 544, 0, -214, 0, 0, 0, 0, 0, 0, 0, SceneryDrawShift},
    {KindSceneryC, 256, 192, 0, 800, 0, -150, 0, 0, 0, 0, 0, 0, 0, SceneryDrawShift},
    {KindSceneryD, 224, 352, 288, 386, 0, -310, 0, 0, 0, 0, 0, 0, 0, SceneryDrawShift},
    {KindSceneryE, 64, 96, 0, 256, 0, -54, 0, 0, 0, 0, 0, 0, 0, SceneryDrawShift},
};

const KindLook* lookOf(int kind) {
    for (const KindLook& look : kindLooks) {
        if (look.kind == kind) return &look;
    }
    return nullptr;
}

Block* firstFreeBlock() {
    for (Block& block : level.blocks) {
        if (!block.active) return &block;
    }
    return nullptr;
}

}  // namespace

void spawnBlock(int kind, int x, int y) {
    const KindLook* look = lookOf(kind);
    if (look == nullptr) return;
    Block* block = firstFreeBlock();
    if (block == nullptr) return;  // a full pool loses the block for good

    *block = Block{};
    block->active = 1;
    block->hitSize = 32;
    block->x = x + look->shiftX;
    block->y = y + look->shiftY;
    block->drawOffsetX = look->drawOffsetX;
    block->vx = look->vx;
    block->vy = look->vy;
    block->srcX = look->srcX;
    block->srcY = look->srcY;
    block->width = look->width;
    block->height = look->height;
    block->hitExtraWidth = look->hitExtraWidth;
    block->hitExtraHeight = look->hitExtraHeight;
    block->hitTop = look->hitTop;
    block->frontContact = static_cast<std::uint8_t>(look->frontContact);
    block->drawLayer = look->drawLayer;
    block->kind = kind;
    block->collidable = kind > 0 ? 1 : 0;
}
