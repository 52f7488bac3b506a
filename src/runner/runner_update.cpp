#include "frontend/assets.h"
#include "platform/platform.h"
#include "run/run_state.h"
#include "runner/runner.h"

namespace {

constexpr int FrameSize = 128;
constexpr int SheetColumns = 30;

void drawRunnerSprite(const Runner& r) {
    drawImagePart(static_cast<int>(r.x), static_cast<int>(r.y), (r.animFrame % SheetColumns) * FrameSize,
                  r.pose * FrameSize, FrameSize, FrameSize, playerImage, 1, 0);
}

}  // namespace

// Before GO and after the end the runner still falls and animates, but takes no keys.
void updateRunner() {
    if (goStarted && !runEnded) runnerControls();
    runnerPhysics();
    drawRunnerSprite(*runnerPtr);
}
