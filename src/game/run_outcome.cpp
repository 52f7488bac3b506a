#include "game/run_outcome.h"

#include "game/scene.h"
#include "run/run_state.h"

void RunOutcome::afterFrame(int millis) {
    if (scene.current == Scene::Mugen) {
        result_ = {replay::Result::Kind::Range, run.distance, 0};
        return;
    }
    if (scene.current != Scene::TimeAttack || ended_) return;
    if (!run.ended) return;
    ended_ = true;
    // The same reading the run end keeps as the record, in the frame the run ended.
    result_ = run.failed ? replay::Result{replay::Result::Kind::Fell, 0.0f, 0}
                         : replay::Result{replay::Result::Kind::Time, 0.0f, (millis - run.clockStartMillis) / 10};
}
