#include "runner/block_contact.h"

#include "shared/assets.h"
#include "level/block.h"
#include "platform/platform.h"
#include "runner/collision.h"
#include "runner/runner.h"

namespace {

// The gauge that pays for breaking a block of this kind, or none.
float* gaugeFor(Runner& r, int kind) {
    switch (kind) {
    case KindWallRed:
    case KindRamRed:
        return &r.red;
    case KindWallGreen:
    case KindRamGreen:
        return &r.green;
    case KindWallBlue:
    case KindRamBlue:
        return &r.blue;
    default:
        return nullptr;
    }
}

void bounce(Runner& r, const Block& block, ContactProbe probe) {
    playSound(ouchSound, PlayBackground, 1);
    if (probe == ContactProbe::Landing) {
        knockBackFromAbove(r, block);
    } else {
        r.x = static_cast<float>(block.x) - 128.0f;
        r.pendingScroll = 5.0f;
    }
}

}  // namespace

bool isItem(const Block& block) { return block.kind >= KindItemRed && block.kind <= KindItemLight; }

void collectItem(Runner& r, Block& block) {
    if (block.kind == KindItemRed) r.red += 10.0f;
    if (block.kind == KindItemGreen) r.green += 10.0f;
    if (block.kind == KindItemBlue) r.blue += 10.0f;
    r.light += 50.0f;
    block.active = 0;
}

// Pushed just left of the block and thrown back by the next frame's scroll.
void knockBackFromAbove(Runner& r, const Block& block) {
    r.x = static_cast<float>(block.x) - 84.0f;
    r.y = static_cast<float>(block.y) - 32.0f;
    r.vy = 0.0f;
    r.pendingScroll = 5.0f;
}

void breakBlock(Runner& r, Block& block) {
    r.scrollSpeed = -10.0f;
    block.active = 0;
    playSound(blockClashSound, PlayBackground, 1);
}

void litContact(Runner& r, Block& block, ContactProbe probe) {
    if (block.kind == KindWallLight || r.fallen) {
        r.light -= 1.0f;
        breakBlock(r, block);
        return;
    }
    float* gauge = gaugeFor(r, block.kind);
    if (gauge != nullptr && *gauge > 0.0f) {
        *gauge -= 1.0f;
        breakBlock(r, block);
        return;
    }
    bounce(r, block, probe);
}
