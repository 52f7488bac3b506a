#include "extras/extras.h"

#include "extras/ghost_race.h"
#include "extras/race_board.h"
#include "extras/retry.h"
#include "game/scene_hooks.h"

namespace {

// A run reset behind the curtain is a new run to count and, in TIME ATTACK, to race.
void countAndRaceTheRun() {
    noteRunStarted();
    startRace();
}

}  // namespace

void attachExtras() {
    attachRaceBoard();
    SceneHooks& hooks = sceneHooks();
    hooks.runStarted = countAndRaceTheRun;
    hooks.runAgainWanted = retryPending;
    hooks.runAgainStarted = retryDone;
}
