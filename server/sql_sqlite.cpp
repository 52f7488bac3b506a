// The board in one SQLite file: WAL, so readers never wait for the writer, and
// writers queue behind each other through the busy timeout.
#include <sqlite3.h>

#include <map>
#include <stdexcept>

#include "connection_pool.h"
#include "sql_session.h"

namespace board {

namespace {

// How long a statement waits for another connection's lock before it fails, so a write transaction
// must stay well under ten seconds or those queued behind it give up.
constexpr int BusyTimeoutMs = 10000;

// One open handle with the statements prepared on it, both owned here, which is why it cannot be
// copied. SQLITE_OPEN_NOMUTEX turns off SQLite's own locking of the handle, so one thread at a
// time may use it; each transaction therefore leases a connection for its whole length.
class SqliteConnection {
public:
    explicit SqliteConnection(const std::string& path) {
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            const std::string reason = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
            // A failed open can still hand back a handle, which has to be closed here because the
            // destructor does not run when the constructor throws. The reason is copied first, as
            // its text belongs to the handle; closing null does nothing.
            sqlite3_close(db_);
            throw std::runtime_error("cannot open the database " + path + ": " + reason);
        }
        sqlite3_busy_timeout(db_, BusyTimeoutMs);
        execute("PRAGMA journal_mode=WAL");
        // Under WAL this syncs at checkpoints and not at every commit: a power cut may lose the
        // last commits but does not corrupt the file.
        execute("PRAGMA synchronous=NORMAL");
        // SQLite keeps this setting per connection and normally leaves it off, so every new
        // connection must ask for it.
        execute("PRAGMA foreign_keys=ON");
    }
    ~SqliteConnection() {
        // Statements go first, since sqlite3_close refuses a handle that still has some.
        for (auto& [name, statement] : prepared_) sqlite3_finalize(statement);
        sqlite3_close(db_);
    }
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    void execute(const std::string& sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            const std::string reason = message != nullptr ? message : sqlite3_errmsg(db_);
            sqlite3_free(message);
            throw std::runtime_error("database: " + reason);
        }
    }

    std::vector<SqlRow> run(const Statement& statement, const std::vector<SqlValue>& values) {
        sqlite3_stmt* prepared = prepare(statement);
        // An earlier run may have thrown halfway through its rows, so the cached statement is
        // rewound before it is bound again. Clearing the bindings makes a parameter without a
        // value NULL instead of the last run's value.
        sqlite3_reset(prepared);
        sqlite3_clear_bindings(prepared);
        for (std::size_t i = 0; i < values.size(); ++i) bind(prepared, statement, i + 1, values[i]);
        std::vector<SqlRow> rows;
        for (;;) {
            // Each SQLITE_ROW is one result row and SQLITE_DONE ends them; a statement that yields
            // no rows is done at the first step and returns an empty vector.
            const int step = sqlite3_step(prepared);
            if (step == SQLITE_DONE) break;
            if (step != SQLITE_ROW) fail(statement);
            SqlRow row;
            for (int column = 0; column < sqlite3_column_count(prepared); ++column) {
                const unsigned char* text = sqlite3_column_text(prepared, column);
                // NULL comes out as an empty string, so a caller cannot tell the two apart.
                row.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
            }
            rows.push_back(std::move(row));
        }
        sqlite3_reset(prepared);
        return rows;
    }

private:
    [[noreturn]] void fail(const Statement& statement) {
        throw std::runtime_error(std::string("database: ") + statement.name + ": " + sqlite3_errmsg(db_));
    }

    // The cache goes by name, not by SQL text: two statements with the same name would both run
    // the text prepared first, so names must be unique. A failed prepare throws before it is
    // stored and is tried again next time.
    sqlite3_stmt* prepare(const Statement& statement) {
        auto found = prepared_.find(statement.name);
        if (found != prepared_.end()) return found->second;
        sqlite3_stmt* prepared = nullptr;
        if (sqlite3_prepare_v3(db_, statement.sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr) != SQLITE_OK)
            fail(statement);
        prepared_.emplace(statement.name, prepared);
        return prepared;
    }

    // $N may appear anywhere and more than once: it is bound by its name.
    void bind(sqlite3_stmt* prepared, const Statement& statement, std::size_t number, const SqlValue& value) {
        // The first value looks for "$1", the second for "$2"; index 0 means the SQL does not
        // mention that number, and the value is passed over.
        const int index = sqlite3_bind_parameter_index(prepared, ("$" + std::to_string(number)).c_str());
        if (index == 0) return;
        int status = SQLITE_OK;
        if (const auto* integer = std::get_if<std::int64_t>(&value)) {
            status = sqlite3_bind_int64(prepared, index, *integer);
        } else if (const auto* real = std::get_if<double>(&value)) {
            status = sqlite3_bind_double(prepared, index, *real);
        } else {
            const std::string& text = std::get<std::string>(value);
            // SQLITE_TRANSIENT makes SQLite take its own copy, so the text need not outlive this
            // call.
            status = sqlite3_bind_text(prepared, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
        if (status != SQLITE_OK) fail(statement);
    }

    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*> prepared_;
};

// Borrows the leased connection and lives only as long as one call of work, which must not keep a
// reference to it.
class SqliteSession : public SqlSession {
public:
    explicit SqliteSession(SqliteConnection& connection) : connection_(connection) {}
    std::vector<SqlRow> run(const Statement& statement, const std::vector<SqlValue>& values) override {
        return connection_.run(statement, values);
    }
    void runScript(const std::string& sql) override { connection_.execute(sql); }

private:
    SqliteConnection& connection_;
};

class SqliteDatabase : public SqlDatabase {
public:
    SqliteDatabase(const std::string& path, int connections) : path_(path) {
        // The first connection is opened at once, so a bad path is said at start.
        pool_.add(std::make_unique<SqliteConnection>(path));
        // Counts from 1 because one connection is already in the pool; with connections at 1 or
        // below, no more are opened.
        for (int i = 1; i < connections; ++i) pool_.add(std::make_unique<SqliteConnection>(path));
    }

    void transaction(Access access, const std::function<void(SqlSession&)>& work) override {
        // path_ is kept so that this function can open a further connection to the same file.
        auto lease = pool_.take([this] { return std::make_unique<SqliteConnection>(path_); });
        // A writer takes the lock before it reads, so two writers never deadlock on an upgrade.
        lease->execute(access == Access::Write ? "BEGIN IMMEDIATE" : "BEGIN");
        // BEGIN stays outside the try: if it fails there is no transaction to roll back.
        try {
            SqliteSession session(*lease);
            work(session);
            lease->execute("COMMIT");
        } catch (...) {
            // Reached when work throws and also when COMMIT fails. If the rollback fails too, the
            // connection's state is unknown and it is discarded; that second error is swallowed so
            // that the caller gets the first one.
            try {
                lease->execute("ROLLBACK");
            } catch (...) {
                lease.discard();
            }
            throw;
        }
    }

    std::string dialect() const override { return "sqlite"; }

private:
    std::string path_;
    ConnectionPool<SqliteConnection> pool_;
};

}  // namespace

std::unique_ptr<SqlDatabase> openSqlite(const std::string& path, int connections) {
    return std::make_unique<SqliteDatabase>(path, connections);
}

}  // namespace board
