// Turning a BlockKind code into a block in the first free pool slot.
#include "level/block.h"
#include "level/level_state.h"

namespace {

// One row of the table below. The rows are filled by position, so a field added or moved here must
// move in the rows too.
struct KindLook {
    BlockKind kind;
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

// Rows are found by kind, so their order is free. Every BlockKind has one except Empty.
constexpr KindLook kindLooks[] = {
    // kind             w    h    srcX srcY  dx  dy   vx  vy  hitW hitH top front layer offset
    {BlockKind::Ground, 32, 64, 64, 0, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0},
    {BlockKind::SlopeUp, 16, 64, 64, 0, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0},
    {BlockKind::SlopeDown, 16, 64, 64, 0, 16, 0, 0, 0, 0, 0, 20, 0, 0, 0},
    {BlockKind::WallLight, 32, 32, 0, 96, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0},
    {BlockKind::WallHard, 32, 32, 32, 96, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0},
    {BlockKind::WallRed, 32, 32, 64, 96, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0},
    {BlockKind::WallGreen, 32, 32, 128, 96, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0},
    {BlockKind::WallBlue, 32, 32, 96, 96, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0},
    {BlockKind::LiftDown, 96, 64, 128, 0, 0, 0, 0, 1, 64, 0, 20, 0, 1, 0},
    {BlockKind::LiftUp, 96, 64, 128, 0, 0, 0, 0, -1, 64, 0, 20, 0, 1, 0},
    {BlockKind::RamRed, 128, 96, 0, 160, 0, -44, -10, 0, 96, 64, 40, 1, 1, 0},
    {BlockKind::RamGreen, 128, 96, 128, 160, 0, -44, -10, 0, 96, 64, 40, 1, 1, 0},
    {BlockKind::RamBlue, 128, 96, 256, 160, 0, -44, -10, 0, 96, 64, 40, 1, 1, 0},
    {BlockKind::GoalFloor, 32, 64, 256, 0, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0},
    {BlockKind::ItemRed, 32, 32, 0, 128, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0},
    {BlockKind::ItemGreen, 32, 32, 32, 128, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0},
    {BlockKind::ItemBlue, 32, 32, 64, 128, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0},
    {BlockKind::ItemLight, 32, 32, 0, 64, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0},
    {BlockKind::GroundStart, 32, 64, 32, 0, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0},
    {BlockKind::GroundEnd, 32, 64, 96, 0, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0},
    {BlockKind::SceneryA, 256, 192, 0, 354, 0, -150, 0, 0, 0, 0, 0, 0, 0, SceneryDrawShift},
    {BlockKind::SceneryB, 256, 256, 0, 544, 0, -214, 0, 0, 0, 0, 0, 0, 0, SceneryDrawShift},
    {BlockKind::SceneryC, 256, 192, 0, 800, 0, -150, 0, 0, 0, 0, 0, 0, 0, SceneryDrawShift},
    {BlockKind::SceneryD, 224, 352, 288, 386, 0, -310, 0, 0, 0, 0, 0, 0, 0, SceneryDrawShift},
    {BlockKind::SceneryE, 64, 96, 0, 256, 0, -54, 0, 0, 0, 0, 0, 0, 0, SceneryDrawShift},
};

const KindLook* lookOf(BlockKind kind) {
    for (const KindLook& look : kindLooks) {
        if (look.kind == kind) return &look;
    }
    return nullptr;
}

// Scans from slot 0, so a slot whose active flag moveBlocks has cleared is soon reused.
Block* firstFreeBlock() {
    for (Block& block : level.blocks) {
        if (!block.active) return &block;
    }
    return nullptr;
}

}  // namespace

void spawnBlock(BlockKind kind, int x, int y) {
    const KindLook* look = lookOf(kind);
    if (look == nullptr) return;
    Block* block = firstFreeBlock();
    if (block == nullptr) return;  // a full pool loses the block for good

    *block = Block{};
    // The reset above matters for a reused slot: glow, ax, timer and drawOffsetY are not in the
    // table and would otherwise carry over, so a new lift could turn early.
    block->active = 1;
    // The table's extras add to this base: a lift is 32 + 64 = 96 wide and a ram 32 + 96 = 128,
    // the widths of their pictures.
    block->hitSize = 32;
    block->x = x + look->shiftX;
    // The upward shift sets tall pictures on a common base: SceneryA ends at y - 150 + 192 and
    // SceneryD at y - 310 + 352, both y + 42.
    block->y = y + look->shiftY;
    // Retiring tests the stored x, not the drawn one. Scenery at x = -200 is drawn from -554, and
    // at 256 wide it ends at -298.
    block->drawOffsetX = look->drawOffsetX;
    block->vx = look->vx;
    // Lifts need this first push of 1 or -1, because turnLift leaves a speed of 0 alone.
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
    block->collidable = isSolid(kind) ? 1 : 0;
}
