// prismdash-server's command line.
#pragma once

#include <string>

#include "connection_guard.h"
#include "leaderboard.h"

namespace board {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8080;  // 0: any free port (the one taken is printed)
    std::string database = "board.sqlite";
    std::string dataFolder;           // empty: $PRISMDASH_DATA, ./data, then the installed data
    int threads = 2048;               // connections held at once, each on its own thread while it stays open
    int connections = 8;              // database connections
    std::size_t queue = 16;           // runs waiting to be played
    ConnectionRules connectionRules;  // deadlines, connections per address, proxies
    std::string config;               // the settings file named on the command line; "none" reads none
    Limits limits;
    bool help = false;
    bool version = false;
};

// On a problem, error is one line and false is returned.
bool parseServerOptions(int argc, const char* const argv[], ServerOptions& options, std::string& error);

extern const char* const ServerUsage;

}  // namespace board
