/*
 * Puts the game into its starting state: fresh random seed, title scene with no change pending,
 * save file loaded.
 */
#include "app/app.h"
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
