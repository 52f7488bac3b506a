// prismdash --replay: a recorded run played again in the window, with its music
// and sound. Each frame the game is handed the keys and the clock reading the
// recording holds for it; Escape leaves, P pauses, and the program ends by
// itself after the run's last frame. Nothing is recorded and save.ini is left
// as it was: the run is not the player's.
// A TIME ATTACK run is shown raced against the player's best (splits, ghost),
// and its result waits for the player: the retry key starts a run of the
// player's own on that stage with the watched run as its ghost (from there the
// game is the player's, recorded and saved as ever); any other key leaves.
#pragma once

#include <string>

#include "replay/replay_file.h"

// What the title's menu and the run reset would have done before the run's first
// frame, taken from the replay's header: the curtain closes over the title, the
// run resets, and the random generator and the inherited values are the run's own.
// Call after startUp.
void startRecordedRun(const replay::Header& header);

// Returns the program's exit status: 0, -1 when the platform cannot start, or
// WatchedReplayLied after the line that says the run left before its end line.
constexpr int WatchedReplayLied = 2;
int watchReplay(const replay::ReplayFile& replay, const std::string& name, int windowed, bool windowedFromCommandLine);

// The frame loop of a watched replay, for the window and for tests. `frame`
// counts the replay's frames from 1 and moves on only in frames the game played,
// never in paused ones. False once the player leaves or the run is over; a run
// that leaves for the title before its end line's frame also fills lie.
bool watchOneFrame(const replay::ReplayFile& replay, replay::RuleCursor& keys, int& frame, std::string* lie = nullptr);

// After the frame of a played replay (counted from 1 as in the replay): true
// while its run is under way or still to come, false from the frame the run left
// for the title, which in a recorded run is only its last.
bool replayedRunGoesOn(int frame);
