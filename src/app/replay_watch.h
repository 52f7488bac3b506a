// prismdash --replay: a recorded run played again in the window, with its music
// and sound. Each frame the game is handed the keys and the clock reading the
// recording holds for it; Escape leaves, P pauses, and the program ends by
// itself after the run's last frame. Nothing is recorded and save.ini is left
// as it was: the run is not the player's.
#pragma once

#include "replay/replay_file.h"

// What the title's menu and the run reset would have done before the run's first
// frame, taken from the replay's header: the curtain closes over the title, the
// run resets, and the random generator and the inherited values are the run's own.
// Call after startUp.
void startRecordedRun(const replay::Header& header);

// Returns the program's exit status: 0, or -1 when the platform cannot start.
int watchReplay(const replay::ReplayFile& replay, int windowed, bool windowedFromCommandLine);

// The frame loop of a watched replay, for the window and for tests. `frame`
// counts the replay's frames from 1 and moves on only in frames the game played,
// never in paused ones. False once the player leaves or the run is over.
bool watchOneFrame(const replay::ReplayFile& replay, replay::RuleCursor& keys, int& frame);
