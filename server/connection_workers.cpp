/*
 * Queues connections and serves them on threads started as demand outgrows the idle ones, with the
 * queue, the idle count and the stop flag under one mutex that is let go while a connection runs.
 */
#include "connection_workers.h"

namespace board {

void ConnectionWorkers::enqueue(std::function<void()> connection) {
    {
        std::lock_guard lock(mutex_);
        waiting_.push_back(std::move(connection));
        // Idle threads already woken for earlier connections are not free for this one.
        if (!stopping_ && idle_ < waiting_.size() && threads_.size() < mostThreads_)
            threads_.emplace_back([this] { work(); });
        noteCrowd();
    }
    ready_.notify_one();
}

void ConnectionWorkers::shutdown() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Swapped out so that the joins run unlocked, as workers need the mutex to finish; a
        // second call, from the destructor, joins nothing.
        threads.swap(threads_);
    }
    ready_.notify_all();
    for (std::thread& thread : threads) thread.join();
}

void ConnectionWorkers::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        ready_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        --idle_;
        if (waiting_.empty()) return;
        std::function<void()> connection = std::move(waiting_.front());
        waiting_.pop_front();
        noteCrowd();
        lock.unlock();
        connection();
        lock.lock();
    }
}

}  // namespace board
