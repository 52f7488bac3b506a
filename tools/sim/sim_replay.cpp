#include "sim_replay.h"

#include "app/app.h"
#include "app/replay_watch.h"
#include "extras/retry.h"
#include "game/game_state.h"
#include "game/replay_header.h"
#include "game/run_outcome.h"
#include "game/scene.h"
#include "platform/headless.h"
#include "sim_session.h"

bool loadSimReplay(SimOptions& options, replay::ReplayFile& file, InputScript& input, int& frames, std::string& error) {
    if (!replay::loadReplay(options.replayPath, file, error)) return false;
    useReplay(file, options, input, frames);
    return true;
}

void useReplay(const replay::ReplayFile& file, SimOptions& options, InputScript& input, int& frames) {
    const replay::Header& header = file.header;
    options.seed = header.seed;
    options.start = header.mode == replay::Mode::TimeAttack ? StartChoice{Scene::TimeAttack, header.stage}
                                                            : StartChoice{Scene::Mugen, 0};
    options.dark = header.dark;
    options.clockNumerator = header.paceNumerator;
    options.clockDenominator = header.paceDenominator;
    options.clockTrack = file.clock;
    input.useRules(file.rules);
    frames = file.endFrame;
}

PlayedReplay playReplay(const replay::ReplayFile& file, const std::function<bool(int frame)>& afterFrame) {
    SimOptions options;
    InputScript input;
    int frames = 0;
    useReplay(file, options, input, frames);
    options.noDraw = true;
    PlayedReplay played;
    // A run played before this one in the same process leaves its game behind.
    game = GameState{};
    // A run verified is no game of the player's: no records are read or kept.
    saveSession.inMemory = true;
    const int started = startSimGame(options);
    if (started == StartFailed) return played;
    played.started = true;
    // Nothing reads the calls of a run played to verify it, and noting them
    // (three for each of a frame's thousand trails) was a fifth of its time.
    headless::setLogging(false);
    applyRunInheritance(file.header);
    // A recorded run never retries: a retry ends its recording.
    allowRetry(false);
    RunOutcome outcome;
    bool running = started == StartRunning;
    while (running && played.frames < frames) {
        ++played.frames;
        running = playSimFrame(options, played.frames, input.inputFor(played.frames));
        outcome.afterFrame(clockForFrame(options, played.frames));
        if (afterFrame && !afterFrame(played.frames)) break;
        // Whatever comes after the run left for the title is not this run.
        if (!replayedRunGoesOn(played.frames)) {
            played.leftFrame = played.frames;
            played.lie = replay::endLineLie(file, played.frames);
            break;
        }
    }
    shutDown();
    headless::setLogging(true);
    played.result = outcome.result();
    played.frameResult = outcome.frameResult();
    played.goFrame = outcome.goFrame();
    played.endedFrame = outcome.endedFrame();
    return played;
}
