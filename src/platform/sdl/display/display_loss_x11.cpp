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

// A window manager that follows the desktop's conventions names itself on the
// root window; full screen is a request to it, and without it nothing happens.
bool windowManagerRuns(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    const int read = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType, &type,
                                        &format, &items, &left, &data);
    if (data != nullptr) XFree(data);
    return read == Success && type != None && items > 0;
}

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

void coverScreenWithoutWindowManager(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    SDL_Rect screen;
    if (windowManagerRuns(display) || SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &screen) != 0) return;
    XMoveResizeWindow(display, info.info.x11.window, screen.x, screen.y, static_cast<unsigned>(screen.w),
                      static_cast<unsigned>(screen.h));
    XRaiseWindow(display, info.info.x11.window);
    XFlush(display);
}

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
