/*
 * Turns the held state of keyboard and pad into one-frame menu presses by comparing a fresh
 * snapshot with the one kept from the last call. settle() stores such a snapshot without reporting
 * anything, and read() is meant to run once a frame, since the repeat delays count its calls.
 */
#include "menus/menu_input.h"

#include <cstring>

#include "platform/key_codes.h"
#include "platform/platform.h"

namespace {

constexpr int RepeatAfter = 18;  // frames a direction is held before it repeats
constexpr int RepeatEvery = 5;
// Counting up from here, a held direction stays far below 1; letting go sets it to 0, so the next
// press gives 1.
constexpr int HeldBeforeTheMenu = -1000000;  // a direction already held acts only once let go and pressed again

struct Snapshot {
    char keys[256];
    std::uint32_t pad;
    int gamePad;
};

Snapshot takeSnapshot() {
    Snapshot now{};
    readMachineKeyboard(now.keys);
    now.pad = readPadButtons();
    now.gamePad = readPad();
    return now;
}

bool anyKeyDown(const char keys[256]) {
    for (int k = 1; k < 256; ++k) {
        if (keys[k] != 0 && k != 0x3A && k != 0x70 && k != 0x94) return true;
    }
    return false;
}

}  // namespace

void MenuReader::settle() {
    const Snapshot now = takeSnapshot();
    std::memcpy(keys_, now.keys, sizeof keys_);
    pad_ = now.pad;
    gamePad_ = now.gamePad;
    for (int& held : heldFrames_) held = HeldBeforeTheMenu;
}

MenuInput MenuReader::read() {
    const Snapshot now = takeSnapshot();
    MenuInput in;
    const auto pressed = [&](int key) { return now.keys[key] != 0 && keys_[key] == 0; };
    for (int k = 1; k < 256 && in.keyPressed < 0; ++k) {
        if (pressed(k)) in.keyPressed = k;
    }
    const std::uint32_t newPad = now.pad & ~pad_;
    // Keeps the lowest new bit: 0110 gives 0010, so two buttons landing together report one.
    if (newPad != 0) in.padPressed = newPad & (~newPad + 1);
    if (in.padPressed != 0) fromPad_ = true;
    if (in.keyPressed >= 0) fromPad_ = false;
    in.fromPad = fromPad_;

    const int gameNew = now.gamePad & ~gamePad_;
    in.confirm = (gameNew & PadConfirm) != 0 || pressed(DikEnter) || pressed(DikPadEnter);
    // Confirm wins when both land in the same frame.
    in.back = !in.confirm && (pressed(DikEscape) || pressed(DikBackspace) || (newPad & PadEastFace) != 0);

    const int dirBits[4] = {PadUp, PadDown, PadLeft, PadRight};
    const int dirKeys[4] = {DikUp, DikDown, DikLeft, DikRight};
    bool* dirs[4] = {&in.up, &in.down, &in.left, &in.right};
    for (int d = 0; d < 4; ++d) {
        const bool held = (now.gamePad & dirBits[d]) != 0 || now.keys[dirKeys[d]] != 0;
        // The count gives a step at 1, then at 23, 28, 33 and so on while held.
        heldFrames_[d] = held ? heldFrames_[d] + 1 : 0;
        const int h = heldFrames_[d];
        *dirs[d] = h == 1 || (h > RepeatAfter && (h - RepeatAfter) % RepeatEvery == 0);
    }
    in.anyHeld = anyKeyDown(now.keys) || now.pad != 0;

    std::memcpy(keys_, now.keys, sizeof keys_);
    pad_ = now.pad;
    gamePad_ = now.gamePad;
    return in;
}
