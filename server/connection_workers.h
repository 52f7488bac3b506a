// The threads that answer connections. httplib gives each connection one thread
// for as long as the client keeps it open, idle keep-alive included: with a fixed
// pool, a crowd of idle readers holds every thread while a new connection waits
// in line behind them unanswered. Here a thread is started whenever a connection
// finds none free, up to a ceiling; only past it does a connection wait.
#pragma once

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace board {

class ConnectionWorkers : public httplib::TaskQueue {
public:
    // crowded is kept true while a connection waits with every thread taken.
    ConnectionWorkers(std::size_t mostThreads, std::atomic<bool>& crowded)
        : mostThreads_(mostThreads), crowded_(crowded) {}
    ~ConnectionWorkers() override { shutdown(); }
    ConnectionWorkers(const ConnectionWorkers&) = delete;
    ConnectionWorkers& operator=(const ConnectionWorkers&) = delete;

    void enqueue(std::function<void()> connection) override;
    // Every connection taken is served to its end before the threads are joined.
    void shutdown() override;

private:
    void work();
    void noteCrowd() { crowded_ = waiting_.size() > idle_ && threads_.size() >= mostThreads_; }

    std::size_t mostThreads_;
    std::atomic<bool>& crowded_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> waiting_;
    // Threads are kept once started: a peak of connections is likely to come again.
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0;
    bool stopping_ = false;
};

}  // namespace board
