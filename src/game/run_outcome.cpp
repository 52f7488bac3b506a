/*
 * Keeps a run's result up to date frame by frame, remembering the frame numbers of GO and the end
 * so a time can be given by clock or by frames.
 */
#include "game/run_outcome.h"

#include "game/scene.h"
#include "run/run_state.h"

void RunOutcome::afterFrame(int millis) {
    ++frame_;
    const bool inRun = scene.current == Scene::Mugen || scene.current == Scene::TimeAttack;
    if (inRun && run.goStarted && goFrame_ == 0) goFrame_ = frame_;
    if (scene.current == Scene::Mugen) {
        // Taken anew each frame, so a MUGEN run left midway still has its distance.
        result_ = {replay::Result::Kind::Range, run.distance, 0};
        if (run.ended && endedFrame_ == 0) endedFrame_ = frame_;
        return;
    }
    if (scene.current != Scene::TimeAttack || endedFrame_ != 0) return;
    if (!run.ended) return;
    endedFrame_ = frame_;
    // The same reading the run end keeps as the record, in the frame the run ended.
    result_ = run.failed ? replay::Result{replay::Result::Kind::Fell, 0.0f, 0}
                         : replay::Result{replay::Result::Kind::Time, 0.0f, (millis - run.clockStartMillis) / 10};
}

replay::Result RunOutcome::frameResult() const {
    if (result_.kind != replay::Result::Kind::Time) return result_;
    // GO at frame 100 and the end at 1900 give 1800 frames, or 3000 hundredths.
    return {replay::Result::Kind::Time, 0.0f, centisForFrames(endedFrame_ - goFrame_)};
}
