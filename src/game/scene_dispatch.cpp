#include "frontend/title.h"
#include "game/scene.h"
#include "game/scene_hooks.h"
#include "run/run_frame.h"
#include "run/run_state.h"

namespace {

void runSceneRoutine(const FrameInput& input) {
    switch (scene.current) {
        case Scene::Title:
            // The stage list reports its choice through the result; MUGEN sets the scene itself.
            if (titleFrame(input) == TitleResult::StartTimeAttack) scene.next = Scene::TimeAttack;
            break;
        case Scene::Mugen:
        case Scene::TimeAttack:
            runFrame(input);
            break;
        default:
            break;
    }
}

// Runs behind the closed curtain, before the first frame of the new scene.
void resetForScene(Scene scene) {
    if (scene == Scene::Mugen || scene == Scene::TimeAttack) {
        titleReset();
        stopAllMusic();
        runReset();
        if (sceneHooks().runStarted != nullptr) sceneHooks().runStarted();
    } else if (scene == Scene::Title) {
        stopAllMusic();
    }
}

bool runAgainWanted() { return sceneHooks().runAgainWanted != nullptr && sceneHooks().runAgainWanted(); }

}  // namespace

SceneHooks& sceneHooks() {
    static SceneHooks hooks;
    return hooks;
}

// The old scene keeps running under the closing curtain; the switch happens in
// the frame the curtain is shut, and the curtain opens over the new scene. A
// retried run closes it over itself and starts again behind it.
void dispatchScene(const FrameInput& input) {
    runSceneRoutine(input);
    if (scene.next != scene.current || runAgainWanted()) {
        if (!closeCurtain()) return;
        resetForScene(scene.next);
        if (sceneHooks().runAgainStarted != nullptr) sceneHooks().runAgainStarted();
    }
    scene.current = scene.next;
    if (curtain.opening) openCurtain();
}
