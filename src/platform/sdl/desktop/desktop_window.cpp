// A window on a desktop: resizable or over the whole screen, and frames held
// to 60 a second by the program itself when the display does not pace them.
#include <chrono>
#include <thread>

#include "platform/sdl/sdl_internal.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto FramePeriod = std::chrono::nanoseconds(1'000'000'000 / 60);
constexpr auto SlackForLateWakeUp = std::chrono::milliseconds(2);

Clock::time_point nextFrame{};

}  // namespace

namespace sdlplatform {

Uint32 windowFlags(bool windowed) {
    return SDL_WINDOW_ALLOW_HIGHDPI | (windowed ? SDL_WINDOW_RESIZABLE : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void restartFramePacing() { nextFrame = Clock::time_point{}; }

// Holds the game to 60 frames a second on a grid of ticks. A wake-up a little
// late keeps the grid; a frame later than that starts a new grid from now, so
// the frames after it come a whole period apart instead of hurrying to catch up.
void waitForFrameSlot() {
    const bool started = nextFrame != Clock::time_point{};
    Clock::time_point now = Clock::now();
    if (started && now < nextFrame) {
        std::this_thread::sleep_until(nextFrame);
        now = Clock::now();
    }
    const bool onTime = started && now <= nextFrame + SlackForLateWakeUp;
    nextFrame = onTime ? nextFrame + FramePeriod : now + FramePeriod;
}

}  // namespace sdlplatform
