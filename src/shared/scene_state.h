// Which scene runs and which is asked for, in which variant: the two run scenes
// are the game's two modes, and every part of the game may read or ask for them.
#pragma once

enum class Scene : int { Title = 0, Mugen = 2, TimeAttack = 3 };

struct SceneState {
    Scene current = Scene::Title;  // the scene whose routine runs this frame
    Scene next = Scene::Title;     // the requested scene; a different value starts the curtain
    bool dark = false;             // flipped only by the title menu's dark-mode entry, never reset
    int stage = 0;                 // TIME ATTACK stage 1..3; 0 until one is chosen
};

extern SceneState& scene;
