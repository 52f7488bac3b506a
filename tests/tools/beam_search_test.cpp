/*
 * Runs the beam search over a small simulated course, then replays the keys it returned in a fresh
 * world, so the result is checked by the simulation itself. The search sees PitWorld through the
 * solver::World interface, where states are kept under an index, step advances one frame and probe
 * reports the outcome. PitWorld has no randomness, so the same keys must end on the same frame.
 */
#include <gtest/gtest.h>

#include <map>

#include "beam_search.h"

namespace {

// A runner on a strip of ground with pits: the light doubles the pace, X jumps
// from the ground, and a pit under the feet ends the run.
class PitWorld : public solver::World {
public:
    struct State {
        int frame = 0;
        float distance = 0.0f;
        float y = 0.0f;  // height above the ground
        float vy = 0.0f;
        bool jumpHeld = false;
        bool failed = false;
        bool finished = false;
    };

    int save() override {
        states_[next_] = state_;
        // next_ only counts up, so a released index is not handed out again and at() throws if
        // restore is given one.
        return next_++;
    }
    void restore(int index) override { state_ = states_.at(index); }
    void release(int index) override { states_.erase(index); }
    void step(const replay::HeldKeys& keys) override {
        if (state_.failed || state_.finished) return;
        ++state_.frame;
        const bool jump = keys.keys[0x2D] != 0;
        // A jump needs a fresh press on the ground, so holding X through a landing does not jump
        // again. From vy 6 the heights run 6, 11, 15, 18, 20, 21, 21, 20, 18, 15, 11, 6, 0:
        // thirteen steps, or 52 units at the fast pace, against pits 20 wide.
        if (jump && !state_.jumpHeld && state_.y == 0.0f) state_.vy = 6.0f;
        state_.jumpHeld = jump;
        state_.distance += keys.keys[0x2C] ? 4.0f : 2.0f;
        state_.y += state_.vy;
        state_.vy -= 1.0f;
        // Grounded steps come through here too, which stops gravity from piling up in vy and
        // leaves y at the exact zero the jump test compares with.
        if (state_.y <= 0.0f) {
            state_.y = 0.0f;
            state_.vy = 0.0f;
            if (inPit(state_.distance)) state_.failed = true;
        }
        if (state_.distance >= 900.0f) state_.finished = true;
    }
    solver::Probe probe() const override {
        solver::Probe p;
        p.frame = state_.frame;
        p.distance = state_.distance;
        p.y = -state_.y;
        p.failed = state_.failed;
        p.finished = state_.finished;
        return p;
    }
    std::size_t kept() const { return states_.size(); }

    static bool inPit(float distance) {
        for (float pit : {150.0f, 400.0f, 700.0f}) {
            if (distance > pit && distance < pit + 20.0f) return true;
        }
        return false;
    }

private:
    State state_;
    std::map<int, State> states_;
    int next_ = 0;
};

TEST(BeamSearchTest, FindsAWayOverEveryPitAndItsKeysPlayItAgain) {
    PitWorld world;
    solver::Settings settings;
    settings.maxFrames = 2000;
    const solver::Outcome outcome = solver::search(world, settings, nullptr);
    ASSERT_TRUE(outcome.finished) << "died at distance " << outcome.last.distance;
    EXPECT_EQ(world.kept(), 0u) << "every kept state is given back";

    PitWorld again;
    for (const replay::HeldKeys& keys : outcome.frames) again.step(keys);
    EXPECT_TRUE(again.probe().finished);
    EXPECT_EQ(again.probe().frame, outcome.last.frame);
    EXPECT_EQ(static_cast<int>(outcome.frames.size()), outcome.last.frame) << "the keys stop at the finish";
    EXPECT_LE(outcome.last.frame, 240) << "the light is worth holding: 900 / 4 is 225 frames";
}

}  // namespace
