// Where finished replays are kept: the name says when, what and how it went,
// and the folder keeps the newest few besides every replay that set a record.
#pragma once

#include <string>
#include <vector>

#include "replay/replay_file.h"

std::string gameVersion();

// "2026-12-17_1532_mugen_184.3m.replay", "..._timeattack2-dark_0-58-56_record.replay".
std::string replayFileName(const replay::Header& header, const replay::Result& result, bool record, long long unixTime);

// The names to delete so that at most keep replays that set no record remain; the oldest go first.
std::vector<std::string> replaysToPrune(std::vector<std::string> names, int keep);

// Writes the replay into the replay folder and prunes it. A failure is one line on stderr.
void shelveReplay(const replay::ReplayFile& file, bool record);
