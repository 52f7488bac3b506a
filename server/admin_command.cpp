/*
 * Runs one moderation action against a board database and turns the outcome into an exit status.
 * The arguments are sorted into an AdminCommand, then run() checks the action's name, finds and
 * opens the database, and hands a Moderation object to the function for that action. Those
 * functions check their own words and options, so a missing reason is reported only after the
 * database has been opened. Failures travel as exceptions up to adminMain: UsageError for a bad
 * command line, std::exception for work that failed.
 */
#include "admin_command.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board_store.h"
#include "moderation.h"
#include "server_config.h"

namespace board {

namespace {

const char* const AdminUsage =
    "usage: prismdash-server admin [--database PATH|URL] [--config FILE] ACTION ...\n"
    "Moderates a board's database, while its servers run or not. Every change goes in the audit log\n"
    "with its time, who made it and --reason.\n"
    "\n"
    "  hide RUN --reason TEXT          take a run off every board (its replay stays, for 'replay')\n"
    "  unhide RUN --reason TEXT        put a hidden run back\n"
    "  ban NAME --reason TEXT          take all the name's runs off the boards and refuse its next\n"
    "  unban NAME --reason TEXT        lift the ban: the runs it hid come back\n"
    "  rename NAME NEW --reason TEXT   the player keeps their runs and token under the new name\n"
    "  list --name NAME                the name's runs, hidden ones too\n"
    "  list --hidden                   every hidden run\n"
    "  replay RUN [FILE]               any run's replay, hidden or not, to FILE or standard output\n"
    "  audit [--latest N]              the latest changes, newest first (default 20)\n"
    "\n"
    "The database is --database's, else the settings file's (--config, default /etc/prismdash/server.conf).\n";

// The command line sorted but not yet judged. An empty database, config or action means that it
// was not given; which words and options fit is left to the action's function.
struct AdminCommand {
    std::string database;
    std::string config;
    std::string action;
    std::vector<std::string> words;
    // Keys keep their dashes. An option given twice keeps its last value.
    std::map<std::string, std::string> options;  // --reason, --name, --latest
    bool hidden = false;
    bool help = false;
};

// Not derived from std::exception, so adminMain can tell a bad command line (status 2) from failed
// work (status 1).
struct UsageError {
    std::string line;
};

// Options may stand anywhere; the first word that is not one becomes the action and the rest its
// words. Thus "ban Ann --reason spam" gives the action "ban", the word "Ann" and the reason
// "spam". Reading starts at 1 because argv[0] is the command's own name.
AdminCommand parseCommand(int argc, const char* const argv[]) {
    AdminCommand command;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--help") {
            command.help = true;
        } else if (word == "--hidden") {
            command.hidden = true;
        } else if (word == "--database" || word == "--config" || word == "--reason" || word == "--name" ||
                   word == "--latest") {
            if (i + 1 >= argc) throw UsageError{"option " + word + " needs a value"};
            // The next argument is taken as it stands, even when it begins with dashes: "--reason
            // --help" sets the reason to "--help".
            const std::string value = argv[++i];
            if (word == "--database") command.database = value;
            else if (word == "--config") command.config = value;
            else command.options[word] = value;
        } else if (word.rfind("--", 0) == 0) {
            throw UsageError{"option " + word + " is not known"};
        } else if (command.action.empty()) {
            command.action = word;
        } else {
            command.words.push_back(word);
        }
    }
    return command;
}

// Picks the database: --database first, then the settings file. A missing default file leads to
// the "which database?" message, while a missing file named with --config goes on to
// readConfigFile, whose error is shown instead.
std::string databaseOf(const AdminCommand& command) {
    if (!command.database.empty()) return command.database;
    const std::string config = command.config.empty() ? DefaultConfigFile : command.config;
    std::error_code ignored;
    if (config == "none" || (command.config.empty() && !std::filesystem::exists(config, ignored)))
        throw UsageError{"which database? give --database PATH|URL"};
    ServerOptions settings;
    std::string error;
    if (!readConfigFile(config, settings, error)) throw UsageError{error};
    return settings.database;
}

// The admin command never makes a new, empty board by mistake.
std::unique_ptr<BoardStore> openExisting(const std::string& database) {
    // A URL names no local file, so only a plain path can be checked here before it is opened.
    const bool url = database.find("://") != std::string::npos;
    std::error_code ignored;
    if (!url && !std::filesystem::is_regular_file(database, ignored))
        throw ModerationError("there is no board database at " + database);
    return BoardStore::open(database, 1);
}

// Whoever runs the command; through sudo, the one who ran sudo.
std::string actor() {
    const char* sudoUser = std::getenv("SUDO_USER");
    // An empty SUDO_USER counts as unset.
    if (sudoUser != nullptr && sudoUser[0] != '\0') return sudoUser;
    const passwd* entry = getpwuid(getuid());
    // An account without a passwd entry still gets a name for the audit log, such as "uid 1001".
    return entry != nullptr ? entry->pw_name : "uid " + std::to_string(getuid());
}

// Takes a whole positive number and nothing else. from_chars stops at the first character that
// does not fit, so the end check turns away "12a"; "-3" parses but fails id < 1, and a number too
// big for 64 bits sets ec.
std::int64_t runNumber(const std::string& text) {
    std::int64_t id = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || id < 1)
        throw UsageError{"'" + text.substr(0, 40) + "' is not a run number"};
    return id;
}

void needWords(const AdminCommand& command, std::size_t least, std::size_t most, const char* shape) {
    if (command.words.size() < least || command.words.size() > most)
        throw UsageError{command.action + " takes " + shape};
}

