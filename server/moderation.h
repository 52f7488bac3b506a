// What a board's moderators do from the admin command: take runs off the
// boards and put them back, ban and unban names, rename them. Every change is
// written to the audit log with when, by whom and why, in the same
// transaction as the change itself.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "sql_session.h"

namespace board {

// One line for the operator: no such run, a name already taken.
struct ModerationError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ListedRun {
    std::int64_t id = 0;
    std::string name;
    std::string board;
    std::string result;
    std::string submittedAt;
    std::string state;  // "shown", "hidden", "hidden by ban"
};

struct AuditEntry {
    std::string at;
    std::string actor;
    std::string action;
    std::string target;
    std::string reason;
};

class Moderation {
public:
    // actor: who is named in the audit log for each change.
    Moderation(SqlDatabase& database, std::string actor);

    // Each says in one line what it changed; one that finds nothing to change says so and logs nothing.
    std::string hide(std::int64_t run, const std::string& reason);
    std::string unhide(std::int64_t run, const std::string& reason);
    std::string ban(const std::string& name, const std::string& reason);
    std::string unban(const std::string& name, const std::string& reason);
    std::string rename(const std::string& name, const std::string& newName, const std::string& reason);

    std::vector<ListedRun> runsOf(const std::string& name);  // hidden ones too
    std::vector<ListedRun> hiddenRuns();
    std::string replay(std::int64_t run);  // any run's, hidden or not
    std::vector<AuditEntry> audit(int latest);

private:
    SqlDatabase& database_;
    std::string actor_;
};

}  // namespace board
