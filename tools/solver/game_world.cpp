/*
 * Lets the beam search play the real game, whose state lives in globals. Saving copies those
 * globals into a numbered slot and restoring copies them back, so one game serves many lines in
 * turn. The frame number travels with each copy because the clock is derived from it.
 */
#include "game_world.h"

#include <cstring>

#include "sim_session.h"

namespace solver {

ScriptedInput scriptedFrom(const replay::HeldKeys& keys) {
    ScriptedInput input;
    std::memcpy(input.keys, keys.keys, sizeof input.keys);
    input.padBits = keys.padBits;
    input.mouse = keys.mouse;
    return input;
}

int GameWorld::save() {
    int index;
    // Released slots are reused first, so memory grows only to the largest number of states held
    // at once.
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<int>(kept_.size());
        kept_.push_back(std::make_unique<Kept>());
    }
    snapshotGame(kept_[static_cast<std::size_t>(index)]->game);
    kept_[static_cast<std::size_t>(index)]->frame = frame_;
    return index;
}

void GameWorld::restore(int index) {
    const Kept& kept = *kept_[static_cast<std::size_t>(index)];
    restoreGame(kept.game);
    frame_ = kept.frame;
}

// The slot keeps its memory. Release an index once only, or two later saves would share it.
void GameWorld::release(int index) { free_.push_back(index); }

void GameWorld::step(const replay::HeldKeys& keys) { playSimFrame(options_, ++frame_, scriptedFrom(keys)); }

Probe GameWorld::probe() const {
    Probe p;
    p.frame = frame_;
    p.distance = run.distance;
    p.x = runner.x;
    p.y = runner.y;
    p.light = runner.light;
    p.gauges = runner.red + runner.green + runner.blue;
    p.fallen = runner.fallen != 0;
    p.finished = run.ended && !run.failed;
    // A run that failed, or that left its scene some other way, has nothing more to find.
    p.failed = (run.ended && run.failed) || scene.current != Scene::TimeAttack;
    p.chunk = level.chunkCount;
    return p;
}

}  // namespace solver
