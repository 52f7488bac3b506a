/*
 * Turns the program's arguments into a CommandLine and answers those that ask for text instead of
 * play. parseCommandLine reads from left to right, prints nothing and stops at the first help,
 * version or mistake. answerCommandLine then prints what the resulting action calls for and gives
 * the exit status.
 */
#include "app/command_line.h"

#include <cstdio>
#include <cstring>

#include "records/replay_shelf.h"

namespace {

constexpr int ExitUsage = 2;

bool is(const char* argument, const char* option) { return std::strcmp(argument, option) == 0; }

// Works on a copy of the line read so far, so the program name survives for the usage text.
CommandLine refuse(CommandLine line, const std::string& problem) {
    line.action = CommandAction::Refuse;
    line.problem = problem;
    return line;
}

}  // namespace

std::string programName(const char* argv0) {
    std::string name = argv0 != nullptr ? argv0 : "";
    // Both separators are looked for on every platform. A path that ends in one, such as
    // "/usr/games/", leaves nothing and falls back to "prismdash" below.
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    // The length check keeps a file called just ".exe" from losing its whole name.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0) name.resize(name.size() - 4);
    return name.empty() ? "prismdash" : name;
}

CommandLine parseCommandLine(int argc, const char* const* argv, int defaultWindowed) {
    CommandLine line;
    line.windowed = defaultWindowed;
    // An argument list may be empty, without even a program name; the default name then stays.
    if (argc > 0) line.program = programName(argv[0]);
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        // Returns at once, so order matters: "--help --bogus" prints the help, while "--bogus
        // --help" is refused.
        if (is(argument, "--help") || is(argument, "-h")) {
            line.action = CommandAction::Help;
            return line;
        }
        if (is(argument, "--version")) {
            line.action = CommandAction::Version;
            return line;
        }
        if (is(argument, "--windowed")) {
            line.windowed = 1;
            line.screenChosen = true;
        } else if (is(argument, "--fullscreen")) {
            line.windowed = 0;
            line.screenChosen = true;
        } else if (is(argument, "--replay")) {
            // An empty value is refused like a missing one, because an empty replayPath means that
            // no replay was asked for. Any other text is taken as the file, even with a leading
            // dash, and ++i keeps it from being read as an option.
            if (i + 1 >= argc || argv[i + 1][0] == '\0') return refuse(line, "--replay needs a replay file");
            line.replayPath = argv[++i];
        } else if (is(argument, "--ghost")) {
            if (i + 1 >= argc || argv[i + 1][0] == '\0')
                return refuse(line, "--ghost needs best, target, none, a replay file or a board URL");
            // Only stored here; whether such a ghost can be raced is found out later, in main.
            line.ghost = argv[++i];
        } else if (argument[0] == '-') {
            return refuse(line, std::string("unknown option '") + argument + "'");
        } else {
            // An empty argument lands here too, since its first character is the terminator and
            // not a dash.
            return refuse(line, std::string("unexpected argument '") + argument + "'");
        }
    }
    return line;
}

std::string usageText(const std::string& program) {
    return "usage: " + program + " [--windowed | --fullscreen] [--replay FILE] [--ghost WHICH] [--help] [--version]\n" +
           "  --windowed     play in a window that can be resized\n"
           "  --fullscreen   play on the whole screen (Alt+Enter or F11 switches while playing)\n"
           "  --replay FILE  watch a recorded run (from replays/) again; Escape leaves, P pauses;\n"
           "                 at a TIME ATTACK run's end, R races it as your ghost\n"
           "  --ghost WHICH  the ghost TIME ATTACK races: best (your best run, the default), target\n"
           "                 (the run shipped with the game), none, a replay FILE of that stage, or a\n"
           "                 board URL: http://HOST/api/boards/timeattack/1/normal races its first place,\n"
           "                 http://HOST/api/runs/ID/replay that run\n"
           "  --help         print this help and exit\n"
           "  --version      print the version and exit\n"
           "The data folder is $PRISMDASH_DATA, ./data or the installed one beside the program;\n"
           "records go beside ./data, or to ${XDG_DATA_HOME:-~/.local/share}/prismdash when installed.\n";
}

std::string versionText() { return "prismdash " + gameVersion() + "\n"; }

int answerCommandLine(const CommandLine& line) {
    switch (line.action) {
        case CommandAction::Help:
            std::fputs(usageText(line.program).c_str(), stdout);
            return 0;
        case CommandAction::Version:
            std::fputs(versionText().c_str(), stdout);
            return 0;
        case CommandAction::Refuse:
            // The message begins with the fixed name, while the usage line shows the name the
            // program was run as.
            std::fprintf(stderr, "prismdash: %s\n%s", line.problem.c_str(), usageText(line.program).c_str());
            return ExitUsage;
        // Nothing to print; main does not come here for a line that plays.
        case CommandAction::Play:
            break;
    }
    return 0;
}
