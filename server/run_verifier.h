// Plays submitted replays headless, one at a time (the game keeps its one run
// in this process's globals), in the order they came. The queue is bounded: a
// submission that finds it full is told to come back rather than wait unseen.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "replay/replay_file.h"
#include "sim_replay.h"

namespace board {

class RunVerifier {
public:
    // workFolder: an empty folder of the server's own, where the game keeps its save.ini while it plays.
    RunVerifier(std::string workFolder, std::size_t queueLimit);
    ~RunVerifier();
    RunVerifier(const RunVerifier&) = delete;
    RunVerifier& operator=(const RunVerifier&) = delete;

    // Empty when the queue is full.
    std::optional<std::future<PlayedReplay>> verify(replay::ReplayFile replay);
    std::size_t waiting();
    // Told of each run played: how long it waited in the queue and how long it took, in seconds.
    using Observer = std::function<void(double waited, double played)>;
    void setObserver(Observer observer) { observer_ = std::move(observer); }

private:
    struct Job {
        replay::ReplayFile replay;
        std::promise<PlayedReplay> played;
        std::chrono::steady_clock::time_point queuedAt = std::chrono::steady_clock::now();
    };
    void work();
    PlayedReplay play(const replay::ReplayFile& replay);

    std::string saveFile_;
    std::size_t queueLimit_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::unique_ptr<Job>> queue_;
    bool stopping_ = false;
    Observer observer_;
    std::thread worker_;
};

}  // namespace board
