// The program entry of the web build. The browser owns the loop: it calls
// stepPage once per display refresh (60, 120, 144 Hz, or fewer on a busy
// machine), and the game plays as many of its own 60 Hz frames as the time
// since the last call holds, so a second of play is 60 frames everywhere.
// The page (web/shell.html) mounts the records folder from IndexedDB before
// main runs and saves it back whenever a file in it changed.
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "app/app.h"
#include "app/command_line.h"
#include "app/replay_watch.h"
#include "extras/ghost_race.h"
#include "extras/run_recorder.h"
#include "platform/game_folders.h"
#include "platform/platform.h"
#include "records/replay_shelf.h"
#include "records/save_file.h"
#include "replay/replay_file.h"
#include "shared/assets.h"

namespace {

constexpr double FrameMillis = 1000.0 / 60.0;
// After a stall (a background tab, a long garbage collection) the game goes on
// from where it was instead of racing through the missed frames.
constexpr double MostMillisCaughtUp = 4 * FrameMillis;

struct PageLoop {
    double lastCall = 0;
    double owed = 0;  // game time not yet played, in milliseconds
    bool watching = false;
    replay::ReplayFile watched;
    replay::RuleCursor watchedKeys{watched.rules};
    int watchedFrame = 1;
};

PageLoop page;

// What the page (web/shell.html) hears of the game.
EM_JS(void, tellPageFrameShown, (int replayFrame), { Module.frameShown(replayFrame); });
EM_JS(void, tellPageFilesMayHaveChanged, (), { Module.persistRecords(); });
EM_JS(void, tellPageGameEnded, (), {
    Module.persistRecords();
    Module.gameEnded();
});

bool playOneFrame() {
    if (page.watching) return watchOneFrame(page.watched, page.watchedKeys, page.watchedFrame);
    return runOneFrame();
}

void leavePage() {
    emscripten_cancel_main_loop();
    if (page.watching) {
        stopPlatform();
    } else {
        shutDown();
    }
    tellPageGameEnded();
}

void stepPage() {
    const double now = emscripten_get_now();
    page.owed += now - page.lastCall;
    page.lastCall = now;
    if (page.owed > MostMillisCaughtUp) page.owed = MostMillisCaughtUp;
    while (page.owed >= FrameMillis) {
        page.owed -= FrameMillis;
        const int watchedBefore = page.watchedFrame;
        const bool going = playOneFrame();
        // The replay's frame that was shown, when watching one: tests compare it with the headless player's.
        // A watched run's last frame is on screen too, though the page leaves after it.
        if (going || page.watchedFrame != watchedBefore) tellPageFrameShown(page.watching ? page.watchedFrame - 1 : 0);
        if (!going) {
            leavePage();
            return;
        }
    }
    tellPageFilesMayHaveChanged();
}

bool loadWatchedReplay(const std::string& path) {
    std::string error;
    if (!replay::loadReplay(path, page.watched, error)) {
        std::fprintf(stderr, "prismdash: %s\n", error.c_str());
        return false;
    }
    page.watchedKeys = replay::RuleCursor(page.watched.rules);
    page.watching = true;
    const std::string warning = replay::otherVersionWarning(path, page.watched.header, gameVersion());
    if (!warning.empty()) std::fprintf(stderr, "prismdash: %s\n", warning.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLine line = parseCommandLine(argc, argv, 1);
    if (line.action != CommandAction::Play) return answerCommandLine(line);
    if (!line.replayPath.empty() && !loadWatchedReplay(line.replayPath)) return 2;
    GameFolders folders;
    if (!settleGameFolders(programFolder(), dataFileNames(), folders)) return 1;
    setDataFolder(folders.data.c_str());
    if (!folders.recordsUnkept.empty()) keepRecordsInMemory(folders.recordsUnkept);
    setTargetGhostFolder(folders.data + "/ghosts");
    // The page is the window: its size is the page's, never the screen's, until the player asks.
    enableRunRecording(!page.watching);
    const int started = startWithPlayerSettings(1, true);
    if (started == StartFailed) return -1;
    if (page.watching && started == StartRunning) startRecordedRun(page.watched.header);
    page.lastCall = emscripten_get_now();
    if (started == StartQuitAtOnce) {
        leavePage();
        return 0;
    }
    emscripten_set_main_loop(stepPage, 0, false);
    return 0;
}
