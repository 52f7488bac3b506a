// --ghost URL: the ghost of a board's first place, or of one run on a board, fetched once
// before the game starts.
#pragma once

#include <string>

#include "replay/replay_file.h"

bool isWebAddress(const std::string& text);  // http:// or https://

// A board's address (http://host/api/boards/timeattack/1/normal) gives its first place's
// replay; any other address is taken to be a replay's own (http://host/api/runs/7/replay).
// who names the run for the messages; problem says in one line why there is no ghost.
bool fetchGhost(const std::string& url, replay::ReplayFile& file, std::string& who, std::string& problem);
