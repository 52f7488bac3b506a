#include "app/app.h"
#include "app/command_line.h"

int main(int argc, char** argv) {
    const CommandLine line = parseCommandLine(argc, argv, PRISMDASH_WINDOWED);
    if (line.action != CommandAction::Play) return answerCommandLine(line);
    return programMain(line.windowed);
}
