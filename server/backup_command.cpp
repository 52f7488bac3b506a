/*
 * Copies an SQLite board with SQLite's backup calls, either from a board in use to a backup file
 * or from a backup to a new board. commandMain parses the arguments for both, calls the action and
 * maps its exceptions to an exit status. Each action copies into a partial file beside the target,
 * checks it and renames it as the last step that matters, so the target name does not show a
 * half-made copy. A database given as a URL is turned away with the PostgreSQL command to use
 * instead.
 */
#include "backup_command.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "board_store.h"
#include "server_config.h"

namespace board {

namespace {

const char* const BackupUsage =
    "usage: prismdash-server backup [--database PATH] [--config FILE] OUT\n"
    "Copies an SQLite board to OUT, one consistent moment of it, while its servers go on. OUT is\n"
    "replaced only once the copy is whole and checked. The database is --database's, else the\n"
    "settings file's (--config, default /etc/prismdash/server.conf).\n"
    "A PostgreSQL board: pg_dump --format=custom --file OUT postgresql://USER@HOST/DB\n";

const char* const RestoreUsage =
    "usage: prismdash-server restore --database PATH BACKUP\n"
    "Makes a new SQLite board at PATH from a backup made by 'backup', for a server to start on. PATH\n"
    "must not exist yet.\n"
    "A PostgreSQL board: pg_restore --dbname postgresql://USER@HOST/DB OUT (into an empty database)\n";

struct UsageError {
    std::string line;
};

// What both commands take. file is the output for backup and the input for restore; an empty
// string means not given.
struct Command {
    std::string database;
    std::string config;
    std::string file;
    bool help = false;
};

// Options may come before or after the file. An option's value is taken as it stands, even when it
// begins with dashes.
Command parseCommand(int argc, const char* const argv[]) {
    Command command;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--help") {
            command.help = true;
        } else if (word == "--database" || word == "--config") {
            if (i + 1 >= argc) throw UsageError{"option " + word + " needs a value"};
            (word == "--database" ? command.database : command.config) = argv[++i];
        } else if (word.rfind("--", 0) == 0) {
            throw UsageError{"option " + word + " is not known"};
        } else if (command.file.empty()) {
            command.file = word;
        } else {
            throw UsageError{"one file only: '" + word.substr(0, 80) + "' is one too many"};
        }
    }
    return command;
}

bool isUrl(const std::string& database) { return database.find("://") != std::string::npos; }

// Owns one SQLite connection and closes it on destruction. It cannot be copied, since two owners
// would close the same handle twice.
class Sqlite {
public:
    Sqlite(const std::string& path, int flags) {
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            // SQLite hands back a handle even when opening fails, unless it is out of memory. The
            // message is copied before the close that frees it, and the close is needed here
            // because a throwing constructor runs no destructor.
            const std::string reason = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw std::runtime_error("cannot open " + path + ": " + reason);
        }
        // Statements wait up to ten seconds for another connection's lock before they give up as
        // busy.
        sqlite3_busy_timeout(db_, 10000);
    }
    ~Sqlite() { sqlite3_close(db_); }
    Sqlite(const Sqlite&) = delete;
    Sqlite& operator=(const Sqlite&) = delete;
    sqlite3* get() { return db_; }

    // The first column of the first row, as text.
    std::string single(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) fail();
        std::string value;
        const int step = sqlite3_step(statement);
        // A NULL column or no row at all gives an empty string, which checkedBoard uses to notice
        // a missing table. The text is copied at once because SQLite frees it with the statement.
        if (step == SQLITE_ROW && sqlite3_column_text(statement, 0) != nullptr)
            value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
        // Checked after the finalize, so the statement is not leaked when this throws.
        if (step != SQLITE_ROW && step != SQLITE_DONE) fail();
        return value;
    }

    [[noreturn]] void fail() { throw std::runtime_error(sqlite3_errmsg(db_)); }

private:
    sqlite3* db_ = nullptr;
};

// The whole of from, in one step: one read transaction, so the copy is one
// moment of the board however busy its writers are (WAL lets them go on).
void copyDatabase(Sqlite& from, Sqlite& to) {
    sqlite3_backup* backup = sqlite3_backup_init(to.get(), "main", from.get(), "main");
    // SQLite leaves the error of a failed start on the destination connection, hence to.fail().
    if (backup == nullptr) to.fail();
    int step = SQLITE_OK;
    do {
        // -1 asks for all remaining pages, so success comes back as SQLITE_DONE from a single
        // step. A busy or locked database is tried again after 50 ms, as often as it takes.
        step = sqlite3_backup_step(backup, -1);
        if (step == SQLITE_BUSY || step == SQLITE_LOCKED) sqlite3_sleep(50);
    } while (step == SQLITE_OK || step == SQLITE_BUSY || step == SQLITE_LOCKED);
    // Comes before the check because it frees the backup and leaves a failed step's error on the
    // destination, where to.fail() reads it.
    sqlite3_backup_finish(backup);
    if (step != SQLITE_DONE) to.fail();
}

