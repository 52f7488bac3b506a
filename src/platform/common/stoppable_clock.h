// The game's clock: the machine's milliseconds less every stretch spent
// paused, so a pause is invisible to run times and footstep timing. Readings
// wrap like a 32-bit millisecond counter.
#pragma once

#include <cstdint>

class StoppableClock {
public:
    int read(int rawMillis) const;
    void stop(int rawMillis);
    void start(int rawMillis);
    bool stopped() const { return stopped_; }

private:
    bool stopped_ = false;
    std::uint32_t stoppedAt_ = 0;
    std::uint32_t pausedTotal_ = 0;
};

// Turns the pause key's level, read once a frame, into presses.
class PauseKeyWatch {
public:
    bool pressed(bool down) {
        const bool press = down && !wasDown_;
        wasDown_ = down;
        return press;
    }

private:
    bool wasDown_ = false;
};

// What pauseRequested answers, from this frame's pause key press and window focus.
int pauseAsk(bool keyPressed, bool windowFocused);
