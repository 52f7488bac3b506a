#include "frontend/title.h"
#include "game/scene.h"
#include "platform/platform.h"
#include "shared/assets.h"

// Runs at start-up and when a run starts, not on the way back to the title,
// so the title resumes as it was when the last run began. The credits play
// once per process, and an open panel has closed itself before a run starts.
void titleReset() {
    const TitleState kept = title;
    title = TitleState{};
    title.creditsDone = kept.creditsDone;
    title.stageSelectOpen = kept.stageSelectOpen;
    title.recordsOpen = kept.recordsOpen;
}

void stopAllMusic() {
    for (int loop = 0; loop < LoopCount; ++loop) stopSound(loopHandle(static_cast<Loop>(loop)));
}
