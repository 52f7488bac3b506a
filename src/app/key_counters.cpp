#include "app/input.h"
#include "platform/platform.h"


int updateKeyCounters() {
    char down[256] = {};
    readKeyboard(down);
    for (int k = 0; k < 256; ++k) {
        keys.heldFrames[k] = (down[k] == 1) ? keys.heldFrames[k] + 1 : 0;
    }
    return 0;
}
