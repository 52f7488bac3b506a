#include "run/run_frame.h"

#include "run/run_state.h"
#include "runner/collision.h"
#include "runner/runner.h"

namespace {

// A knock-back's imposed speed takes over before the blocks move.
void applyPendingScroll() {
    Runner& r = *runnerPtr;
    if (r.pendingScroll == 0.0f) return;
    r.scrollSpeed = r.pendingScroll;
    r.pendingScroll = 0.0f;
}

}  // namespace

// The order is also the drawing order, from the backdrop to the intro banner.
void runFrame() {
    applyPendingScroll();
    collideRunner();
    if (!runFailed) updateRunner();
    if (!introDone) runIntro();
}
