#include "extras/run_recorder.h"

#include <cstdio>

#include "extras/online_runs.h"
#include "extras/retry.h"
#include "game/replay_header.h"
#include "game/run_outcome.h"
#include "game/scene.h"
#include "platform/platform.h"
#include "records/replay_shelf.h"
#include "records/save_file.h"
#include "run/run_state.h"

namespace {

struct Recording {
    bool enabled = false;
    bool active = false;
    int run = 0;  // runsStarted() of the run recorded last
    replay::ReplayBuilder builder;
    RunOutcome outcome;
    SaveData recordsBefore = {};
    bool offered = false;  // the run went to the board queue as it ended
};

Recording recording;

bool isRunScene(Scene id) { return id == Scene::Mugen || id == Scene::TimeAttack; }

// The run reset has just run behind the closed curtain; nothing has drawn a
// random number since, so the generator's state is the one the run starts from.
void beginRecording() {
    recording.builder.begin(headerForRunStart(), replay::RunFirstFrame);
    recording.outcome = RunOutcome{};
    recording.recordsBefore = saveData;
    recording.active = true;
    recording.offered = false;
    recording.run = runsStarted();
}

// The board hears of a run the frame it ends, while its end still shows: the replay so far
// plays to the same result, and the frames after it until the title are only its coasting.
void offerEndedRun() {
    if (recording.offered || !run.ended) return;
    recording.offered = true;
    if (!boardWanted()) return;
    replay::ReplayBuilder sofar = recording.builder;
    offerRunToBoard(sofar.finish(recording.outcome.result()));
}

// Only the run end keeps a record: a run left before its end (by quitting the
// game) set none, however far it got.
bool setRecord(const replay::Header& header, const replay::Result& result, const SaveData& before) {
    if (result.kind == replay::Result::Kind::Range) {
        const int slot = header.dark ? 1 : 0;
        return result.range > before.bestRange[slot] && saveData.bestRange[slot] == result.range;
    }
    if (result.kind != replay::Result::Kind::Time || header.stage < 1 || header.stage > 3) return false;
    const int slot = bestTimeSlot(header.stage, header.dark);
    return result.centis < before.bestTimes[slot] && saveData.bestTimes[slot] == result.centis;
}

void endRecording() {
    recording.active = false;
    const replay::Result result = recording.outcome.result();
    const replay::ReplayFile file = recording.builder.finish(result);
    shelveReplay(file, setRecord(file.header, result, recording.recordsBefore));
}

// A run longer than any replay holds is let go rather than kept growing.
void dropOverlongRecording() {
    recording.active = false;
    recording.builder = replay::ReplayBuilder{};
    std::fprintf(stderr, "prismdash: this run has lasted over %d hours, longer than a replay holds; it is not kept\n",
                 replay::LongestRunFrames / (60 * 60 * 60));
}

// A retry resets the run without leaving its scene: the frame the curtain
// shuts is the old run's last, and the new one begins behind it.
void noteFrame(const replay::HeldKeys& held, int millis) {
    const bool inRun = isRunScene(scene.current);
    if (recording.active && recording.builder.lastFrame() >= replay::LongestRunFrames) dropOverlongRecording();
    if (recording.active) {
        recording.builder.addFrame(held, millis);
        if (inRun && runsStarted() == recording.run) {
            recording.outcome.afterFrame(millis);
            offerEndedRun();
        } else {
            endRecording();
        }
    }
    if (!recording.active && inRun && runsStarted() != recording.run) beginRecording();
}

}  // namespace

// Each session starts with a recorder of its own: a run an earlier one left
// unfinished is never written into this one's folder.
void enableRunRecording(bool enabled) {
    recording = Recording{};
    recording.enabled = enabled;
    if (enabled) removeStaleReplayTemps();
    recording.run = runsStarted();
}

void recordFrame(const FrameInput& input) {
    if (!recording.enabled) return;
    noteFrame(replay::heldKeysFor(input.keyboard, static_cast<std::uint32_t>(input.pad), input.any), input.millis);
}

bool recordedRunSoFar(replay::ReplayFile& out) {
    if (!recording.active) return false;
    const replay::Result result = recording.outcome.result();
    if (result.kind != replay::Result::Kind::Time) return false;
    replay::ReplayBuilder sofar = recording.builder;
    replay::ReplayFile file = sofar.finish(result);
    if (!setRecord(file.header, result, recording.recordsBefore)) return false;
    out = std::move(file);
    return true;
}

void finishRecording() {
    if (recording.active) endRecording();
}
