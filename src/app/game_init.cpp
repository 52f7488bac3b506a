#include "app/app.h"
#include "app/save_file.h"
#include "app/scene.h"
#include "runner/runner.h"
#include "shared/assets.h"

void gameInit() {
    loadCreditImage();
    titleReset();
    scene.next = SceneTitle;
    scene.current = SceneTitle;
    scene.dark = false;
    loadSaveFile();
}
