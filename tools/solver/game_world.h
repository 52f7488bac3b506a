// The real game as a world for the beam search: the headless player's frames,
// with every kept line of play held as a whole GameState.
#pragma once

#include <memory>
#include <vector>

#include "beam_search.h"
#include "game/game_state.h"
#include "input_script.h"
#include "sim_options.h"

namespace solver {

class GameWorld : public World {
public:
    // The game must already be started with these options; `frame` frames have run.
    GameWorld(const SimOptions& options, int frame) : options_(options), frame_(frame) {}

    int save() override;
    void restore(int index) override;
    void release(int index) override;
    void step(const replay::HeldKeys& keys) override;
    Probe probe() const override;

    int frame() const { return frame_; }

private:
    struct Kept {
        GameState game;
        int frame = 0;
    };
    const SimOptions& options_;
    int frame_;
    std::vector<std::unique_ptr<Kept>> kept_;
    std::vector<int> free_;
};

ScriptedInput scriptedFrom(const replay::HeldKeys& keys);

}  // namespace solver
