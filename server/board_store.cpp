/*
 * Keeps players, runs and each player's best run per board in SQL, through one SqlDatabase that is
 * either SQLite or PostgreSQL. Constructing a BoardStore brings the schema up to date before any
 * other call can reach it. Each lookup is one read transaction; keep() does its checks and inserts
 * in one write transaction, so a run, its player and its best are stored together. Boards are read
 * from the bests table, where a lower rank_key is better and the lower run id wins a tie.
 */
#include "board_store.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <set>
#include <stdexcept>

namespace board {

namespace {

// Each step of the schema, in order; a database remembers the last one it took.
// "{id}" is the dialect's self-numbering key.
struct Migration {
    // Must rise along the array: migrate() takes the last entry's version as the newest this
    // server knows.
    int version;
    const char* sql;
};

// A database that has recorded a version does not run that step again, so a change to the schema
// needs a new entry at the end; editing an old one would reach new databases only.
constexpr Migration Migrations[] = {
    {1,
     "CREATE TABLE players ("
     " id {id},"
     " name TEXT NOT NULL,"
     " name_key TEXT NOT NULL UNIQUE,"
     " token_hash TEXT NOT NULL,"
     " created_at TEXT NOT NULL);"
     "CREATE TABLE runs ("
     " id {id},"
     " player_id BIGINT NOT NULL REFERENCES players(id),"
     " board TEXT NOT NULL,"
     " result TEXT NOT NULL,"
     " rank_key DOUBLE PRECISION NOT NULL,"
     " frames INTEGER NOT NULL,"
     " game TEXT NOT NULL,"
     " replay_sha256 TEXT NOT NULL UNIQUE,"
     " replay TEXT NOT NULL,"
     " submitted_at TEXT NOT NULL);"
     "CREATE INDEX runs_by_player ON runs (player_id, board);"
     "CREATE TABLE bests ("
     " board TEXT NOT NULL,"
     " player_id BIGINT NOT NULL REFERENCES players(id),"
     " run_id BIGINT NOT NULL REFERENCES runs(id),"
     " rank_key DOUBLE PRECISION NOT NULL,"
     " PRIMARY KEY (board, player_id));"
     "CREATE INDEX bests_in_order ON bests (board, rank_key, run_id);"},
    // Moderation: a run taken off the boards keeps its row (and its replay, for
    // the admin command); a banned name keeps its row, so no one else takes it.
    {2,
     "ALTER TABLE runs ADD COLUMN hidden INTEGER NOT NULL DEFAULT 0;"
     "ALTER TABLE players ADD COLUMN banned INTEGER NOT NULL DEFAULT 0;"
     "CREATE TABLE audit_log ("
     " id {id},"
     " at TEXT NOT NULL,"
     " actor TEXT NOT NULL,"
     " action TEXT NOT NULL,"
     " target TEXT NOT NULL,"
     " reason TEXT NOT NULL);"},
    // A run is its play: the digest of its frames from GO to its end, one run however its file is written.
    // A name is taken with its look-alikes; players kept before keep their names (fillSkeletons).
    {3,
     "ALTER TABLE runs ADD COLUMN play_sha256 TEXT;"
     "CREATE UNIQUE INDEX runs_by_play ON runs (play_sha256);"
     "ALTER TABLE players ADD COLUMN name_skeleton TEXT;"},
};

// MAX over an empty table is null, and COALESCE turns it into 0, so a new database takes every
// step.
const Statement SchemaVersion = {"schema_version", "SELECT COALESCE(MAX(version), 0) FROM schema_migrations"};
const Statement RecordMigration = {"record_migration",
                                   "INSERT INTO schema_migrations (version, applied_at) VALUES ($1, $2)"};
const Statement FindPlayer = {"find_player", "SELECT id, name, token_hash, banned FROM players WHERE name_key = $1"};
// A keep waits here for a ban being made at the same moment, and sees it. SQLite
// needs no lock: its writers take turns.
const Statement FindPlayerToKeep = {"find_player_to_keep",
                                    "SELECT id, name, token_hash, banned FROM players WHERE name_key = $1 FOR UPDATE"};
const Statement FindLookAlike = {"find_look_alike",
                                 "SELECT id, name, token_hash, banned FROM players WHERE name_skeleton = $1"};
// Either key taken (the name, or a name it looks like) adds nothing.
const Statement AddPlayer = {"add_player",
                             "INSERT INTO players (name, name_key, token_hash, created_at, name_skeleton)"
                             " VALUES ($1, $2, $3, $4, $5) ON CONFLICT DO NOTHING RETURNING id"};
const Statement AllPlayers = {"all_players", "SELECT id, name FROM players ORDER BY id"};
const Statement SetSkeleton = {"set_skeleton", "UPDATE players SET name_skeleton = $1 WHERE id = $2"};
const Statement CreateSkeletonIndex = {
    "create_skeleton_index", "CREATE UNIQUE INDEX players_by_skeleton ON players (name_skeleton)"};  // a script
// Hidden runs are found as well, with the flag as the last column, so a run taken off the boards
// cannot be kept a second time by sending it again.
const Statement FindRunByReplay = {
    "find_run_by_replay",
    "SELECT r.id, p.name, r.board, r.result, r.submitted_at, r.player_id, r.rank_key,"
    " r.hidden FROM runs r JOIN players p ON p.id = r.player_id WHERE r.replay_sha256 = $1"};
const Statement FindRunByPlay = {"find_run_by_play",
                                 "SELECT r.id, p.name, r.board, r.result, r.submitted_at, r.player_id, r.rank_key,"
                                 " r.hidden FROM runs r JOIN players p ON p.id = r.player_id WHERE r.play_sha256 = $1"};
// A conflict on either unique hash, of the file or of the play, returns no row instead of an
// error; keepIn relies on that to notice a run kept meanwhile.
const Statement AddRun = {"add_run",
                          "INSERT INTO runs (player_id, board, result, rank_key, frames, game, replay_sha256, replay,"
                          " submitted_at, play_sha256) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)"
                          " ON CONFLICT DO NOTHING RETURNING id"};
const Statement KeepBest = {"keep_best",
                            "INSERT INTO bests (board, player_id, run_id, rank_key) VALUES ($1, $2, $3, $4)"
                            " ON CONFLICT (board, player_id) DO UPDATE SET run_id = excluded.run_id,"
                            " rank_key = excluded.rank_key WHERE excluded.rank_key < bests.rank_key"};
// Ties go to the run kept first.
const Statement PlaceOf = {"place_of",
                           "SELECT COUNT(*) FROM bests WHERE board = $1 AND player_id <> $2"
                           " AND (rank_key < $3 OR (rank_key = $3 AND run_id < $4))"};
// Must sort as PlaceOf counts, by rank_key and then run_id, or a run's place after keeping would
// differ from its place on the board.
const Statement BoardPage = {"board_page",
                             "SELECT r.id, p.name, r.board, r.result, r.submitted_at FROM bests b"
                             " JOIN runs r ON r.id = b.run_id JOIN players p ON p.id = b.player_id"
                             " WHERE b.board = $1 ORDER BY b.rank_key, b.run_id LIMIT $2 OFFSET $3"};
const Statement ReplayOf = {"replay_of", "SELECT replay FROM runs WHERE id = $1 AND hidden = 0"};

std::string withDialect(std::string sql, const std::string& dialect) {
    const std::string key =
        dialect == "sqlite" ? "INTEGER PRIMARY KEY" : "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY";
    // Searching on from the replaced spot ends because neither key text contains "{id}" itself.
    for (std::size_t at = sql.find("{id}"); at != std::string::npos; at = sql.find("{id}", at)) sql.replace(at, 4, key);
    return sql;
}

// Reads columns by position, so the SELECTs it serves must all begin with id, name, board, result
// and submitted_at. The run lookups add player_id, rank_key and hidden as columns 5 to 7; a board
// page has only five columns, and hidden stays false there. The place is left to the caller.
StoredRun storedRun(const SqlRow& row) {
    StoredRun run;
    run.id = std::stoll(row[0]);
    run.name = row[1];
    run.board = row[2];
    run.result = row[3];
    run.submittedAt = row[4];
    run.hidden = row.size() > 7 && row[7] != "0";
    return run;
}

// Looks at every byte even after a difference, so the time taken does not tell how much of the
// hash matched. Two empty hashes do not count as equal, so a player stored without a hash matches
// no token.
bool sameHash(const std::string& a, const std::string& b) {
    if (a.size() != b.size() || a.empty()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

// The players kept before look-alikes were one name: the first to take a
// skeleton keeps it, a later look-alike keeps its name but claims no skeleton.
void fillSkeletons(SqlSession& session) {
    // Rows come in order of id, so the oldest player claims first: "Bill" and "BiII" both fold to
    // "biii", and the later one's column stays null. A unique index allows many nulls, but it has
    // to be created after this loop has sorted out the duplicates.
    std::set<std::string> taken;
    for (const SqlRow& row : session.run(AllPlayers, {})) {
        const std::string skeleton = nameSkeleton(row[1]);
        if (!taken.insert(skeleton).second) continue;
        session.run(SetSkeleton, {skeleton, std::stoll(row[0])});
    }
    session.runScript(CreateSkeletonIndex.sql);
}

// Counts the other players' bests that stand ahead and adds one. For run 8 with key 12 against
// bests of 10 (run 5), 12 (run 6) and 12 (run 9), two are ahead and the place is 3. The player's
// own best is left out, so a run slower than it still gets the place it would have by itself.
int placeOf(SqlSession& session, const std::string& boardKey, std::int64_t playerId, double rankKey,
            std::int64_t runId) {
    const std::vector<SqlRow> rows = session.run(PlaceOf, {boardKey, playerId, rankKey, runId});
    return 1 + std::stoi(rows.at(0).at(0));
}

}  // namespace

namespace {

// Wraps a database so that onError_ hears of each failed transaction, while the caller still gets
// the exception. KeptMeanwhile is not a std::exception, so that ordinary outcome passes through
// without being reported.
class ErrorsTold : public SqlDatabase {
public:
    ErrorsTold(std::unique_ptr<SqlDatabase> database, std::function<void()> onError)
        : database_(std::move(database)), onError_(std::move(onError)) {}
    void transaction(Access access, const std::function<void(SqlSession&)>& work) override {
        try {
            database_->transaction(access, work);
        } catch (const std::exception&) {
            onError_();
            throw;
        }
    }
    std::string dialect() const override { return database_->dialect(); }

private:
    std::unique_ptr<SqlDatabase> database_;
    std::function<void()> onError_;
};

}  // namespace

std::unique_ptr<BoardStore> BoardStore::open(const std::string& where, int connections, std::function<void()> onError) {
    // rfind from position 0 can match only at the start of the text. Whatever has neither prefix
    // is handed to SQLite.
    const bool postgres = where.rfind("postgresql://", 0) == 0 || where.rfind("postgres://", 0) == 0;
    std::unique_ptr<SqlDatabase> database =
        postgres ? openPostgres(where, connections) : openSqlite(where, connections);
    // Wrapped before the store is made, so an error during the migration in its constructor is
    // reported too.
    if (onError) database = std::make_unique<ErrorsTold>(std::move(database), std::move(onError));
    return std::make_unique<BoardStore>(std::move(database));
}

BoardStore::BoardStore(std::unique_ptr<SqlDatabase> database) : database_(std::move(database)) { migrate(); }

// Several servers may start at once on one PostgreSQL database: the first to
// take the lock brings the schema up, the others find it done.
void BoardStore::migrate() {
    const std::string dialect = database_->dialect();
    database_->transaction(Access::Write, [&](SqlSession& session) {
        // Has to come before the version is read: two servers that both read 0 would both try to
        // create the tables. PostgreSQL releases this lock by itself when the transaction ends.
        if (dialect == "postgresql") session.runScript("SELECT pg_advisory_xact_lock(7220161)");
        session.runScript(
            "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_at TEXT NOT NULL)");
        const int current = std::stoi(session.run(SchemaVersion, {}).at(0).at(0));
        const int newest = Migrations[std::size(Migrations) - 1].version;
        // A schema from a newer server is refused before any step runs, as these statements may
        // not fit its tables.
        if (current > newest) {
            throw std::runtime_error("the database has schema version " + std::to_string(current) +
                                     ", newer than this server's " + std::to_string(newest));
        }
        for (const Migration& migration : Migrations) {
            if (migration.version <= current) continue;
            // A database at version 1 skips the first step, then runs and records 2 and 3. The
            // steps and their records share one transaction, so a recorded version is one whose
            // script has run.
            session.runScript(withDialect(migration.sql, dialect));
            // Needs the name_skeleton column that the script just above has added.
            if (migration.version == 3) fillSkeletons(session);
            session.run(RecordMigration, {std::int64_t{migration.version}, nowUtc()});
        }
    });
}

int BoardStore::schemaVersion() {
    int version = 0;
    database_->transaction(
        Access::Read, [&](SqlSession& session) { version = std::stoi(session.run(SchemaVersion, {}).at(0).at(0)); });
    return version;
}

// Matches through nameKey, so the case of the letters does not matter; the Player returned carries
// the name as it was first stored.
std::optional<Player> BoardStore::findPlayer(const std::string& name) {
    std::optional<Player> player;
    database_->transaction(Access::Read, [&](SqlSession& session) {
        const std::vector<SqlRow> rows = session.run(FindPlayer, {nameKey(name)});
        if (!rows.empty()) player = Player{std::stoll(rows[0][0]), rows[0][1], rows[0][2], rows[0][3] != "0"};
    });
    return player;
}

namespace {

std::optional<StoredRun> findRun(SqlSession& session, const Statement& statement, const std::string& sha256) {
    const std::vector<SqlRow> rows = session.run(statement, {sha256});
    if (rows.empty()) return std::nullopt;
    StoredRun run = storedRun(rows[0]);
    // Columns 5 and 6 are the player's id and the rank key. The place is counted now, in the same
    // transaction, as it moves when others improve.
    run.place = placeOf(session, run.board, std::stoll(rows[0][5]), std::stod(rows[0][6]), run.id);
    return run;
}

}  // namespace

std::optional<StoredRun> BoardStore::findRunByReplay(const std::string& replaySha256) {
    std::optional<StoredRun> run;
    database_->transaction(Access::Read,
                           [&](SqlSession& session) { run = findRun(session, FindRunByReplay, replaySha256); });
    return run;
}

std::optional<StoredRun> BoardStore::findRunByPlay(const std::string& playSha256) {
    std::optional<StoredRun> run;
    database_->transaction(Access::Read,
                           [&](SqlSession& session) { run = findRun(session, FindRunByPlay, playSha256); });
    return run;
}

// Can return the very player of that name, since a name looks like itself. Players whose skeleton
// was left null by the migration are not found here.
std::optional<Player> BoardStore::findLookAlike(const std::string& name) {
    std::optional<Player> player;
    database_->transaction(Access::Read, [&](SqlSession& session) {
        const std::vector<SqlRow> rows = session.run(FindLookAlike, {nameSkeleton(name)});
        if (!rows.empty()) player = Player{std::stoll(rows[0][0]), rows[0][1], rows[0][2], rows[0][3] != "0"};
    });
    return player;
}

// A hidden run answers nothing, just as an unknown id does.
std::optional<std::string> BoardStore::replayOf(std::int64_t id) {
    std::optional<std::string> replay;
    database_->transaction(Access::Read, [&](SqlSession& session) {
        const std::vector<SqlRow> rows = session.run(ReplayOf, {id});
        if (!rows.empty()) replay = rows[0][0];
    });
    return replay;
}

std::vector<StoredRun> BoardStore::board(const std::string& boardKey, const Page& page) {
    std::vector<StoredRun> runs;
    database_->transaction(Access::Read, [&](SqlSession& session) {
        const std::vector<SqlRow> rows =
            session.run(BoardPage, {boardKey, std::int64_t{page.limit}, std::int64_t{page.offset}});
        for (const SqlRow& row : rows) {
            runs.push_back(storedRun(row));
            // Counted from the offset: with offset 20, the first row makes the size 1 and gets
            // place 21.
            runs.back().place = page.offset + static_cast<int>(runs.size());
        }
    });
    return runs;
}

namespace {

// The same run kept by another request between this one's look and its insert.
struct KeptMeanwhile {};

}  // namespace

// Turns the one race that keepIn cannot settle inside its transaction into a normal answer. The
// insert was refused because one of the two hashes is taken, so looking for both in new
// transactions finds the run that won. newPlayer is false there, as the player added for this run
// went with the abandoned transaction.
BoardStore::Kept BoardStore::keep(const std::string& name, const std::string& tokenHash, const NewRun& run) {
    Kept kept;
    try {
        database_->transaction(Access::Write,
                               [&](SqlSession& session) { kept = keepIn(session, name, tokenHash, run); });
    } catch (const KeptMeanwhile&) {
        std::optional<StoredRun> before = findRunByPlay(run.playSha256);
        if (!before) before = findRunByReplay(run.replaySha256);
        kept = Kept{Kept::Outcome::AlreadyKept, before.value(), false};
    }
    return kept;
}

// Decides in a fixed order: a run already kept, then the name and its token, then the ban, and
// only then the inserts. The early returns come before anything has been written. It must run
// inside the write transaction that keep() opens.
BoardStore::Kept BoardStore::keepIn(SqlSession& session, const std::string& name, const std::string& tokenHash,
                                    const NewRun& run) {
    Kept kept;
    std::optional<StoredRun> before = findRun(session, FindRunByPlay, run.playSha256);
    // Migration 3 leaves play_sha256 null on the runs already there, so those can be recognised
    // only by the hash of their file.
    if (!before) before = findRun(session, FindRunByReplay, run.replaySha256);
    if (before) {
        kept.outcome = Kept::Outcome::AlreadyKept;
        kept.run = *before;
        return kept;
    }
    const std::string key = nameKey(name);
    std::int64_t playerId = 0;
    std::string storedName = name;
    // Inserting first and looking afterwards lets the unique keys decide between two requests for
    // one new name. No row back means that the name or its skeleton is taken.
    const std::vector<SqlRow> added = session.run(AddPlayer, {name, key, tokenHash, nowUtc(), nameSkeleton(name)});
    if (!added.empty()) {
        playerId = std::stoll(added[0][0]);
        kept.newPlayer = true;
    } else {
        const bool postgres = database_->dialect() == "postgresql";
        const std::vector<SqlRow> found = session.run(postgres ? FindPlayerToKeep : FindPlayer, {key});
        // The search is by name_key alone. Finding nothing therefore means that the conflict was
        // with a look-alike's skeleton, which is refused just like a wrong token.
        if (found.empty() || !sameHash(found[0][2], tokenHash)) {
            kept.outcome = Kept::Outcome::NameTaken;
            return kept;
        }
        // Checked after the token, so only the name's owner is told of the ban; others get
        // NameTaken.
        if (found[0][3] != "0") {
            kept.outcome = Kept::Outcome::Banned;
            return kept;
        }
        playerId = std::stoll(found[0][0]);
        storedName = found[0][1];
    }
    const std::string submittedAt = nowUtc();
    const std::vector<SqlRow> inserted =
        session.run(AddRun, {playerId, run.board, run.result, run.rankKey, std::int64_t{run.frames}, run.game,
                             run.replaySha256, run.replay, submittedAt, run.playSha256});
    // Thrown out of the transaction, so a player made for this run is not kept either.
    if (inserted.empty()) throw KeptMeanwhile{};
    kept.run = StoredRun{std::stoll(inserted[0][0]), storedName, run.board, run.result, submittedAt, 0};
    // Does nothing when the player already has an equal or better run on this board. The new run
    // is stored all the same, and can be found by its hashes and its id.
    session.run(KeepBest, {run.board, playerId, kept.run.id, run.rankKey});
    kept.run.place = placeOf(session, run.board, playerId, run.rankKey, kept.run.id);
    return kept;
}

// Gives eight keys: stages 1 to 3 and then mugen for normal, and the same for dark. The web page
// shows its sections in this order.
std::vector<std::string> allBoards() {
    std::vector<std::string> boards;
    for (const char* variant : {"normal", "dark"}) {
        for (int stage = 1; stage <= 3; ++stage)
            boards.push_back("timeattack/" + std::to_string(stage) + "/" + variant);
        boards.push_back(std::string("mugen/0/") + variant);
    }
    return boards;
}

// Under the default C locale only A to Z change, and the bytes of other UTF-8 characters stay as
// they are. The result is stored as name_key, so changing this rule would leave existing players
// under keys that no longer match.
std::string nameKey(const std::string& name) {
    std::string key;
    for (const char c : name) key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// Folds characters that are easily confused, after lowering the case: "Bill 10" becomes "biii io".
// Several spaces in a row count as one. Skeletons are stored and compared with new ones, so a
// change here also needs the stored ones computed again.
std::string nameSkeleton(const std::string& name) {
    std::string skeleton;
    for (const char c : nameKey(name)) {
        char folded = c;
        if (c == 'l' || c == '1' || c == '|' || c == '!') folded = 'i';
        if (c == '0') folded = 'o';
        if (folded == ' ' && !skeleton.empty() && skeleton.back() == ' ') continue;
        skeleton += folded;
    }
    return skeleton;
}

// The fixed width, with the largest unit first, makes these texts sort by time. gmtime_r fills the
// caller's own tm, so server threads do not share a buffer.
std::string nowUtc() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace board
