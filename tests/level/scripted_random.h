// A scripted stand-in for the level's random numbers: each randomUpTo(n)
// answers the next scripted value for that n, or a quiet value once the
// script for n runs out (n for 1 and 10, so that no picture or item is
// placed; 0 otherwise). Every call's n is logged in order.
#pragma once

#include <map>
#include <vector>

#include "level/level_random.h"

namespace scripted {

inline std::map<int, std::vector<int>> answers;
inline std::map<int, std::size_t> used;
inline std::vector<int> calls;

inline int quiet(int n) { return n == 1 || n == 10 ? n : 0; }

inline int draw(int n) {
    calls.push_back(n);
    const std::size_t k = used[n]++;
    const auto it = answers.find(n);
    if (it != answers.end() && k < it->second.size() && it->second[k] >= 0) return it->second[k];
    return quiet(n);
}

inline void install() {
    answers.clear();
    used.clear();
    calls.clear();
    levelRandomUpTo = draw;
}

inline void uninstall() { levelRandomUpTo = drawFromGameRandom; }

// Answers for n: 0 at the given occurrences (counted from 0), quiet elsewhere.
inline std::vector<int> zerosAt(std::vector<int> occurrences) {
    std::vector<int> result;
    for (int k : occurrences) {
        if (static_cast<int>(result.size()) <= k) result.resize(k + 1, -1);
        result[k] = 0;
    }
    return result;
}

inline int count(int n) {
    int c = 0;
    for (int call : calls) c += call == n ? 1 : 0;
    return c;
}

}  // namespace scripted
