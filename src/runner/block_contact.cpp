#include "runner/block_contact.h"

#include "level/block.h"
#include "platform/platform.h"
#include "runner/collision.h"
#include "runner/runner.h"
#include "runner/runner_tuning.h"
#include "shared/assets.h"

namespace {

constexpr float BouncedBehind = 128.0f;  // a lit runner that cannot break a block lands a sprite's width left of it
constexpr float KnockedAbove = 32.0f;    // a runner knocked back from above is lifted this far over the block's top
constexpr float ItemGauge = 10.0f;       // what a coloured item adds to its gauge
constexpr float ItemLight = 50.0f;       // what every item adds to the light
constexpr float BreakCost = 1.0f;        // what breaking a block takes from the gauge that pays for it

// The gauge that pays for breaking a block of this kind, or none.
float* gaugeFor(Runner& r, BlockKind kind) {
    switch (kind) {
        case BlockKind::WallRed:
        case BlockKind::RamRed:
            return &r.red;
        case BlockKind::WallGreen:
        case BlockKind::RamGreen:
            return &r.green;
        case BlockKind::WallBlue:
        case BlockKind::RamBlue:
            return &r.blue;
        default:
            return nullptr;
    }
}

void bounce(Runner& r, const Block& block, ContactProbe probe) {
    playSound(ouchSound, Play::Background);
    if (probe == ContactProbe::Landing) {
        knockBackFromAbove(r, block);
    } else {
        r.x = static_cast<float>(block.x) - BouncedBehind;
        r.pendingScroll = KnockBackScroll;
    }
}

}  // namespace

bool isItem(const Block& block) { return block.kind >= BlockKind::ItemRed && block.kind <= BlockKind::ItemLight; }

void collectItem(Runner& r, Block& block) {
    if (block.kind == BlockKind::ItemRed) r.red += ItemGauge;
    if (block.kind == BlockKind::ItemGreen) r.green += ItemGauge;
    if (block.kind == BlockKind::ItemBlue) r.blue += ItemGauge;
    r.light += ItemLight;
    block.active = 0;
}

// Pushed just left of the block and thrown back by the next frame's scroll.
void knockBackFromAbove(Runner& r, const Block& block) {
    r.x = static_cast<float>(block.x) - HeldBehind;
    r.y = static_cast<float>(block.y) - KnockedAbove;
    r.vy = 0.0f;
    r.pendingScroll = KnockBackScroll;
}

void breakBlock(Runner& r, Block& block) {
    r.scrollSpeed = KickScroll;
    block.active = 0;
    playSound(blockClashSound, Play::Background);
}

void litContact(Runner& r, Block& block, ContactProbe probe) {
    if (block.kind == BlockKind::WallLight || r.fallen) {
        r.light -= BreakCost;
        breakBlock(r, block);
        return;
    }
    float* gauge = gaugeFor(r, block.kind);
    if (gauge != nullptr && *gauge > 0.0f) {
        *gauge -= BreakCost;
        breakBlock(r, block);
        return;
    }
    bounce(r, block, probe);
}
