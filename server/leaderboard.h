// The board's answers, apart from HTTP: a submission is checked, played and
// kept, or refused with a reason; boards and replays are read back.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "board_cache.h"
#include "board_store.h"
#include "rate_limiter.h"
#include "run_verifier.h"

namespace board {

struct Limits {
    std::size_t largestReplayBytes = 4 * 1024 * 1024;
    int longestRunFrames = 60 * 60 * 60;  // an hour at 60 frames a second
    double submissionsPerMinutePerAddress = 30;
    double submissionsPerMinutePerName = 12;
    double burst = 10;
    int longestBoardPage = 100;
};

struct Answer {
    int status = 200;
    nlohmann::json body;
    int retryAfterSeconds = 0;  // 429 and 503
};

struct Submission {
    std::string name;
    std::string authorization;  // the header as sent, maybe empty
    std::string address;        // the client's, for the rate limit
    std::string replay;         // the body, byte for byte
    std::size_t bytes = 0;      // the body's size, when it was too large to be read whole
};

class Leaderboard {
public:
    Leaderboard(BoardStore& store, RunVerifier& verifier, const Limits& limits, std::string gameVersion);

    Answer submit(const Submission& submission);
    Answer board(const std::string& mode, const std::string& stage, const std::string& variant,
                 const std::string& limit, const std::string& offset);
    // A board's runs in place order, the top of it kept in memory for a moment.
    // stale: set when the database is away and the board is the last one read.
    std::vector<StoredRun> runsOn(const std::string& boardKey, const Page& page, bool* stale = nullptr);
    BoardStore& store() { return store_; }
    const Limits& limits() const { return limits_; }

private:
    Answer checkSender(const Submission& submission, std::string& tokenHash);
    Answer verifyAndKeep(const Submission& submission, const std::string& tokenHash);
    static Answer keptAlready(const StoredRun& kept, const Submission& submission);

    BoardStore& store_;
    RunVerifier& verifier_;
    Limits limits_;
    std::string gameVersion_;
    RateLimiter perAddress_;
    RateLimiter perName_;
    BoardCache boards_;
};

// 3 to 16 characters, printable ASCII, no blanks at either end: empty when
// good, else why not.
std::string nameProblem(const std::string& name);
// The board key of a replay's header: "timeattack/2/dark", "mugen/0/normal".
std::string boardOf(const replay::Header& header);
// A board's key from the words of its address, or empty when there is no such board.
std::string boardKey(const std::string& mode, const std::string& stage, const std::string& variant);
// A stored run as the API shows it: time or range as numbers, the link to its replay.
nlohmann::json runJson(const StoredRun& run);
// "TIME ATTACK 2 Dark", "MUGEN".
std::string boardTitle(const std::string& boardKey);

}  // namespace board
