#include "app/replay_watch.h"

#include <cstdio>

#include "app/app.h"
#include "app/pause.h"
#include "app/replay_header.h"
#include "app/run_recorder.h"
#include "app/scene.h"
#include "frontend/title.h"
#include "platform/platform.h"
#include "run/run_state.h"
#include "shared/assets.h"
#include "shared/random.h"

void startRecordedRun(const replay::Header& header) {
    gameRandom.state = header.seed;
    scene.dark = header.dark;
    // Straight to the run: the credits fade is skipped, and with it the asset loading.
    loadAllAssets();
    title.creditsDone = true;
    if (header.mode == replay::Mode::TimeAttack) {
        scene.stage = header.stage;
        scene.next = SceneTimeAttack;
    } else {
        scene.next = SceneMugen;
    }
    applyRunInheritance(header);
}

bool replayedRunGoesOn(int frame) {
    return frame < replay::RunFirstFrame || scene.current == SceneMugen || scene.current == SceneTimeAttack;
}

bool watchOneFrame(const replay::ReplayFile& replay, replay::RuleCursor& keys, int& frame, std::string* lie) {
    if (frame > replay.endFrame) return false;
    if (holdForPause(pauseRequested())) return pausedFrame();
    const replay::HeldKeys held = keys.keysFor(frame);
    feedRecordedFrame(held.keys, held.padBits, held.mouse ? 1 : 0, replay.millisFor(frame));
    const int played = frame++;
    if (!playGameFrame(RunOwner::Replay)) return false;
    if (replayedRunGoesOn(played)) return true;
    if (lie != nullptr) *lie = replay::endLineLie(replay, played);
    return false;
}

int watchReplay(const replay::ReplayFile& replay, const std::string& name, int windowed, bool windowedFromCommandLine) {
    enableRunRecording(false);
    const int started = startWithPlayerSettings(windowed, windowedFromCommandLine);
    if (started == StartFailed) return -1;
    if (started == StartRunning) {
        startRecordedRun(replay.header);
        replay::RuleCursor keys(replay.rules);
        int frame = 1;
        std::string lie;
        while (watchOneFrame(replay, keys, frame, &lie)) {
        }
        if (!lie.empty()) {
            stopPlatform();
            std::fprintf(stderr, "prismdash: %s: %s\n", name.c_str(), lie.c_str());
            return WatchedReplayLied;
        }
    }
    stopPlatform();
    return 0;
}
