// What a run races against and how it compares with the best: the records
// when it started, its splits and the ghost it races, drawn at the run's
// hooks. Drawn around the game and never read by it, so none of it is part of
// the GameState: with no record and no ghost the game draws what it always drew.
#pragma once

#include <cstdint>

#include "shared/save_data.h"

constexpr int SplitEveryChunks = 5;  // TIME ATTACK splits at every fifth chunk boundary
constexpr int MostSplits = 12;

struct SplitTimes {
    int count = 0;
    int centis[MostSplits] = {};  // the run's clock when it passed each split
};

// One frame of a ghost: where its runner stood in the world and which cell it showed.
struct GhostFrame {
    float worldX = 0.0f;  // the scroll so far plus the runner's x
    std::int16_t y = 0;
    std::uint8_t pose = 0;
    std::uint8_t animFrame = 0;
};
constexpr int GhostFramesMost = 60 * 60 * 10;  // ten minutes

// A ghost computed from a replay: its runner frame by frame from the run's first frame.
struct GhostTrack {
    int frames = 0;
    GhostFrame frame[GhostFramesMost];
    SplitTimes splits;
    int finishCentis = 0;  // 0 when the run did not finish
};

struct RaceBoard {
    int bestTimeBefore = NoTimeYet;  // the stage's record when the run started
    float bestRangeBefore = 0.0f;    // MUGEN's record when the run started
    float lastRange[2] = {};         // the range of the last MUGEN run of each variant
    float lastRangeBefore = 0.0f;    // the one before this run
    SplitTimes live;
    SplitTimes best;  // the best run's, from its replay; empty when unknown
    int shownSplit = -1;
    int splitShowFrames = 0;
    const GhostTrack* ghost = nullptr;
    int runFrames = 0;  // run frames since the reset: the ghost's frame
};

RaceBoard& raceBoard();

// The game shows the race; the headless player shows it only when asked, so
// that its state lines stay those of the game without it.
void showRace(bool shown);
bool raceShown();

// The board's part at the run's hooks (run/run_hooks.h): the splits as chunks are
// written, the ghost and markers behind the runner, the split delta over the HUD,
// the range kept and the result. Counted and kept whether shown or not.
void attachRaceBoard();

// After the run reset: the records as they stand, no splits, no time kept.
// best and ghost are what the run is raced against (either may be null).
void startRaceBoard(const SplitTimes* best, const GhostTrack* ghost);
