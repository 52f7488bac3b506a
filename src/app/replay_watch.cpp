#include "app/replay_watch.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "app/app.h"
#include "extras/ghost_race.h"
#include "extras/retry.h"
#include "extras/run_recorder.h"
#include "frontend/title.h"
#include "game/replay_header.h"
#include "game/scene.h"
#include "menus/pause.h"
#include "platform/key_codes.h"
#include "platform/platform.h"
#include "run/run_state.h"
#include "shared/assets.h"
#include "shared/random.h"
#include "shared/save_data.h"

void startRecordedRun(const replay::Header& header) {
    // Retrying would start a run of its own under the recording's keys.
    allowRetry(false);
    gameRandom.state = header.seed;
    scene.dark = header.dark;
    // Straight to the run: the credits fade is skipped, and with it the asset loading.
    loadAllAssets();
    title.creditsDone = true;
    if (header.mode == replay::Mode::TimeAttack) {
        scene.stage = header.stage;
        scene.next = Scene::TimeAttack;
    } else {
        scene.next = Scene::Mugen;
    }
    applyRunInheritance(header);
}

bool replayedRunGoesOn(int frame) {
    return frame < replay::RunFirstFrame || scene.current == Scene::Mugen || scene.current == Scene::TimeAttack;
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

namespace {

enum class AtResult { Race, Leave };

// What the player had before the watched run took the records' and the runner's
// places: a run raced after it starts from these, as after the title.
struct PlayersStart {
    SaveData save;
    replay::Header header;
};

// Keys that make no choice on the result: the pause key pauses, Escape leaves
// through the game, and the modifiers, Caps Lock and F11 only come along.
bool choosesNothing(int dik) {
    switch (dik) {
        case DikEscape:
        case DikPause:
        case DikLeftCtrl:
        case DikRightCtrl:
        case DikLeftShift:
        case DikRightShift:
        case DikLeftAlt:
        case DikRightAlt:
        case DikCapsLock:
        case DikF11:
            return true;
        default:
            return false;
    }
}

// Keys and buttons the player already held when the result came are no choice until released.
struct HeldAtResult {
    char keys[256] = {};
    std::uint32_t pad = 0;
};

bool wentDown(bool now, bool before) { return now && !before; }

// One frame on the watched run's result, which waits for the player as a played
// run's does; true with choice set once the player made one.
bool resultFrame(HeldAtResult& held, int millis, AtResult& choice) {
    if (holdForPause(pauseRequested())) {
        if (pausedFrame()) return false;
        choice = AtResult::Leave;
        return true;
    }
    char keys[256];
    readMachineKeyboard(keys);
    const std::uint32_t pad = readPadButtons();
    bool race = wentDown(keys[retryKey()] != 0, held.keys[retryKey()] != 0) ||
                wentDown((pad & PadBack) != 0, (held.pad & PadBack) != 0);
    bool leave = (pad & ~held.pad & ~(PadBack | PadStart)) != 0;
    for (int k = 0; k < 256; ++k) {
        if (k != retryKey() && !choosesNothing(k) && wentDown(keys[k] != 0, held.keys[k] != 0)) leave = true;
    }
    std::copy(keys, keys + 256, held.keys);
    held.pad = pad;
    if (race || leave) {
        choice = race ? AtResult::Race : AtResult::Leave;
        return true;
    }
    static const std::uint8_t noKeys[256] = {};
    feedRecordedFrame(noKeys, 0, 0, millis);
    if (playGameFrame(RunOwner::Replay)) {
        // As on a played run's result, the ghost the key would race is computed while the player looks.
        tendGhost(GhostSliceMillis);
        return false;
    }
    choice = AtResult::Leave;
    return true;
}

AtResult waitOnResult(const replay::ReplayFile& replay, const std::string& name, int frame) {
    chooseGhost(GhostChoice::File, &replay, name);
    HeldAtResult held;
    readMachineKeyboard(held.keys);
    held.pad = readPadButtons();
    AtResult choice = AtResult::Leave;
    for (int shown = 1;; ++shown) {
        // The clock goes on from the recording's last reading; the run's time is kept already.
        const int millis = replay.millisFor(frame - 1) + (shown * 1000 + 30) / 60;
        if (resultFrame(held, millis, choice)) return choice;
    }
}

bool watchedRunEnded(const replay::ReplayFile& replay) {
    return replay.header.mode == replay::Mode::TimeAttack && scene.current == Scene::TimeAttack &&
           scene.next == Scene::TimeAttack && run.ended;
}

// The watched run becomes the ghost of a run of the player's own on the same
// stage and variant, which starts through the curtain as a retry does. From
// there the game is the player's: the run is recorded, its records are saved,
// and the retry key races the watched run again.
int raceWatchedRun(const PlayersStart& player) {
    stopRecordedFrames();
    applyRunInheritance(player.header);
    saveData = player.save;
    // Racing is on since the watch began, and the ghost half computed on the result stays so.
    enableRunRecording(true);
    resetRetry();
    requestRetry();
    while (runOneFrame()) {
    }
    shutDown();
    return 0;
}

}  // namespace

int watchReplay(const replay::ReplayFile& replay, const std::string& name, int windowed, bool windowedFromCommandLine) {
    enableRunRecording(false);
    // A TIME ATTACK run is watched as it was raced: splits against the player's best, and the best's ghost.
    const bool raceable = replay.header.mode == replay::Mode::TimeAttack;
    enableRacing(raceable);
    const int started = startWithPlayerSettings(windowed, windowedFromCommandLine);
    if (started == StartFailed) return -1;
    if (started == StartRunning) {
        const PlayersStart player{saveData, headerForRunStart()};
        startRecordedRun(replay.header);
        replay::RuleCursor keys(replay.rules);
        int frame = 1;
        std::string lie;
        bool ended = false;
        for (;;) {
            ended = raceable && watchedRunEnded(replay);
            if (ended || !watchOneFrame(replay, keys, frame, &lie)) break;
        }
        if (!lie.empty()) {
            stopPlatform();
            std::fprintf(stderr, "prismdash: %s: %s\n", name.c_str(), lie.c_str());
            return WatchedReplayLied;
        }
        if (ended && waitOnResult(replay, name, frame) == AtResult::Race) return raceWatchedRun(player);
    }
    stopPlatform();
    return 0;
}
