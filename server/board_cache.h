// The tops of the boards as last read from the database, kept for a moment.
// Nearly every read asks for the top of one of a few boards; answered from
// memory, it skips the database's round trip, which on a crowded machine waits
// for the database's own process to get a core (under the load benchmark on a
// crowded machine, PostgreSQL's board reads had a p99 of 36 to 120 ms; from
// memory, 7).
// A run kept by this server clears its board at once, so a player sees their
// run on the board as soon as it is kept; a run kept by another server on the
// same database shows within the moment.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "board_store.h"

namespace board {

class BoardCache {
public:
    using Clock = std::chrono::steady_clock;
    explicit BoardCache(Clock::duration longestKept) : longestKept_(longestKept) {}

    using Fetch = std::function<std::vector<StoredRun>()>;
    // The page's runs: from memory, or from fetch (which may throw) and kept.
    // Only the top of a board (no offset) is kept: pages further down are asked
    // for rarely, and a client could otherwise fill the memory with them.
    // While the database is away (fetch throws), the last top read of the
    // board is given however old, with stale set; a board never read throws on.
    std::vector<StoredRun> runs(const std::string& board, const Page& page, const Fetch& fetch, bool* stale = nullptr);
    // The board changed: what was kept of it is not given again.
    void forget(const std::string& board);

private:
    struct Top {
        std::vector<StoredRun> runs;
        Clock::time_point readAt;
        std::uint64_t generation = 0;
        bool rereading = false;  // one reader reads it again; the others are given the old one meanwhile
    };
    std::vector<StoredRun> read(const std::string& board, const std::string& key, std::uint64_t generation,
                                bool rereader, const Fetch& fetch, bool* stale);

    Clock::duration longestKept_;
    std::mutex mutex_;
    std::map<std::string, std::uint64_t> generations_;  // per board, counts its changes
    std::map<std::string, Top> tops_;                   // per board and length of page
};

}  // namespace board
