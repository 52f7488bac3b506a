// The board in PostgreSQL: every server process keeps its own connections; all
// the state they share lives in the database.
#include <pqxx/pqxx>

#include <set>
#include <stdexcept>

#include "connection_pool.h"
#include "sql_session.h"

namespace board {

namespace {

// One connection with the names of the statements prepared on it. PostgreSQL keeps prepared
// statements per connection, so the two must live and die together: a new connection starts with
// an empty set.
class PostgresConnection {
public:
    explicit PostgresConnection(const std::string& url) : connection_(url) {}

    pqxx::connection& connection() { return connection_; }

    void prepare(const Statement& statement) {
        // Preparing a name twice on one connection is an error in PostgreSQL. Only the name is
        // compared, so two statements with different SQL must not share one. The name is recorded
        // after prepare returns, so a failure leaves it out.
        if (prepared_.count(statement.name) != 0) return;
        connection_.prepare(statement.name, statement.sql);
        prepared_.insert(statement.name);
    }

private:
    pqxx::connection connection_;
    std::set<std::string> prepared_;
};

std::string asParameter(const SqlValue& value) {
    if (const auto* integer = std::get_if<std::int64_t>(&value)) return std::to_string(*integer);
    // std::to_string would cut a double to six decimals, turning 0.1234567 into 0.123457.
    if (const auto* real = std::get_if<double>(&value)) return pqxx::to_string(*real);
    return std::get<std::string>(value);
}

class PostgresSession : public SqlSession {
public:
    PostgresSession(PostgresConnection& connection, pqxx::transaction_base& work)
        : connection_(connection), work_(work) {}

    std::vector<SqlRow> run(const Statement& statement, const std::vector<SqlValue>& values) override {
        connection_.prepare(statement);
        std::vector<std::string> parameters;
        parameters.reserve(values.size());
        for (const SqlValue& value : values) parameters.push_back(asParameter(value));
        const pqxx::result result = work_.exec_prepared(statement.name, pqxx::prepare::make_dynamic_params(parameters));
        std::vector<SqlRow> rows;
        rows.reserve(result.size());
        for (const pqxx::row& row : result) {
            SqlRow texts;
            // A NULL comes back as an empty string, so callers cannot tell the two apart.
            for (const pqxx::field& field : row) texts.emplace_back(field.is_null() ? "" : field.c_str());
            rows.push_back(std::move(texts));
        }
        return rows;
    }

    // Sent without parameters, so the text may hold several statements separated by semicolons,
    // which a prepared statement may not.
    void runScript(const std::string& sql) override { work_.exec(sql); }

private:
    // Both belong to transaction() below, so a session must not be kept after the work it was
    // given to has returned.
    PostgresConnection& connection_;
    pqxx::transaction_base& work_;
};

class PostgresDatabase : public SqlDatabase {
public:
    PostgresDatabase(const std::string& url, int connections) : url_(url) {
        // The first connection is opened whatever the count, and the loop adds the rest: 8 gives
        // one and seven more. A failure to connect throws out of the constructor.
        pool_.add(open());
        for (int i = 1; i < connections; ++i) pool_.add(open());
    }

    // A read runs its statements as they come, without BEGIN and COMMIT: two round trips fewer
    // for a board, whose one statement sees one moment anyway.
    void transaction(Access access, const std::function<void(SqlSession&)>& work) override {
        auto lease = pool_.take([this] { return open(); });
        try {
            if (access == Access::Read) {
                pqxx::nontransaction transaction(lease->connection());
                PostgresSession session(*lease, transaction);
                work(session);
                return;
            }
            pqxx::work transaction(lease->connection());
            PostgresSession session(*lease, transaction);
            work(session);
            // Reached only if work returned. If it threw, the transaction is destroyed uncommitted
            // and its changes are rolled back.
            transaction.commit();
        } catch (const pqxx::broken_connection&) {
            // The transaction and session were destroyed on leaving the try block, so nothing
            // still uses the connection here. Other errors, such as a refused statement, pass by
            // without discarding the lease.
            lease.discard();
            throw;
        }
    }

    std::string dialect() const override { return "postgresql"; }

private:
    std::unique_ptr<PostgresConnection> open() {
        try {
            return std::make_unique<PostgresConnection>(url_);
        } catch (const std::exception& error) {
            // libpq ends its messages with a newline, which would break the one-line error.
            std::string reason = error.what();
            while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
            throw std::runtime_error("cannot connect to PostgreSQL: " + reason);
        }
    }

    std::string url_;
    ConnectionPool<PostgresConnection> pool_;
};

}  // namespace

std::unique_ptr<SqlDatabase> openPostgres(const std::string& url, int connections) {
    return std::make_unique<PostgresDatabase>(url, connections);
}

}  // namespace board
