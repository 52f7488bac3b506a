// The menus around the game (pause, options) read presses, not held keys: a press acts
// once, and a direction held down repeats after a moment, as menus do. They hear the
// arrows and Enter whatever the bindings, the player's own jump key and pad button as
// confirm, Escape, Backspace or the pad's east face button as back.
#pragma once

#include <cstdint>

struct MenuInput {
    bool up = false, down = false, left = false, right = false;
    bool confirm = false;
    bool back = false;
    int keyPressed = -1;           // the machine's key (DirectInput code) that went down, else -1
    std::uint32_t padPressed = 0;  // the pad's bit that went down (readPadButtons' layout), else 0
    bool anyHeld = false;          // any key or pad button is down
    bool fromPad = false;          // the latest press was the pad's
};

class MenuReader {
public:
    // Takes what is held now as already pressed, so the key that opened a menu does not act in it.
    void settle();
    MenuInput read();

private:
    char keys_[256] = {};
    std::uint32_t pad_ = 0;
    int gamePad_ = 0;
    int heldFrames_[4] = {};  // up, down, left, right
    bool fromPad_ = false;
};