// An empty reason counts as none. Callers evaluate this as an argument of the moderation call, so
// it throws before that call can change anything.
std::string reasonOf(const AdminCommand& command) {
    const auto found = command.options.find("--reason");
    if (found == command.options.end() || found->second.empty())
        throw UsageError{command.action + " needs --reason TEXT, which goes in the audit log"};
    return found->second;
}

// The widths pad but do not cut: a longer value pushes the rest of its row to the right.
void printRuns(const std::vector<ListedRun>& runs) {
    std::printf("%-8s %-16s %-20s %-14s %-20s %s\n", "run", "name", "board", "result", "date", "state");
    for (const ListedRun& run : runs) {
        std::printf("%-8lld %-16s %-20s %-14s %-20s %s\n", static_cast<long long>(run.id), run.name.c_str(),
                    run.board.c_str(), run.result.c_str(), run.submittedAt.c_str(), run.state.c_str());
    }
}

int listRuns(Moderation& moderation, const AdminCommand& command) {
    needWords(command, 0, 0, "--name NAME or --hidden");
    const auto name = command.options.find("--name");
    // True when both or neither are given. Past this line exactly one is, so name->second is read
    // only when --name was found.
    if ((name == command.options.end()) == !command.hidden) throw UsageError{"list takes --name NAME or --hidden"};
    printRuns(command.hidden ? moderation.hiddenRuns() : moderation.runsOf(name->second));
    return 0;
}

int writeReplay(Moderation& moderation, const AdminCommand& command) {
    needWords(command, 1, 2, "RUN [FILE]");
    // Fetched before FILE is opened, so a failure here leaves an existing file as it was.
    const std::string replay = moderation.replay(runNumber(command.words[0]));
    if (command.words.size() == 1) {
        std::fwrite(replay.data(), 1, replay.size(), stdout);
        // A failed flush, such as to a full disk, gives status 1 without a message.
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    std::ofstream out(command.words[1], std::ios::binary);
    out << replay;
    // Closing flushes the buffer, so the test below sees late write errors as well as a failed
    // open.
    out.close();
    if (!out) throw ModerationError("cannot write " + command.words[1]);
    return 0;
}

int showAudit(Moderation& moderation, const AdminCommand& command) {
    needWords(command, 0, 0, "only --latest N");
    int latest = 20;
    const auto given = command.options.find("--latest");
    if (given != command.options.end()) {
        const std::string& text = given->second;
        // from_chars leaves latest at 20 when it finds no number, so the checks on ec and end are
        // what refuse "abc" or "5x".
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), latest);
        if (ec != std::errc() || end != text.data() + text.size() || latest < 1)
            throw UsageError{"--latest takes a whole number from 1"};
    }
    for (const AuditEntry& entry : moderation.audit(latest)) {
        std::printf("%s  %-10s %-7s %-30s %s\n", entry.at.c_str(), entry.actor.c_str(), entry.action.c_str(),
                    entry.target.c_str(), entry.reason.c_str());
    }
    return 0;
}

// Carries out the actions that alter the board and prints Moderation's answer. The last branch is
// rename without testing for it, because run() lets no other action get this far.
int change(Moderation& moderation, const AdminCommand& command) {
    const std::string& action = command.action;
    std::string said;
    if (action == "hide" || action == "unhide") {
        needWords(command, 1, 1, "one run number");
        const std::int64_t id = runNumber(command.words[0]);
        said = action == "hide" ? moderation.hide(id, reasonOf(command)) : moderation.unhide(id, reasonOf(command));
    } else if (action == "ban" || action == "unban") {
        needWords(command, 1, 1, "one name (in quotes when it has spaces)");
        said = action == "ban" ? moderation.ban(command.words[0], reasonOf(command))
                               : moderation.unban(command.words[0], reasonOf(command));
    } else {
        needWords(command, 2, 2, "the name and the new name (in quotes when they have spaces)");
        said = moderation.rename(command.words[0], command.words[1], reasonOf(command));
    }
    std::printf("%s\n", said.c_str());
    return 0;
}

// The name is checked before the database is opened, so a mistyped action touches nothing. A new
// action needs both an entry in Actions and its own branch: with only the entry it would fall
// through to change() and be handled as a rename.
int run(const AdminCommand& command) {
    static const std::vector<std::string> Actions = {"hide",   "unhide", "ban",    "unban",
                                                     "rename", "list",   "replay", "audit"};
    if (command.action.empty()) throw UsageError{"which action? (see admin --help)"};
    if (std::find(Actions.begin(), Actions.end(), command.action) == Actions.end())
        throw UsageError{"'" + command.action.substr(0, 40) + "' is not an action (see admin --help)"};
    // Declared before moderation, which is built on its database, and so destroyed after it.
    const std::unique_ptr<BoardStore> store = openExisting(databaseOf(command));
    Moderation moderation(store->database(), actor());
    if (command.action == "list") return listRuns(moderation, command);
    if (command.action == "replay") return writeReplay(moderation, command);
    if (command.action == "audit") return showAudit(moderation, command);
    return change(moderation, command);
}

}  // namespace

int adminMain(int argc, const char* const argv[]) {
    try {
        const AdminCommand command = parseCommand(argc, argv);
        // Help needs neither an action nor a database, so it is answered before run() asks for
        // them.
        if (command.help) {
            std::fputs(AdminUsage, stdout);
            return 0;
        }
        return run(command);
    } catch (const UsageError& usage) {
        std::fprintf(stderr, "prismdash-server admin: %s\n", usage.line.c_str());
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "prismdash-server admin: %s\n", error.what());
        return 1;
    }
}

}  // namespace board
