// What is added around the game acts at a scene switch through these; each
// starts empty, and with all of them empty the scenes switch as they always did.
#pragma once

struct SceneHooks {
    void (*runStarted)() = nullptr;       // behind the closed curtain, after the run reset
    bool (*runAgainWanted)() = nullptr;   // the run under way starts again through the curtain
    void (*runAgainStarted)() = nullptr;  // in the frame the curtain shuts over that run
};
SceneHooks& sceneHooks();
