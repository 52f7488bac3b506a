#include <cstdio>
#include <string>

#include "app/app.h"
#include "app/command_line.h"
#include "app/replay_watch.h"
#include "platform/game_folders.h"
#include "platform/platform.h"
#include "platform/system.h"
#include "replay/replay_file.h"

namespace {

constexpr int ExitNoData = 1;
constexpr int ExitBadReplay = 2;

}  // namespace

int main(int argc, char** argv) {
    useStartingConsole();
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
    }
    GameFolders folders;
    if (!settleGameFolders(programFolder(), folders)) return ExitNoData;
    setDataFolder(folders.data.c_str());
    if (!line.replayPath.empty()) return watchReplay(watched, line.windowed, line.screenChosen);
    return programMain(line.windowed, line.screenChosen);
}
