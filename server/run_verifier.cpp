#include "run_verifier.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#include "records/save_file.h"

namespace board {

namespace {

constexpr int VerifierNiceness = 10;

}  // namespace

RunVerifier::RunVerifier(std::string workFolder, std::size_t queueLimit)
    : saveFile_(std::move(workFolder) + "/" + SaveFileName), queueLimit_(queueLimit), worker_([this] { work(); }) {}

RunVerifier::~RunVerifier() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    ready_.notify_all();
    worker_.join();
}

std::optional<std::future<PlayedReplay>> RunVerifier::verify(replay::ReplayFile replay) {
    auto job = std::make_unique<Job>();
    job->replay = std::move(replay);
    std::future<PlayedReplay> played = job->played.get_future();
    {
        std::lock_guard lock(mutex_);
        if (queue_.size() >= queueLimit_) return std::nullopt;
        queue_.push_back(std::move(job));
    }
    ready_.notify_one();
    return played;
}

std::size_t RunVerifier::waiting() {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void RunVerifier::work() {
    // Playing a run can wait a little; a board read should not wait behind it for a core.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), VerifierNiceness);
    for (;;) {
        std::unique_ptr<Job> job;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        const auto began = std::chrono::steady_clock::now();
        PlayedReplay played = play(job->replay);
        if (observer_) {
            const std::chrono::duration<double> waited = began - job->queuedAt;
            const std::chrono::duration<double> playing = std::chrono::steady_clock::now() - began;
            observer_(waited.count(), playing.count());
        }
        job->played.set_value(std::move(played));
    }
}

// Every run starts from no save file, as a fresh player's does: what an
// earlier run left in it must not change this one.
PlayedReplay RunVerifier::play(const replay::ReplayFile& replay) {
    std::remove(saveFile_.c_str());
    PlayedReplay played = playReplay(replay);
    std::remove(saveFile_.c_str());
    return played;
}

}  // namespace board
