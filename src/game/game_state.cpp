/*
 * Holds the one GameState and binds each subsystem's global reference to its member, so code using
 * scene or runner works on game itself. restoreGame assigns into the same object, which keeps
 * those references valid.
 */
#include "game/game_state.h"

GameState game{};

SceneState& scene = game.scene;
CurtainState& curtain = game.curtain;
KeyCounters& keys = game.keys;
SaveData& saveData = game.save;
SaveSession& saveSession = game.saveSession;
ClockFace& clockFace = game.clockFace;
TitleState& title = game.title;
LevelState& level = game.level;
Runner& runner = game.runner;
RunState& run = game.run;
HintPanel& hint = game.hint;
EffectPools& effects = game.effects;
BackgroundState& background = game.background;
RandomGenerator& gameRandom = game.random;

void snapshotGame(GameState& snapshot) { snapshot = game; }

void restoreGame(const GameState& snapshot) {
    game = snapshot;
    forgetTrailReach();
}
