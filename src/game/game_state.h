// Everything the game carries from one frame to the next, in one value. A copy
// taken mid-run and put back later plays the same frames again from there.
#pragma once

#include <cstdint>

#include "frontend/title.h"
#include "game/input.h"
#include "game/scene.h"
#include "level/level_state.h"
#include "records/save_file.h"
#include "run/background.h"
#include "run/hud.h"
#include "run/light_effects.h"
#include "run/run_state.h"
#include "runner/runner.h"
#include "shared/clock_face.h"
#include "shared/random.h"
#include "shared/save_data.h"
#include "shared/scene_state.h"

struct GameState {
    SceneState scene;
    CurtainState curtain;
    KeyCounters keys;
    SaveData save;
    SaveSession saveSession;  // what the game knows of the save file on disk
    ClockFace clockFace;
    TitleState title;
    LevelState level;
    Runner runner;
    RunState run;
    HintPanel hint;
    EffectPools effects;
    BackgroundState background;
    RandomGenerator random;
};

// Each subsystem's record (scene, run, level ...) is its part of this one value.
extern GameState game;

// The game as it stands, the random generator's state included: a copy is a plain copy.
void snapshotGame(GameState& snapshot);
void restoreGame(const GameState& snapshot);
