// Where finished replays are kept: the name says when, what and how it went,
// and the folder keeps the newest few besides the standing record of each slot.
#pragma once

#include <string>
#include <vector>

#include "replay/replay_file.h"

// The folder the replays go to (created when the first one is written).
constexpr const char* ReplayFolder = "replays";
constexpr int KeptReplays = 50;  // the newest ones, besides the standing record of each slot

std::string gameVersion();

// "2026-12-17_1532_mugen_184.3m.replay", "..._timeattack2-dark_0-58-56_record.replay".
std::string replayFileName(const replay::Header& header, const replay::Result& result, bool record, long long unixTime);

// The names to delete so that at most keep replays remain besides the newest
// record of each mode, stage and variant; the oldest go first.
std::vector<std::string> replaysToPrune(std::vector<std::string> names, int keep);

// Half-written replays a killed game left in the replay folder, not touched for a few seconds.
void removeStaleReplayTemps();

// Writes the replay into the replay folder and prunes it. A failure is one line on stderr.
void shelveReplay(const replay::ReplayFile& file, bool record);
