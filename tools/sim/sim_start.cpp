#include "sim_start.h"

#include "frontend/title.h"
#include "game/scene.h"
#include "run/run_state.h"
#include "shared/assets.h"

// Skipping the menu skips the credits fade too, and with it the asset loading.
void applyStartChoice(const SimOptions& options) {
    if (options.dark) scene.dark = true;
    if (options.start.scene == Scene::Title) return;
    loadAllAssets();
    title.creditsDone = true;
    if (options.start.scene == Scene::TimeAttack) scene.stage = options.start.stage;
    scene.next = options.start.scene;
}
