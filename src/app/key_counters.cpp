#include "app/input.h"
#include "platform/platform.h"

int keyHeldFrames[256] = {};

int updateKeyCounters() {
    char keys[256] = {};
    readKeyboard(keys);
    for (int k = 0; k < 256; ++k) {
        keyHeldFrames[k] = (keys[k] == 1) ? keyHeldFrames[k] + 1 : 0;
    }
    return 0;
}
