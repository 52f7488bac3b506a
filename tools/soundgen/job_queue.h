// Runs the generator's jobs on a few worker threads. A job may queue more jobs
// as it finishes (the encodes of a song once both its layers are rendered).
// Every job writes only its own files and results, so the bytes written never
// depend on the number of workers or on which of them ran what.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace soundgen {

class JobQueue {
public:
    using Job = std::function<void()>;

    void add(Job job);
    // Ahead of the rest: finishing started work first frees its memory sooner.
    void addUrgent(Job job);
    // Returns once every job, those queued meanwhile included, has finished.
    void run(unsigned workers);

private:
    void work();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> waiting_;
    unsigned running_ = 0;
};

}  // namespace soundgen
