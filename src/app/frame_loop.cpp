/*
 * Starts the program, plays it frame by frame and shuts it down. programMain applies the settings,
 * starts the platform and calls runOneFrame until it returns false. Each frame goes either to the
 * pause or to playGameFrame, which steps the game, draws the notices on top and presents the
 * picture. Leaving the loop always leads to shutDown, which saves before the platform stops.
 */
#include "app/app.h"
#include "extras/extras.h"
#include "extras/ghost_race.h"
#include "extras/online_runs.h"
#include "extras/retry.h"
#include "extras/run_recorder.h"
#include "game/input.h"
#include "game/scene.h"
#include "menus/pause.h"
#include "menus/records_notice.h"
#include "menus/settings_notice.h"
#include "platform/platform.h"
#include "platform/screen.h"
#include "records/player_settings.h"
#include "records/save_file.h"
#include "runner/runner.h"

namespace {

bool configurePlatform(int windowed) {
    if (!setGraphicsMode(ScreenWidth, ScreenHeight)) return false;
    setWindowed(windowed);
    setWindowIcon(WindowIconId);
    setWindowTitle("Prism_Dash");
    return true;
}

}  // namespace

int startUp(int windowed) {
    resetPause();
    resetRetry();
    attachExtras();
    // When the configuration fails, the platform is not started at all.
    if (!configurePlatform(windowed) || startPlatform() == -1) return StartFailed;
    if (setDrawTarget(BackBuffer) != 0) return StartFailed;
    gameInit();
    return processMessages() != 0 ? StartQuitAtOnce : StartRunning;
}

bool runOneFrame() {
    // A held frame returns before playGameFrame, so the game does not advance and the recorder
    // gets no input for it.
    if (holdForPause(pauseRequested())) return pausedFrame();
    if (openOptionsFromTitle()) return pausedFrame();
    return playGameFrame(RunOwner::Player);
}

bool playGameFrame(RunOwner owner) {
    if (clearScreen() != 0) return false;
    const FrameInput read = readFrameInput();
    // The player's input passes through takeRetryKey first, and stepGame and recordFrame below
    // both get that result, so the recording holds what the game was given. A replay's input goes
    // on as read.
    const FrameInput input = owner == RunOwner::Player ? takeRetryKey(read) : read;
    if (!stepGame(input)) return false;
    drawRecordsNotice();
    if (owner == RunOwner::Player) {
        showSettingsNotice();
        recordFrame(input);
        saveRecordsOnceSettled();
        drawRetryPrompt();
        tendOnlineRuns();
        drawOnlinePlace();
        tendGhost(GhostSliceMillis);
    } else if (scene.current == Scene::TimeAttack) {
        drawRetryPrompt(PromptFor::WatchedRun);
    }
    presentFrame();
    return processMessages() == 0;
}

void shutDown() {
    finishRecording();
    stopOnlineRuns();
    writeSaveFile();
    stopPlatform();
}

int startWithPlayerSettings(int windowed, bool windowedFromCommandLine) {
    // With records kept in memory, settings.ini is not read and the default settings apply.
    const Settings settings = saveSession.inMemory ? Settings{} : loadPlayerSettings(settingsPath());
    applyPlayerSettings(settings);
    startOnlineRuns();
    return startUp(windowedFromCommandLine ? windowed : windowedFor(settings.screen, windowed));
}

int programMain(int windowed, bool windowedFromCommandLine) {
    enableRunRecording(true);
    enableRacing(true);
    const int started = startWithPlayerSettings(windowed, windowedFromCommandLine);
    if (started == StartFailed) return -1;
    // A quit before the first frame skips the loop but still shuts down, as startUp has already
    // run gameInit.
    if (started == StartRunning) {
        while (runOneFrame()) {
        }
    }
    shutDown();
    return 0;
}
