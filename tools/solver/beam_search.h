// A beam search over held keys: every few frames each kept line of play is
// tried with a handful of moves from a saved state, and the best few lines
// survive, spread over the distance and the height so that one dead end cannot
// take them all.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "replay/input_rules.h"

namespace solver {

// What the search needs to know of a state of play.
struct Probe {
    int frame = 0;
    float distance = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float light = 0.0f;
    float gauges = 0.0f;  // red + green + blue
    bool fallen = false;
    bool finished = false;  // on the finish floor
    bool failed = false;
    int chunk = 0;
};

// The game the search plays. A state is kept as an opaque index into the world's store.
class World {
public:
    virtual ~World() = default;
    virtual int save() = 0;  // keeps the current state; returns its index
    virtual void restore(int index) = 0;
    virtual void release(int index) = 0;  // the index may be reused by save
    virtual void step(const replay::HeldKeys& keys) = 0;
    virtual Probe probe() const = 0;
};

struct Settings {
    int beamWidth = 12;
    int segmentFrames = 8;
    // What a unit of stored light is worth in pixels of distance. Worth more,
    // the search hoards light and runs slowly; 40 left normal stage 2 unfinished.
    double lightWeight = 4.0;
    int maxFrames = 20000;
    bool dark = false;
};

struct Outcome {
    bool finished = false;
    std::vector<replay::HeldKeys> frames;  // the keys of every frame from the search's start
    Probe last;                            // where the best line ended (finished, or the furthest before all died)
    long framesPlayed = 0;
};

using Progress = std::function<void(const Probe& best, int alive)>;

Outcome search(World& world, const Settings& settings, const Progress& progress);

}  // namespace solver
