/*
 * Runs the controls before the physics, so a key press acts in the same frame.
 */
#include "platform/platform.h"
#include "runner/runner.h"
#include "shared/assets.h"

namespace {

constexpr int FrameSize = 128;
constexpr int SheetColumns = 30;

}  // namespace

SparkThrow updateRunner(Runner& r, RunnerCourse& course, bool controlsLive, int pad) {
    if (controlsLive) runnerControls(r, pad);
    return runnerPhysics(r, course);
}

void drawRunner(const Runner& r) {
    // Columns wrap at 30: animFrame 35 is cut from column 5, at x = 640.
    drawImagePart(static_cast<int>(r.x), static_cast<int>(r.y), (r.animFrame % SheetColumns) * FrameSize,
                  sheetRow(r.pose) * FrameSize, FrameSize, FrameSize, playerImage, Keyed::Yes, Flip::No);
}

// Zero means no request, so a stop cannot be asked for this way.
void applyPendingScroll(Runner& r) {
    if (r.pendingScroll == 0.0f) return;
    r.scrollSpeed = r.pendingScroll;
    r.pendingScroll = 0.0f;
}
