#include "board_cache.h"

namespace board {

nlohmann::json BoardCache::entries(const std::string& board, int limit, int offset,
                                   const std::function<nlohmann::json()>& fetch) {
    if (offset != 0) return fetch();
    const std::string key = board + "?" + std::to_string(limit);
    std::unique_lock lock(mutex_);
    const std::uint64_t generation = generations_[board];
    bool rereader = false;
    const auto kept = tops_.find(key);
    if (kept != tops_.end() && kept->second.generation == generation) {
        Top& top = kept->second;
        if (top.rereading || Clock::now() - top.readAt < longestKept_) return top.entries;
        top.rereading = true;
        rereader = true;
    }
    lock.unlock();
    return read(board, key, generation, rereader, fetch);
}

nlohmann::json BoardCache::read(const std::string& board, const std::string& key, std::uint64_t generation,
                                bool rereader, const std::function<nlohmann::json()>& fetch) {
    // A read that began before a change is not kept after it.
    const Clock::time_point readAt = Clock::now();
    nlohmann::json entries;
    try {
        entries = fetch();
    } catch (...) {
        std::lock_guard lock(mutex_);
        if (rereader && tops_.count(key) != 0) tops_[key].rereading = false;
        throw;
    }
    std::lock_guard lock(mutex_);
    if (generations_[board] == generation) tops_[key] = Top{entries, readAt, generation, false};
    return entries;
}

void BoardCache::forget(const std::string& board) {
    std::lock_guard lock(mutex_);
    ++generations_[board];
}

}  // namespace board
