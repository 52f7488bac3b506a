// Playing on from a copy of the game: a search over inputs forks a run at any
// frame instead of replaying it from the first one.
#pragma once

#include <span>
#include <string>

#include "game/game_state.h"
#include "input_script.h"
#include "sim_options.h"

// Puts the snapshot (taken after frame `after`) back, plays one frame per input
// and returns the game as it stands then. The game keeps running from there.
GameState playFromSnapshot(const SimOptions& options, const GameState& snapshot, int after,
                           std::span<const ScriptedInput> inputs);

// The frame's state line without the sounds: the platform's voices are not part
// of the game, so a restored run may start or stop a sound the first pass did not.
std::string gameStateLine(int frame);
