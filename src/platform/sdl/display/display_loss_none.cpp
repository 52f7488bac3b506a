// Where the windowing library reports a lost display itself (as a quit event), nothing more is needed.
#include "platform/sdl/display/display_loss.h"

namespace sdlplatform {

void watchForDisplayLoss(SDL_Window*) {}
bool displayLost() { return false; }
void chooseDisplaySystem() {}
std::string whyNoWindow(const char* libraryError) { return libraryError; }
void coverScreenWithoutWindowManager(SDL_Window*) {}

}  // namespace sdlplatform
