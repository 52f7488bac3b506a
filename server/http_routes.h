// The board's HTTP face: the API, the replays and the page.
#pragma once

#include <httplib.h>

#include "leaderboard.h"

namespace board {

struct RouteSettings {
    bool behindProxy = false;
    int entriesPerBoardOnPage = 10;
};

void addRoutes(httplib::Server& server, Leaderboard& leaderboard, const RouteSettings& settings);

}  // namespace board
