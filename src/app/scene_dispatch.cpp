#include "app/scene.h"
#include "frontend/title.h"
#include "run/run_frame.h"
#include "run/run_state.h"

int sceneCurrent = SceneTitle;
int sceneNext = SceneTitle;
bool darkMode = false;
int stageNumber = 0;

namespace {

void runSceneRoutine() {
    switch (sceneCurrent) {
    case SceneTitle:
        // The stage list reports its choice through the result; MUGEN sets the scene itself.
        if (titleFrame() == 2) sceneNext = SceneTimeAttack;
        break;
    case SceneMugen:
    case SceneTimeAttack:
        runFrame();
        break;
    default:
        break;
    }
}

// Runs behind the closed curtain, before the first frame of the new scene.
void resetForScene(int scene) {
    if (scene == SceneMugen || scene == SceneTimeAttack) {
        titleReset();
        stopAllMusic();
        runReset();
    } else if (scene == SceneTitle) {
        stopAllMusic();
    }
}

}  // namespace

// The old scene keeps running under the closing curtain; the switch happens in
// the frame the curtain is shut, and the curtain opens over the new scene.
void dispatchScene() {
    runSceneRoutine();
    if (sceneNext != sceneCurrent) {
        if (!closeCurtain()) return;
        resetForScene(sceneNext);
    }
    sceneCurrent = sceneNext;
    if (curtainOpening) openCurtain();
}
