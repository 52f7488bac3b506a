/*
 * Carries out moderators' changes on the runs, players, bests and audit_log tables. Each change is
 * one write transaction: look up the run or player, stop early if nothing would change, update the
 * rows, choose the player's bests again where visibility changed, then add the audit row. Checks
 * come before the first write, so a ModerationError is thrown with nothing written yet. The bests
 * table is derived from runs: whenever hidden changes, the choice must be made again, or a board
 * would keep a run that is no longer shown. The listing methods at the end only read.
 */
#include "moderation.h"

#include "board_store.h"
#include "leaderboard.h"

namespace board {

namespace {

// runs.hidden: why a run is off the boards. A ban hides only what is shown, so
// lifting it brings back those runs and no run a moderator hid on its own.
constexpr std::int64_t Shown = 0;
// The SQL below writes these values as literals, in HideForBan, ShowAfterBan, ChooseBest and
// HiddenRuns: a change here must be made there too.
constexpr std::int64_t HiddenByModerator = 1;
constexpr std::int64_t HiddenByBan = 2;

// findRun reads these columns by index, so their order must match it.
const Statement RunToModerate = {"moderation_run",
                                 "SELECT r.id, p.name, r.board, r.player_id, r.hidden, p.banned"
                                 " FROM runs r JOIN players p ON p.id = r.player_id WHERE r.id = $1"};
// Finds the player to act on, and in rename also whoever holds the new name already.
const Statement PlayerToModerate = {"moderation_player", "SELECT id, name, banned FROM players WHERE name_key = $1"};
const Statement SetHidden = {"moderation_set_hidden", "UPDATE runs SET hidden = $2 WHERE id = $1"};
const Statement SetBanned = {"moderation_set_banned", "UPDATE players SET banned = $2 WHERE id = $1"};
// RETURNING gives one row for each run changed, and ban counts those rows for its message.
// ShowAfterBan does the same for unban.
const Statement HideForBan = {"moderation_hide_for_ban",
                              "UPDATE runs SET hidden = 2 WHERE player_id = $1 AND hidden = 0 RETURNING id"};
const Statement ShowAfterBan = {"moderation_show_after_ban",
                                "UPDATE runs SET hidden = 0 WHERE player_id = $1 AND hidden = 2 RETURNING id"};
const Statement BoardsOfPlayer = {"moderation_boards_of_player",
                                  "SELECT DISTINCT board FROM runs WHERE player_id = $1"};
const Statement ForgetBest = {"moderation_forget_best", "DELETE FROM bests WHERE board = $1 AND player_id = $2"};
// Ties go to the run kept first, as when runs are kept.
const Statement ChooseBest = {"moderation_choose_best",
                              "INSERT INTO bests (board, player_id, run_id, rank_key)"
                              " SELECT board, player_id, id, rank_key FROM runs"
                              " WHERE board = $1 AND player_id = $2 AND hidden = 0 ORDER BY rank_key, id LIMIT 1"};
const Statement Rename = {"moderation_rename",
                          "UPDATE players SET name = $2, name_key = $3, name_skeleton = $4 WHERE id = $1"};
const Statement LookAlikeHolder = {"moderation_look_alike", "SELECT id, name FROM players WHERE name_skeleton = $1"};
const Statement Audit = {"moderation_audit",
                         "INSERT INTO audit_log (at, actor, action, target, reason) VALUES ($1, $2, $3, $4, $5)"};
// Selects the same columns in the same order as HiddenRuns, because listed reads the rows of both
// by index.
const Statement RunsOfName = {"moderation_runs_of_name",
                              "SELECT r.id, p.name, r.board, r.result, r.submitted_at, r.hidden"
                              " FROM runs r JOIN players p ON p.id = r.player_id WHERE p.name_key = $1 ORDER BY r.id"};
const Statement HiddenRuns = {"moderation_hidden_runs",
                              "SELECT r.id, p.name, r.board, r.result, r.submitted_at, r.hidden"
                              " FROM runs r JOIN players p ON p.id = r.player_id WHERE r.hidden <> 0 ORDER BY r.id"};
const Statement AnyReplay = {"moderation_replay", "SELECT replay FROM runs WHERE id = $1"};
const Statement LatestAudit = {"moderation_latest_audit",
                               "SELECT at, actor, action, target, reason FROM audit_log ORDER BY id DESC LIMIT $1"};

struct Run {
    std::int64_t id;
    std::string name;
    std::string board;
    std::int64_t playerId;
    std::int64_t hidden;
    bool banned;
};

// Values arrive as text, so the numbers are parsed here, and any banned value but "0" counts as
// banned. An unknown id throws, so callers can use the result without a check.
Run findRun(SqlSession& session, std::int64_t id) {
    const std::vector<SqlRow> rows = session.run(RunToModerate, {id});
    if (rows.empty()) throw ModerationError("there is no run " + std::to_string(id));
    const SqlRow& row = rows[0];
    return Run{std::stoll(row[0]), row[1], row[2], std::stoll(row[3]), std::stoll(row[4]), row[5] != "0"};
}

struct Named {
    std::int64_t id;
    std::string name;
    bool banned;
};

// Looks the player up by nameKey, the form kept in name_key, not by the spelling given. The result
// carries the stored spelling, which the messages and the audit log then use.
Named findName(SqlSession& session, const std::string& name) {
    const std::vector<SqlRow> rows = session.run(PlayerToModerate, {nameKey(name)});
    if (rows.empty()) throw ModerationError("no player is named '" + name + "'");
    return Named{std::stoll(rows[0][0]), rows[0][1], rows[0][2] != "0"};
}

// The player's best on the board among the runs still shown, or none.
void chooseBest(SqlSession& session, const std::string& board, std::int64_t playerId) {
    // The old best goes first because ChooseBest inserts nothing when the player has no shown run
    // left on the board: without the delete, the old row would stay.
    session.run(ForgetBest, {board, playerId});
    session.run(ChooseBest, {board, playerId});
}

// Visits each board the player has a run on, hidden runs included. A board whose last shown run
// was just hidden is therefore visited too, and loses its best.
void chooseBests(SqlSession& session, std::int64_t playerId) {
    for (const SqlRow& row : session.run(BoardsOfPlayer, {playerId})) chooseBest(session, row[0], playerId);
}

std::string stateName(const std::string& hidden) {
    if (hidden == "0") return "shown";
    return std::stoll(hidden) == HiddenByBan ? "hidden by ban" : "hidden";
}

std::vector<ListedRun> listed(const std::vector<SqlRow>& rows) {
    std::vector<ListedRun> runs;
    for (const SqlRow& row : rows)
        runs.push_back({std::stoll(row[0]), row[1], row[2], row[3], row[4], stateName(row[5])});
    return runs;
}

std::string runWord(std::size_t count) { return std::to_string(count) + (count == 1 ? " run" : " runs"); }

}  // namespace

Moderation::Moderation(SqlDatabase& database, std::string actor) : database_(database), actor_(std::move(actor)) {}

std::string Moderation::hide(std::int64_t id, const std::string& reason) {
    std::string said;
    database_.transaction(Access::Write, [&](SqlSession& session) {
        const Run run = findRun(session, id);
        // Only a moderator's own mark counts as hidden already. A run hidden by a ban goes on and
        // turns from 2 to 1, so a later unban leaves it hidden.
        if (run.hidden == HiddenByModerator) {
            said = "run " + std::to_string(id) + " was hidden already; nothing changed";
            return;
        }
        session.run(SetHidden, {id, HiddenByModerator});
        // Must follow the update, since it reads the hidden value just written: if this run was
        // the best, the next one by rank_key takes its place.
        chooseBest(session, run.board, run.playerId);
        session.run(Audit, {nowUtc(), actor_, std::string("hide"), "run " + std::to_string(id), reason});
        said = "run " + std::to_string(id) + " (" + run.name + ", " + run.board + ") is off every board";
    });
    return said;
}

std::string Moderation::unhide(std::int64_t id, const std::string& reason) {
    std::string said;
    database_.transaction(Access::Write, [&](SqlSession& session) {
        const Run run = findRun(session, id);
        // Asked before the run's own state, so a banned player's run cannot come back alone,
        // whichever way it was hidden.
        if (run.banned)
            throw ModerationError("run " + std::to_string(id) + " is " + run.name +
                                  "'s, who is banned: unban the name first");
        if (run.hidden == Shown) {
            said = "run " + std::to_string(id) + " was shown already; nothing changed";
            return;
        }
        session.run(SetHidden, {id, Shown});
        // The run shown again may beat the current best, so the choice is made afresh.
        chooseBest(session, run.board, run.playerId);
        session.run(Audit, {nowUtc(), actor_, std::string("unhide"), "run " + std::to_string(id), reason});
        said = "run " + std::to_string(id) + " (" + run.name + ", " + run.board + ") is back on its board";
    });
    return said;
}

std::string Moderation::ban(const std::string& name, const std::string& reason) {
    std::string said;
    database_.transaction(Access::Write, [&](SqlSession& session) {
        const Named player = findName(session, name);
        if (player.banned) {
            said = "'" + player.name + "' was banned already; nothing changed";
            return;
        }
        // The player's row first: a run of theirs being kept at this moment waits for the ban, then is refused.
        session.run(SetBanned, {player.id, std::int64_t{1}});
        // Counts only runs shown until now: of five runs, one hidden by a moderator, four are
        // hidden here. It must come before chooseBests, which picks among the runs still shown.
        const std::size_t hidden = session.run(HideForBan, {player.id}).size();
        chooseBests(session, player.id);
        session.run(Audit, {nowUtc(), actor_, std::string("ban"), player.name, reason});
        said = "'" + player.name + "' is banned: " + runWord(hidden) + " off the boards, and the next refused";
    });
    return said;
}

std::string Moderation::unban(const std::string& name, const std::string& reason) {
    std::string said;
    database_.transaction(Access::Write, [&](SqlSession& session) {
        const Named player = findName(session, name);
        if (!player.banned) {
            said = "'" + player.name + "' was not banned; nothing changed";
            return;
        }
        session.run(SetBanned, {player.id, std::int64_t{0}});
        // Brings back the runs still marked 2. If a ban hid four and a moderator hid one of them
        // by itself since, three return.
        const std::size_t shown = session.run(ShowAfterBan, {player.id}).size();
        chooseBests(session, player.id);
        session.run(Audit, {nowUtc(), actor_, std::string("unban"), player.name, reason});
        said = "'" + player.name + "' may send runs again: " + runWord(shown) + " back on the boards";
    });
    return said;
}

std::string Moderation::rename(const std::string& name, const std::string& newName, const std::string& reason) {
    // An empty answer means the name is acceptable. This needs no database, so it is settled
    // before the transaction begins.
    const std::string problem = nameProblem(newName);
    if (!problem.empty()) throw ModerationError("'" + newName + "' cannot be a name: " + problem);
    std::string said;
    database_.transaction(Access::Write, [&](SqlSession& session) {
        const Named player = findName(session, name);
        const std::vector<SqlRow> holder = session.run(PlayerToModerate, {nameKey(newName)});
        // The player's own row is no obstacle: a new spelling with the same key passes.
        if (!holder.empty() && std::stoll(holder[0][0]) != player.id)
            throw ModerationError("the name '" + holder[0][1] + "' belongs to another player");
        // A name that reads like another player's is theirs too.
        const std::vector<SqlRow> alike = session.run(LookAlikeHolder, {nameSkeleton(newName)});
        // Here too a match with the player's own row is allowed, so a name can change to one that
        // reads like the old.
        if (!alike.empty() && std::stoll(alike[0][0]) != player.id)
            throw ModerationError("the name '" + newName + "' reads like '" + alike[0][1] +
                                  "', which belongs to another player");
        // The three forms change together, as lookups go by the key and the skeleton while lists
        // show the name. Runs refer to the player by id, so no run or best has to be touched.
        // player.name still holds the old name for the audit row.
        session.run(Rename, {player.id, newName, nameKey(newName), nameSkeleton(newName)});
        session.run(Audit, {nowUtc(), actor_, std::string("rename"), player.name + " -> " + newName, reason});
        said = "'" + player.name + "' is now '" + newName + "' on every board; the token stays the same";
    });
    return said;
}

std::vector<ListedRun> Moderation::runsOf(const std::string& name) {
    std::vector<ListedRun> runs;
    database_.transaction(Access::Read, [&](SqlSession& session) {
        // Called only for its exception: an unknown name is an error, while a known player without
        // runs gets an empty list.
        findName(session, name);
        runs = listed(session.run(RunsOfName, {nameKey(name)}));
    });
    return runs;
}

std::vector<ListedRun> Moderation::hiddenRuns() {
    std::vector<ListedRun> runs;
    database_.transaction(Access::Read, [&](SqlSession& session) { runs = listed(session.run(HiddenRuns, {})); });
    return runs;
}

std::string Moderation::replay(std::int64_t id) {
    std::string replay;
    database_.transaction(Access::Read, [&](SqlSession& session) {
        // Does not look at hidden, so a moderator can fetch the replay of a run that is off the
        // boards.
        const std::vector<SqlRow> rows = session.run(AnyReplay, {id});
        if (rows.empty()) throw ModerationError("there is no run " + std::to_string(id));
        replay = rows[0][0];
    });
    return replay;
}

std::vector<AuditEntry> Moderation::audit(int latest) {
    std::vector<AuditEntry> entries;
    database_.transaction(Access::Read, [&](SqlSession& session) {
        // Entries come newest first, by id, at most as many as asked for. The columns are in the
        // order of AuditEntry's fields.
        for (const SqlRow& row : session.run(LatestAudit, {std::int64_t{latest}}))
            entries.push_back({row[0], row[1], row[2], row[3], row[4]});
    });
    return entries;
}

}  // namespace board
