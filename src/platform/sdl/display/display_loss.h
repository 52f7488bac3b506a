// The display the window lives on can go away under the game (the X server
// stops, the session ends). That is a shutdown like closing the window: the
// game saves and exits normally instead of being killed by the windowing library.
#pragma once

struct SDL_Window;

namespace sdlplatform {

void watchForDisplayLoss(SDL_Window* window);
bool displayLost();

}  // namespace sdlplatform
