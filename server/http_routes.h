// The board's HTTP face: the API, the replays and the page.
#pragma once

#include <httplib.h>

#include "leaderboard.h"

namespace board {

struct RouteSettings {
    bool behindProxy = false;
    int entriesPerBoardOnPage = 10;
};

// The client's address, for the rate limits and the access log.
std::string clientAddress(const httplib::Request& request, bool behindProxy);

void addRoutes(httplib::Server& server, Leaderboard& leaderboard, const RouteSettings& settings);

}  // namespace board
