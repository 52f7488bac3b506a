/*
 * Takes the program from its command line to its exit status. Lines that do not ask for play are
 * answered at once; otherwise the replay and ghost are read, the folders settled, and either the
 * replay is watched or the game is played.
 */
#include <cstdio>
#include <string>

#include "app/app.h"
#include "app/command_line.h"
#include "app/replay_watch.h"
#include "extras/ghost_race.h"
#include "platform/game_folders.h"
#include "platform/platform.h"
#include "platform/system.h"
#include "records/replay_shelf.h"
#include "records/save_file.h"
#include "replay/replay_file.h"
#include "shared/assets.h"

namespace {

constexpr int ExitNoData = 1;
constexpr int ExitNoWindow = 1;  // said in one line by the platform
constexpr int ExitBadReplay = 2;

// Turns the -1 of a failed start into 1; other results pass unchanged.
int exitStatus(int played) { return played < 0 ? ExitNoWindow : played; }

// Read, like the replay, before the folders are settled.
void chooseCommandLineGhost(const std::string& ghost) {
    // A ghost that cannot be used costs one line on stderr and the game still starts, unlike a bad
    // replay, which ends the program.
    std::string problem;
    if (!ghost.empty() && !chooseGhostToRace(ghost, problem)) std::fprintf(stderr, "prismdash: %s\n", problem.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    useStartingConsole();
    // PRISMDASH_WINDOWED is the build's default, which --windowed or --fullscreen overrides.
    const CommandLine line = parseCommandLine(argc, argv, PRISMDASH_WINDOWED);
    if (line.action != CommandAction::Play) return answerCommandLine(line);
    // The replay is read before the folders are settled: an installed game moves into its records folder.
    replay::ReplayFile watched;
    if (!line.replayPath.empty()) {
        std::string error;
        if (!replay::loadReplay(line.replayPath, watched, error)) {
            std::fprintf(stderr, "prismdash: %s\n", error.c_str());
            return ExitBadReplay;
        }
        // A replay from another version is still played, with a warning.
        const std::string warning = replay::otherVersionWarning(line.replayPath, watched.header, gameVersion());
        if (!warning.empty()) std::fprintf(stderr, "prismdash: %s\n", warning.c_str());
    }
    chooseCommandLineGhost(line.ghost);
    GameFolders folders;
    if (!settleGameFolders(programFolder(), dataFileNames(), folders)) return ExitNoData;
    setDataFolder(folders.data.c_str());
    if (!folders.recordsUnkept.empty()) keepRecordsInMemory(folders.recordsUnkept);
    setTargetGhostFolder(folders.data + "/ghosts");
    if (!line.replayPath.empty())
        return exitStatus(watchReplay(watched, line.replayPath, line.windowed, line.screenChosen));
    return exitStatus(programMain(line.windowed, line.screenChosen));
}
