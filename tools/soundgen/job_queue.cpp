/*
 * Workers share one deque and one count of running jobs, both guarded by the mutex. Each takes
 * jobs from the front until the queue is empty and no job is running.
 */
#include "job_queue.h"

#include <thread>
#include <utility>
#include <vector>

namespace soundgen {

void JobQueue::add(Job job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        waiting_.push_back(std::move(job));
    }
    changed_.notify_one();
}

void JobQueue::addUrgent(Job job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        waiting_.push_front(std::move(job));
    }
    changed_.notify_one();
}

void JobQueue::run(unsigned workers) {
    std::vector<std::thread> threads;
    // The calling thread works too, so run(4) starts three threads and run(1) none.
    for (unsigned w = 1; w < workers; ++w) threads.emplace_back([this] { work(); });
    work();
    for (std::thread& t : threads) t.join();
}

void JobQueue::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // A running job may still queue more, so an empty queue alone is not the end.
        changed_.wait(lock, [this] { return !waiting_.empty() || running_ == 0; });
        if (waiting_.empty()) break;
        Job job = std::move(waiting_.front());
        waiting_.pop_front();
        // Counted under the same lock as the pop, so no worker sees an empty queue and zero
        // running while this job could still add more.
        ++running_;
        lock.unlock();
        job();
        lock.lock();
        --running_;
        changed_.notify_all();
    }
    changed_.notify_all();
}

}  // namespace soundgen
