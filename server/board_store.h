// What the leaderboard keeps: players (a name and the hash of their token),
// verified runs with their replays, and each player's best run on each board.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sql_session.h"

namespace board {

struct Player {
    std::int64_t id = 0;
    std::string name;
    std::string tokenHash;
    bool banned = false;  // its runs are off the boards and its next are refused
};

// A verified run about to be kept.
struct NewRun {
    std::string board;   // "timeattack/2/dark", "mugen/0/normal"
    std::string result;  // as the replay's end line writes it: "time 5278", "range 18430.5"
    double rankKey = 0;  // lower is better: the time, or the range negated
    int frames = 0;
    std::string game;
    std::string replaySha256;
    std::string replay;
    std::string playSha256;  // of its frames' whole-state digests from GO to its end
};

struct StoredRun {
    std::int64_t id = 0;
    std::string name;  // whose run it is
    std::string board;
    std::string result;
    std::string submittedAt;  // UTC, 2026-12-18T01:02:03Z
    int place = 0;            // among the players' bests on its board
    bool hidden = false;      // taken off the boards by a moderator
};

struct Page {
    int limit = 20;
    int offset = 0;
};

class BoardStore {
public:
    // Opens SQLite (a path) or PostgreSQL (a postgresql:// or postgres:// URL)
    // and brings the schema up to date. Throws std::runtime_error with one line.
    // onError, when given, is told of every transaction that fails.
    static std::unique_ptr<BoardStore> open(const std::string& where, int connections,
                                            std::function<void()> onError = {});

    explicit BoardStore(std::unique_ptr<SqlDatabase> database);
    int schemaVersion();

    std::optional<Player> findPlayer(const std::string& name);
    // The player who took a name that looks like this one (I, l and 1 alike, O and 0, spaces run together).
    std::optional<Player> findLookAlike(const std::string& name);
    std::optional<StoredRun> findRunByReplay(const std::string& replaySha256);
    std::optional<StoredRun> findRunByPlay(const std::string& playSha256);
    // A run on the boards' replay; a hidden run's only through the admin command.
    std::optional<std::string> replayOf(std::int64_t id);
    std::vector<StoredRun> board(const std::string& boardKey, const Page& page);

    // Keeps the run, making the player with the token's hash when the name is new.
    // Answers what was kept, or why not: another player holds the name or one that
    // looks like it (token mismatch), or the same play was kept already (then that
    // run comes back, whoever holds it).
    struct Kept {
        enum class Outcome { Added, AlreadyKept, NameTaken, Banned } outcome = Outcome::Added;
        StoredRun run;
        bool newPlayer = false;  // the name was first used now: its token was just made
    };
    Kept keep(const std::string& name, const std::string& tokenHash, const NewRun& run);
    SqlDatabase& database() { return *database_; }

private:
    void migrate();
    Kept keepIn(SqlSession& session, const std::string& name, const std::string& tokenHash, const NewRun& run);
    std::unique_ptr<SqlDatabase> database_;
};

// "timeattack/2/dark" and the like, for the boards this game has.
std::vector<std::string> allBoards();
// Case and surrounding blanks aside, two names that read alike are one name.
std::string nameKey(const std::string& name);
// The name's key with look-alike letters folded together: "AIice" is "Alice".
std::string nameSkeleton(const std::string& name);
std::string nowUtc();

}  // namespace board
