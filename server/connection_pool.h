// A fixed set of database connections lent to one thread at a time.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace board {

template <typename Connection>
class ConnectionPool {
public:
    void add(std::unique_ptr<Connection> connection) {
        std::lock_guard lock(mutex_);
        idle_.push_back(std::move(connection));
    }

    // Lends a connection; a thread waits while all of them are lent.
    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<Connection> connection)
            : pool_(pool), connection_(std::move(connection)) {}
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() { pool_.giveBack(std::move(connection_)); }
        Connection& operator*() { return *connection_; }
        Connection* operator->() { return connection_.get(); }
        // A connection left broken is not lent again; the next lease opens a new one.
        void discard() { connection_.reset(); }

    private:
        ConnectionPool& pool_;
        std::unique_ptr<Connection> connection_;
    };

    template <typename Open>
    Lease take(const Open& open) {
        std::unique_lock lock(mutex_);
        available_.wait(lock, [this] { return !idle_.empty() || missing_ > 0; });
        if (idle_.empty()) {
            --missing_;
            lock.unlock();
            try {
                return Lease(*this, open());
            } catch (...) {
                giveBack(nullptr);
                throw;
            }
        }
        std::unique_ptr<Connection> connection = std::move(idle_.back());
        idle_.pop_back();
        return Lease(*this, std::move(connection));
    }

private:
    void giveBack(std::unique_ptr<Connection> connection) {
        {
            std::lock_guard lock(mutex_);
            if (connection) {
                idle_.push_back(std::move(connection));
            } else {
                ++missing_;
            }
        }
        available_.notify_one();
    }

    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<Connection>> idle_;
    int missing_ = 0;  // discarded connections, opened again when needed
};

}  // namespace board
