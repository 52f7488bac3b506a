// The board's HTTP face: the API, the replays and the page.
#pragma once

#include <httplib.h>

#include <string>
#include <vector>

#include "connection_guard.h"
#include "leaderboard.h"

namespace board {

struct RouteSettings {
    ConnectionRules connections;  // its proxies, for clientAddress
    int entriesPerBoardOnPage = 10;
};

// The client's address, for the rate limits and the access log.
// The client a request comes from: its peer, or behind a proxy the address the proxy gives (connection_guard.h).
std::string clientAddress(const httplib::Request& request, const ConnectionRules& rules);

void addRoutes(httplib::Server& server, Leaderboard& leaderboard, const RouteSettings& settings);

}  // namespace board
