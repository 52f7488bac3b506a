#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/sdl/display/display_loss.h"

namespace {

volatile std::sig_atomic_t lost = 0;

// Xlib's own handler prints its complaint and exits with status 1 from inside
// whatever call noticed; these let the call return instead, and every later
// call on the dead connection does nothing.
int sayDisplayLost(Display*) {
    if (!lost) std::fputs("prismdash: the display went away; saving and quitting\n", stderr);
    lost = 1;
    return 0;
}

void keepRunning(Display*, void*) { lost = 1; }

bool set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

}  // namespace

namespace sdlplatform {

void watchForDisplayLoss(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    XSetIOErrorHandler(sayDisplayLost);
    XSetIOErrorExitHandler(info.info.x11.display, keepRunning, nullptr);
}

bool displayLost() { return lost != 0; }

void chooseDisplaySystem() {
    if (!set("SDL_VIDEODRIVER") && !set("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
}

std::string whyNoWindow(const char* libraryError) {
    if (!set("SDL_VIDEODRIVER") && !set("WAYLAND_DISPLAY") && !set("DISPLAY")) {
        return "there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    }
    if (!set("SDL_VIDEODRIVER") && !set("WAYLAND_DISPLAY")) {
        return std::string("the X display ") + std::getenv("DISPLAY") + " does not answer (" + libraryError + ")";
    }
    return libraryError;
}

}  // namespace sdlplatform
