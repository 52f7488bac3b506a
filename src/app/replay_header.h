// The parts of a replay's header that come from the game itself: the key masks
// and the values a run inherits from the run before it (the run reset leaves
// them alone), so a replay starts from exactly the state its run started from.
#pragma once

#include "replay/replay_file.h"

// Just before the run reset.
void captureRunInheritance(replay::Header& header);
// Before the run reset of a replayed run.
void applyRunInheritance(const replay::Header& header);
