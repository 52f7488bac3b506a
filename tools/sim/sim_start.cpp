#include "sim_start.h"

#include "app/scene.h"
#include "shared/assets.h"
#include "frontend/title.h"
#include "run/run_state.h"

// Skipping the menu skips the credits fade too, and with it the asset loading.
void applyStartChoice(const SimOptions& options) {
    if (options.dark) darkMode = true;
    if (options.start.scene == SceneTitle) return;
    loadAllAssets();
    creditsDone = true;
    if (options.start.scene == SceneTimeAttack) stageNumber = options.start.stage;
    sceneNext = options.start.scene;
}
