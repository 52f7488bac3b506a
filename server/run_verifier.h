// Plays submitted replays headless, one at a time (the game keeps its one run
// in this process's globals). The queue is bounded: a submission that finds it
// full is told to come back rather than wait unseen.
// The queue is shared fairly: each address and each name has its turn, in
// proportion to the frames its runs cost, so that a sender of hour-long runs
// delays an honest run by at most the one being played.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "replay/replay_file.h"
#include "sim_replay.h"

namespace board {

// How long the parts of a run may be, in frames.
struct PlayLimits {
    int longestRun = 60 * 60 * 60;       // from GO to the run's end
    int longestAfterEnd = 10 * 60 * 60;  // from the run's end to the title
};

struct Verified {
    PlayedReplay played;
    std::string playSha256;  // of the whole-state digest of every frame from GO to the run's end
    bool overLong = false;   // stopped where it passed the limits
};

class RunVerifier {
public:
    // workFolder: an empty folder of the server's own, where the game keeps its save.ini while it plays.
    RunVerifier(std::string workFolder, std::size_t queueLimit, PlayLimits limits);
    ~RunVerifier();
    RunVerifier(const RunVerifier&) = delete;
    RunVerifier& operator=(const RunVerifier&) = delete;

    // Empty when the queue is full, or holds as many of this address's runs as it may.
    std::optional<std::future<Verified>> verify(replay::ReplayFile replay, const std::string& address,
                                                const std::string& name);
    std::size_t waiting();
    // Told of each run played: how long it waited in the queue and how long it took, in seconds.
    using Observer = std::function<void(double waited, double played)>;
    void setObserver(Observer observer) { observer_ = std::move(observer); }
    // The frames from the start to the title that a run within the limits can take.
    int longestReplay() const;

private:
    struct Job {
        replay::ReplayFile replay;
        std::string address;
        std::string name;
        double start = 0;  // its turn: the queue plays the lowest first
        std::uint64_t order = 0;
        std::promise<Verified> played;
        std::chrono::steady_clock::time_point queuedAt = std::chrono::steady_clock::now();
    };
    void work();
    std::unique_ptr<Job> next();
    Verified play(replay::ReplayFile& replay);

    std::string saveFile_;
    std::size_t queueLimit_;
    PlayLimits limits_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<std::unique_ptr<Job>> queue_;
    // Where each address's and each name's queued work ends, in frames of play.
    std::map<std::string, double> addressDone_;
    std::map<std::string, double> nameDone_;
    double now_ = 0;  // the turn of the run being played
    std::uint64_t order_ = 0;
    bool stopping_ = false;
    Observer observer_;
    std::thread worker_;
};

}  // namespace board
