#include "run_verifier.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "game/game_state.h"
#include "game/scene.h"
#include "game/state_digest.h"
#include "records/save_file.h"
#include "run/run_state.h"
#include "tokens.h"

namespace board {

namespace {

constexpr int VerifierNiceness = 10;
// The title's curtain and the Ready before GO, with room for a pause.
constexpr int FramesBeforeGo = 60 * 60;
// The whole state is digested in GO's frame, every 15th frame after it and in
// the frame the run ends. Digesting every frame cost five times the play itself
// (the state holds pools of thousands of trails); a difference between two
// plays that leaves no trace 15 frames on has left them the same run.
constexpr int DigestEvery = 15;

bool inRunScene() { return scene.current == Scene::Mugen || scene.current == Scene::TimeAttack; }

// What the game did, not which keys did it: the keys held and their masks are
// left out, so a key that changes nothing (or a mask of a key never used) does
// not make a copy of a run look like another run.
std::uint64_t playDigest() {
    const KeyCounters held = game.keys;
    const KeyMasks masks = game.save.keyMasks;
    game.keys = KeyCounters{};
    game.save.keyMasks = KeyMasks{};
    const std::uint64_t digest = stateDigest(game);
    game.keys = held;
    game.save.keyMasks = masks;
    return digest;
}

}  // namespace

RunVerifier::RunVerifier(std::string workFolder, std::size_t queueLimit, PlayLimits limits)
    : saveFile_(std::move(workFolder) + "/" + SaveFileName),
      queueLimit_(queueLimit),
      limits_(limits),
      worker_([this] { work(); }) {}

RunVerifier::~RunVerifier() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    ready_.notify_all();
    worker_.join();
}

int RunVerifier::longestReplay() const { return FramesBeforeGo + limits_.longestRun + limits_.longestAfterEnd; }

std::optional<std::future<Verified>> RunVerifier::verify(replay::ReplayFile replay, const std::string& address,
                                                         const std::string& name) {
    auto job = std::make_unique<Job>();
    // A run costs the frames it may be played for, its idle frames no more than the limits allow.
    const double cost = std::min(replay.endFrame, longestReplay());
    job->replay = std::move(replay);
    job->address = address;
    job->name = name;
    std::future<Verified> played = job->played.get_future();
    {
        std::lock_guard lock(mutex_);
        // One address may hold half the queue at the most: the rest is for others.
        const std::size_t fromAddress = static_cast<std::size_t>(std::count_if(
            queue_.begin(), queue_.end(), [&address](const auto& queued) { return queued->address == address; }));
        if (queue_.size() >= queueLimit_ || fromAddress >= std::max<std::size_t>(1, queueLimit_ / 2))
            return std::nullopt;
        // Fair queueing: a run's turn comes after its address's and its name's earlier work.
        job->start = std::max({now_, addressDone_[address], nameDone_[name]});
        addressDone_[address] = nameDone_[name] = job->start + cost;
        job->order = order_++;
        queue_.push_back(std::move(job));
    }
    ready_.notify_one();
    return played;
}

std::size_t RunVerifier::waiting() {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

// Called locked, with a run waiting: the lowest turn, the earliest of equal turns.
std::unique_ptr<RunVerifier::Job> RunVerifier::next() {
    const auto first = std::min_element(queue_.begin(), queue_.end(), [](const auto& a, const auto& b) {
        return a->start != b->start ? a->start < b->start : a->order < b->order;
    });
    std::unique_ptr<Job> job = std::move(*first);
    queue_.erase(first);
    now_ = job->start;
    // Work that ended before now takes no turn from anyone: forget it.
    std::erase_if(addressDone_, [this](const auto& entry) { return entry.second <= now_; });
    std::erase_if(nameDone_, [this](const auto& entry) { return entry.second <= now_; });
    return job;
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
            job = next();
        }
        const auto began = std::chrono::steady_clock::now();
        Verified played = play(job->replay);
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
// The run is played on a clock of exactly 60 frames a second, whatever its
// clock lines say: the course plays the same on any clock, and a board figure
// is counted in frames, so no written clock can reach it, nor make a copy of a
// run look like another run.
Verified RunVerifier::play(replay::ReplayFile& replay) {
    replay.clock = replay::ClockTrack{};
    replay.header.paceNumerator = 1000;
    replay.header.paceDenominator = 60;
    Verified verified;
    Sha256 digests;
    int go = 0;
    int ended = 0;
    const auto afterFrame = [&](int frame) {
        if (go == 0 && inRunScene() && run.goStarted) go = frame;
        if (go != 0 && ended == 0 && (run.ended || (frame - go) % DigestEvery == 0)) {
            std::uint64_t digest = playDigest();
            unsigned char bytes[8];
            for (unsigned char& byte : bytes) {
                byte = static_cast<unsigned char>(digest);
                digest >>= 8;
            }
            digests.add(bytes, sizeof bytes);
        }
        if (go != 0 && ended == 0 && run.ended) ended = frame;
        verified.overLong = (go == 0 && frame > FramesBeforeGo) ||
                            (go != 0 && ended == 0 && frame - go > limits_.longestRun) ||
                            (ended != 0 && frame - ended > limits_.longestAfterEnd);
        return !verified.overLong;
    };
    std::remove(saveFile_.c_str());
    verified.played = playReplay(replay, afterFrame);
    std::remove(saveFile_.c_str());
    verified.playSha256 = digests.hex();
    return verified;
}

}  // namespace board
