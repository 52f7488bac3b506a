/*
 * Subtracts paused time from raw milliseconds in unsigned arithmetic, so differences stay right
 * across a counter wrap; repeated stops or starts change nothing.
 */
#include "platform/common/stoppable_clock.h"

#include "platform/platform.h"

namespace {

int asMillis(std::uint32_t value) { return static_cast<int>(value); }

}  // namespace

int StoppableClock::read(int rawMillis) const {
    const std::uint32_t now = stopped_ ? stoppedAt_ : static_cast<std::uint32_t>(rawMillis);
    return asMillis(now - pausedTotal_);
}

void StoppableClock::stop(int rawMillis) {
    if (stopped_) return;
    stopped_ = true;
    stoppedAt_ = static_cast<std::uint32_t>(rawMillis);
}

void StoppableClock::start(int rawMillis) {
    if (!stopped_) return;
    stopped_ = false;
    // Stopped at 1000 and started at 1500, this adds 500, so raw 1600 reads 1100.
    pausedTotal_ += static_cast<std::uint32_t>(rawMillis) - stoppedAt_;
}

int pauseAsk(bool keyPressed, bool windowFocused) {
    if (keyPressed) return PauseKeyPressed;
    return windowFocused ? PauseNone : PauseWindowAway;
}
