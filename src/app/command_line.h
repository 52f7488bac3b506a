// The game's command line: what the player asked for before anything starts.
#pragma once

#include <string>

enum class CommandAction {
    Play,     // start the game
    Help,     // print the usage on stdout, exit 0
    Version,  // print the name and version on stdout, exit 0
    Refuse,   // print problem and the usage on stderr, exit 2
};

struct CommandLine {
    CommandAction action = CommandAction::Play;
    int windowed = 0;           // the argument of setWindowed
    bool screenChosen = false;  // --windowed or --fullscreen was given, and wins over settings.ini
    std::string replayPath;     // --replay FILE: watch that recorded run instead of playing
    std::string ghost;          // --ghost best, target, none, a replay file or a URL; empty: settings.ini's choice
    std::string problem;        // for Refuse: one line, without the program's name
    std::string program = "prismdash";  // the name it was run as, for its usage line
};

// "prismdash-windowed" from "/usr/games/prismdash-windowed" or "C:\\pd\\prismdash-windowed.exe".
std::string programName(const char* argv0);

// defaultWindowed is what the program was built as; --windowed and --fullscreen
// override it (the last one given wins).
CommandLine parseCommandLine(int argc, const char* const* argv, int defaultWindowed);

std::string usageText(const std::string& program = "prismdash");
std::string versionText();  // "prismdash 1.2.3"

// Prints what a Help, Version or Refuse line asks for and returns the exit status.
int answerCommandLine(const CommandLine& line);
