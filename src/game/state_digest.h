// One number for the whole GameState: every field of every record, pools,
// grid and random generator included. Two states with the same digest are, as
// far as a 64-bit hash can tell, the same game. A field that is zero adds
// nothing, so a new field that stays zero leaves the recorded digests as they are.
#pragma once

#include <cstdint>

#include "game/game_state.h"

std::uint64_t stateDigest(const GameState& state);
