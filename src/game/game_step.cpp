#include "game/game_step.h"

#include "game/input.h"
#include "game/scene.h"
#include "platform/platform.h"
#include "records/save_file.h"
#include "runner/runner.h"
#include "shared/assets.h"
#include "shared/random.h"

void gameInit() {
    gameRandom.state = randomSeed();
    loadCreditImage();
    titleReset();
    scene.next = Scene::Title;
    scene.current = Scene::Title;
    scene.dark = false;
    loadSaveFile();
}

bool stepGame(const FrameInput& input) {
    countHeldKeys(input);
    // Escape ends the program in the very frame it goes down, before anything is drawn.
    if (keys.heldFrames[DikEscape] != 0) return false;
    clearScreen();
    setDrawTarget(BackBuffer);
    dispatchScene(input);
    applyPendingScroll(runner);
    return true;
}
