#include "board_cache.h"

namespace board {

std::vector<StoredRun> BoardCache::runs(const std::string& board, const Page& page, const Fetch& fetch) {
    if (page.offset != 0) return fetch();
    const std::string key = board + "?" + std::to_string(page.limit);
    std::unique_lock lock(mutex_);
    const std::uint64_t generation = generations_[board];
    bool rereader = false;
    const auto kept = tops_.find(key);
    if (kept != tops_.end() && kept->second.generation == generation) {
        Top& top = kept->second;
        if (top.rereading || Clock::now() - top.readAt < longestKept_) return top.runs;
        top.rereading = true;
        rereader = true;
    }
    lock.unlock();
    return read(board, key, generation, rereader, fetch);
}

std::vector<StoredRun> BoardCache::read(const std::string& board, const std::string& key, std::uint64_t generation,
                                        bool rereader, const Fetch& fetch) {
    // A read that began before a change is not kept after it.
    const Clock::time_point readAt = Clock::now();
    std::vector<StoredRun> runs;
    try {
        runs = fetch();
    } catch (...) {
        std::lock_guard lock(mutex_);
        if (rereader && tops_.count(key) != 0) tops_[key].rereading = false;
        throw;
    }
    std::lock_guard lock(mutex_);
    if (generations_[board] == generation) tops_[key] = Top{runs, readAt, generation, false};
    return runs;
}

void BoardCache::forget(const std::string& board) {
    std::lock_guard lock(mutex_);
    ++generations_[board];
}

}  // namespace board