// A copy one file holds whole, checked, and what it holds, in words.
std::string checkedBoard(Sqlite& board, const std::string& path) {
    // The copy takes over the source's journal mode. Leaving WAL puts everything into the one
    // file, so renaming that file moves the whole board.
    board.single("PRAGMA journal_mode=DELETE");
    if (board.single("PRAGMA quick_check") != "ok") throw std::runtime_error(path + " is damaged");
    // An SQLite file without this table is sound but no board, and the counts below would fail on
    // it with a less helpful message.
    if (board.single("SELECT name FROM sqlite_master WHERE name = 'schema_migrations'").empty())
        throw std::runtime_error(path + " is not a board database");
    return board.single("SELECT COUNT(*) FROM runs") + " runs of " + board.single("SELECT COUNT(*) FROM players") +
           " players, schema " + board.single("SELECT MAX(version) FROM schema_migrations");
}

// --database wins over the settings file. Only the default file may be absent without
// readConfigFile being asked; then the user is told to name a database.
std::string databaseOf(const Command& command) {
    if (!command.database.empty()) return command.database;
    const std::string config = command.config.empty() ? DefaultConfigFile : command.config;
    std::error_code ignored;
    if (config == "none" || (command.config.empty() && !std::filesystem::exists(config, ignored)))
        throw UsageError{"which database? give --database PATH"};
    ServerOptions settings;
    std::string error;
    if (!readConfigFile(config, settings, error)) throw UsageError{error};
    return settings.database;
}

int backup(const Command& command) {
    const std::string database = databaseOf(command);
    if (isUrl(database))
        throw UsageError{"a PostgreSQL board is backed up with pg_dump --format=custom --file OUT " + database};
    std::error_code ignored;
    // Gives a plain message for a wrong path before any partial file is made.
    if (!std::filesystem::is_regular_file(database, ignored))
        throw std::runtime_error("there is no board database at " + database);
    // Written beside OUT and renamed over it once whole: a failed backup never leaves half a file as OUT.
    const std::string partial = command.file + ".partial-" + std::to_string(getpid());
    try {
        // Opened without SQLITE_OPEN_CREATE, so a board that vanishes after the check above is an
        // error and not a new empty file.
        Sqlite from(database, SQLITE_OPEN_READWRITE);
        std::string held;
        {
            // The inner scope closes the copy before it is renamed.
            Sqlite to(partial, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            copyDatabase(from, to);
            held = checkedBoard(to, partial);
        }
        std::filesystem::rename(partial, command.file);
        std::printf("backed up %s to %s (%s)\n", database.c_str(), command.file.c_str(), held.c_str());
    } catch (...) {
        // The error_code form does not throw, so a failed clean-up cannot replace the error that
        // is passed on.
        std::filesystem::remove(partial, ignored);
        throw;
    }
    return 0;
}

// Takes the target only from --database and does not fall back to the settings file, which names
// the board a server already uses.
int restore(const Command& command) {
    if (command.database.empty()) throw UsageError{"restore needs --database PATH, the new board's"};
    if (isUrl(command.database))
        throw UsageError{"a PostgreSQL board is restored with pg_restore --dbname " + command.database + " " +
                         command.file};
    std::error_code ignored;
    if (std::filesystem::exists(command.database, ignored))
        throw std::runtime_error(command.database + " exists: restore makes a new board; move that one away first");
    if (!std::filesystem::is_regular_file(command.file, ignored))
        throw std::runtime_error("there is no backup at " + command.file);
    // In the target's own directory, because a rename cannot cross file systems. The process id
    // keeps two restores running at once out of each other's partial file.
    const std::string partial = command.database + ".partial-" + std::to_string(getpid());
    try {
        std::string held;
        {
            Sqlite from(command.file, SQLITE_OPEN_READONLY);
            Sqlite to(partial, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            copyDatabase(from, to);
            // Checks the copy but names the backup in its errors, the file the user knows.
            held = checkedBoard(to, command.file);
        }
        // A backup of an older server's board is brought up to this server's schema now.
        BoardStore::open(partial, 1).reset();
        // By now the scope above and reset() have closed the connections made here, so nothing in
        // this process holds the partial file.
        std::filesystem::rename(partial, command.database);
        for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(partial + suffix, ignored);
        std::printf("restored %s into %s (%s)\n", command.file.c_str(), command.database.c_str(), held.c_str());
    } catch (...) {
        // The empty suffix removes the partial file itself, the other two its WAL companions.
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(partial + suffix, ignored);
        throw;
    }
    return 0;
}

// The frame both commands share; name goes into the messages and action does the work. --help is
// answered before the file is asked for, so it works alone.
int commandMain(const char* name, const char* usage, int (*action)(const Command&), int argc,
                const char* const argv[]) {
    try {
        const Command command = parseCommand(argc, argv);
        if (command.help) {
            std::fputs(usage, stdout);
            return 0;
        }
        if (command.file.empty()) throw UsageError{std::string(name) + " needs a file (see " + name + " --help)"};
        return action(command);
    } catch (const UsageError& problem) {
        std::fprintf(stderr, "prismdash-server %s: %s\n", name, problem.line.c_str());
        // Status 2 means the command line was wrong, status 1 below that the work itself failed.
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "prismdash-server %s: %s\n", name, error.what());
        return 1;
    }
}

}  // namespace

int backupMain(int argc, const char* const argv[]) { return commandMain("backup", BackupUsage, backup, argc, argv); }

int restoreMain(int argc, const char* const argv[]) {
    return commandMain("restore", RestoreUsage, restore, argc, argv);
}

}  // namespace board
