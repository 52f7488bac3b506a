/*
 * Limits submissions with one token bucket for each key, under one mutex. allow sweeps at most
 * once a minute, then refills the key's bucket for the time passed and takes a token if a whole
 * one is there. The sweep comes first, or it could erase the bucket in use.
 */
#include "rate_limiter.h"

#include <algorithm>
#include <cmath>

namespace board {

bool RateLimiter::allow(const std::string& key, int& retryAfterSeconds, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    forgetFullBuckets(now);
    auto [at, added] = buckets_.try_emplace(key, Bucket{burst_, now});
    Bucket& bucket = at->second;
    const double seconds = std::chrono::duration<double>(now - bucket.last).count();
    bucket.tokens = std::min(burst_, bucket.tokens + seconds * perSecond_);
    bucket.last = now;
    if (bucket.tokens >= 1.0) {
        bucket.tokens -= 1.0;
        return true;
    }
    // At 6 a minute, an empty bucket gives 1 / 0.1 = 10 seconds.
    retryAfterSeconds = std::max(1, static_cast<int>(std::ceil((1.0 - bucket.tokens) / perSecond_)));
    return false;
}

// A flood of addresses must not grow the table without end: a full bucket
// holds nothing worth keeping.
void RateLimiter::forgetFullBuckets(Clock::time_point now) {
    if (now - lastSweep_ < std::chrono::minutes(1)) return;
    lastSweep_ = now;
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        const double seconds = std::chrono::duration<double>(now - it->second.last).count();
        it = it->second.tokens + seconds * perSecond_ >= burst_ ? buckets_.erase(it) : std::next(it);
    }
}

}  // namespace board
