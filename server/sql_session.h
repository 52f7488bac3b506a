// The few things the board asks of a database, so that one set of statements
// runs on SQLite and on PostgreSQL alike. Every statement is prepared once per
// connection and run with bound values: no value is ever written into SQL text.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace board {

using SqlValue = std::variant<std::int64_t, double, std::string>;
using SqlRow = std::vector<std::string>;  // every column as text, as the database writes it

// A statement both databases read alike: $1, $2 ... stand for the values.
struct Statement {
    const char* name;
    const char* sql;
};

// One connection inside one transaction.
class SqlSession {
public:
    virtual ~SqlSession() = default;
    virtual std::vector<SqlRow> run(const Statement& statement, const std::vector<SqlValue>& values) = 0;
    // Schema changes: plain text of our own, never with values in it.
    virtual void runScript(const std::string& sql) = 0;
};

enum class Access { Read, Write };

// Connections shared by the server's threads.
class SqlDatabase {
public:
    virtual ~SqlDatabase() = default;
    // Runs work in one transaction on a free connection, committed when work
    // returns and rolled back when it throws (the exception goes on).
    virtual void transaction(Access access, const std::function<void(SqlSession&)>& work) = 0;
    virtual std::string dialect() const = 0;  // "sqlite" or "postgresql"
};

// Throws std::runtime_error with one line when the database cannot be opened.
// A statement is prepared on a connection the first time it runs there.
std::unique_ptr<SqlDatabase> openSqlite(const std::string& path, int connections);
std::unique_ptr<SqlDatabase> openPostgres(const std::string& url, int connections);

}  // namespace board
