// The parts of a replay's header that come from the game itself: the key masks
// and the values a run inherits from the run before it (the run reset leaves
// them alone), so a replay starts from exactly the state its run started from.
#pragma once

#include "replay/replay_file.h"
#include "shared/save_data.h"

// The header of the run the curtain has just opened on: its reset has run and
// no random number has been drawn since. Mode, stage and variant, the random
// state the run starts from, the key masks and what it inherits. The game's
// recorder and the solver both write their replays with it.
replay::Header headerForRunStart();
// The key masks and inherited values alone.
void captureRunInheritance(replay::Header& header);
// Before the run reset of a replayed run.
void applyRunInheritance(const replay::Header& header);
