#include "app/app.h"
#include "app/save_file.h"
#include "app/scene.h"
#include "shared/assets.h"
#include "runner/runner.h"

void gameInit() {
    loadCreditImage();
    titleReset();
    scene.next = SceneTitle;
    scene.current = SceneTitle;
    scene.dark = false;
    loadSaveFile();
}
