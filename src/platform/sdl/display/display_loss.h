// What the display system needs beyond the windowing library. The display the
// window lives on can go away under the game (the X server stops, the session
// ends). That is a shutdown like closing the window: the game saves and exits
// normally instead of being killed by the windowing library.
#pragma once

#include <string>

struct SDL_Window;

namespace sdlplatform {

void watchForDisplayLoss(SDL_Window* window);
bool displayLost();

// Before the video starts: keeps the windowing library to the display systems
// the session offers, so that a session without Wayland never hears a Wayland
// library's own complaint on stderr.
void chooseDisplaySystem();
// Why no window could open, in a few words, given the library's own error.
std::string whyNoWindow(const char* libraryError);
// After the window went full screen: on an X server without a window manager,
// which nobody then asks to enlarge it, the window is made to cover its screen.
void coverScreenWithoutWindowManager(SDL_Window* window);

}  // namespace sdlplatform
