// The window in a web page: a canvas of the game's own size, which the page
// scales to fit; the browser calls each frame in (app/main_web.cpp), so
// nothing here waits.
#include "platform/sdl/sdl_internal.h"

namespace sdlplatform {

// A resizable canvas would follow the page's size and be scaled again in
// software every frame; the page's style scales the fixed one for free.
Uint32 windowFlags(bool) { return 0; }

void restartFramePacing() {}

void waitForFrameSlot() {}

}  // namespace sdlplatform
