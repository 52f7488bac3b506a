// The ghost a TIME ATTACK run races: a replay played unseen, in this process,
// into a track of its runner and its split times, while the curtain closes
// over the run before it. The hidden play draws nothing, sounds nothing and
// leaves the game, the records and the replays exactly as they were.
#pragma once

#include <string>

#include "extras/race_board.h"
#include "replay/replay_file.h"

enum class GhostChoice {
    None,    // no ghost; the splits still race the best run
    Best,    // the best replay of the stage and variant in replays/ (the default)
    Target,  // the finishing run shipped with the game's data
    File,    // one replay file, from --ghost FILE (or fetched from --ghost URL)
    Board,   // the first place of the stage's board on the server the options name
};

// The game races ghosts and shows the race (splits, records, markers, the
// retry prompt); the headless player and the tests do neither unless they ask.
void enableRacing(bool enabled);
// Forgets the racing, the chosen ghost and every track, as at the program's start, for a test's
// fresh start.
void resetGhostRace();
// best, target, board or none; false for any other word.
bool ghostChoiceNamed(const std::string& word, GhostChoice& choice);
// The command line's choice wins over settings.ini's (its ghost) for the whole session.
void chooseGhost(GhostChoice choice, const replay::ReplayFile* file = nullptr, const std::string& name = {});
// --ghost WHICH: best, target, none, a replay file or a board server's address (a board's
// first place or one run's replay). One that cannot be read or fetched is no ghost, and
// false with the reason in one line.
bool chooseGhostToRace(const std::string& which, std::string& problem);
// Where the shipped target runs are: DATA/ghosts/timeattack1-dark.replay and so on.
void setTargetGhostFolder(const std::string& folder);

// Once a player's frame, after the scene: as soon as the next TIME ATTACK run is
// known (the stage list's cursor, a run's result that a retry would play again,
// the curtain closing over one), plays a slice of its ghost within budgetMillis.
void tendGhost(double budgetMillis);
// What a frame under the closing curtain or on a run's result may spend on the next run's ghost.
constexpr double GhostSliceMillis = 6.0;
// Behind the closed curtain, after the run reset: plays what is left of the
// ghost and hands the run its ghost and the best run's splits.
void startRace();

// Whether a replay can be raced on this stage and variant; otherwise why not, in one line.
bool ghostFits(const replay::Header& header, int stage, bool dark, std::string& why);
// Plays the replay unseen from the running game, whole, into track; the game is as it was afterwards.
void computeGhostTrack(const replay::ReplayFile& replay, GhostTrack& track);
