/*
 * Answers the first page of a board from memory and asks the caller's fetch for the rest. An entry
 * is used while its generation equals its board's count in generations_. forget() only raises that
 * count, so an outdated top stays in tops_ for a failed fetch to fall back on until the next
 * successful read replaces it.
 */
#include "board_cache.h"

namespace board {

std::vector<StoredRun> BoardCache::runs(const std::string& board, const Page& page, const Fetch& fetch, bool* stale) {
    if (stale != nullptr) *stale = false;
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
    // The mutex is let go before fetch, so a slow database read does not hold up readers whose top
    // is in memory.
    lock.unlock();
    return read(board, key, generation, rereader, fetch, stale);
}

std::vector<StoredRun> BoardCache::read(const std::string& board, const std::string& key, std::uint64_t generation,
                                        bool rereader, const Fetch& fetch, bool* stale) {
    // A read that began before a change is not kept after it.
    const Clock::time_point readAt = Clock::now();
    std::vector<StoredRun> runs;
    try {
        runs = fetch();
    } catch (...) {
        std::lock_guard lock(mutex_);
        const auto kept = tops_.find(key);
        if (kept == tops_.end() || stale == nullptr) throw;
        if (rereader) kept->second.rereading = false;
        *stale = true;
        return kept->second.runs;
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
