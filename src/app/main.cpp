#include "app/app.h"
#include "app/command_line.h"
#include "platform/game_folders.h"
#include "platform/platform.h"

namespace {

constexpr int ExitNoData = 1;

}  // namespace

int main(int argc, char** argv) {
    const CommandLine line = parseCommandLine(argc, argv, PRISMDASH_WINDOWED);
    if (line.action != CommandAction::Play) return answerCommandLine(line);
    GameFolders folders;
    if (!settleGameFolders(programFolder(), folders)) return ExitNoData;
    setDataFolder(folders.data.c_str());
    return programMain(line.windowed, line.screenChosen);
}
