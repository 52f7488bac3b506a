/*
 * Builds small argument vectors, lets parseCommandLine turn them into a CommandLine, and checks
 * the action, screen choice, replay path and refusal text that come back. Where output matters,
 * the CommandLine goes on to answerCommandLine, with stdout and stderr captured before the call
 * and read after it. Whole usage and version outputs are compared with usageText and versionText,
 * so a change of wording there needs no change here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

struct LineCase {
    std::vector<const char*> arguments;  // after the program's name
    // What the parser falls back on when no flag chooses the screen: the two rows without
    // arguments expect this same value back as windowed.
    int builtWindowed;
    CommandAction action;
    int windowed;
    const char* problem;  // a part of the refusal's line, or null
};

// The arguments start at index 1, behind the program's name. No null entry follows the last one,
// so the count passed along is what tells the parser where to stop.
CommandLine parse(const LineCase& c) {
    std::vector<const char*> argv{"prismdash"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    return parseCommandLine(static_cast<int>(argv.size()), argv.data(), c.builtWindowed);
}

// The rows also fix the order of reading. The later screen flag wins, so --windowed --fullscreen
// gives 0 even when built windowed. The first --help, --version or bad argument settles the
// action: --version --bogus shows the version, while --bogus --help is refused.
TEST(CommandLine, OptionsChooseWhatTheProgramDoes) {
    const LineCase cases[] = {
        {{}, 0, CommandAction::Play, 0, nullptr},
        {{}, 1, CommandAction::Play, 1, nullptr},
        {{"--windowed"}, 0, CommandAction::Play, 1, nullptr},
        {{"--fullscreen"}, 1, CommandAction::Play, 0, nullptr},
        {{"--windowed", "--fullscreen"}, 1, CommandAction::Play, 0, nullptr},
        {{"--help"}, 0, CommandAction::Help, 0, nullptr},
        {{"-h"}, 0, CommandAction::Help, 0, nullptr},
        {{"--windowed", "--version"}, 0, CommandAction::Version, 1, nullptr},
        {{"--version", "--bogus"}, 0, CommandAction::Version, 0, nullptr},
        {{"--bogus"}, 0, CommandAction::Refuse, 0, "unknown option '--bogus'"},
        {{"--windowed", "-x"}, 0, CommandAction::Refuse, 0, "unknown option '-x'"},
        {{"--Windowed"}, 0, CommandAction::Refuse, 0, "unknown option '--Windowed'"},
        {{"save.ini"}, 0, CommandAction::Refuse, 0, "unexpected argument 'save.ini'"},
        {{"--bogus", "--help"}, 0, CommandAction::Refuse, 0, "--bogus"},
    };
    for (const LineCase& c : cases) {
        std::string shown;
        for (const char* argument : c.arguments) shown += std::string(argument) + " ";
        SCOPED_TRACE(shown + "built windowed " + std::to_string(c.builtWindowed));
        const CommandLine line = parse(c);
        EXPECT_EQ(line.action, c.action);
        // The other actions open no game window, so their windowed value in the table is not
        // compared.
        if (c.action == CommandAction::Play) {
            EXPECT_EQ(line.windowed, c.windowed);
            // Each Play row with arguments holds a screen flag, so having arguments at all stands
            // for having chosen. A Play row with some other option would break this shortcut.
            EXPECT_EQ(line.screenChosen, !c.arguments.empty()) << "settings.ini chooses unless a flag does";
        }
        if (c.problem != nullptr) {
            EXPECT_NE(line.problem.find(c.problem), std::string::npos) << line.problem;
            EXPECT_EQ(line.problem.find('\n'), std::string::npos) << "one line";
        }
    }
}

// The word after --replay is taken as the path whatever it looks like: "-odd-name.replay" is a
// path here, though alone it would look like an option. A missing word and an empty one are
// refused with the same line.
TEST(CommandLine, ReplayNamesTheRunToWatch) {
    struct ReplayCase {
        std::vector<const char*> arguments;
        const char* path;  // null: refused
        int windowed;
    };
    const ReplayCase cases[] = {
        {{"--replay", "run.replay"}, "run.replay", 0},
        {{"--windowed", "--replay", "replays/a b.replay"}, "replays/a b.replay", 1},
        {{"--replay", "-odd-name.replay"}, "-odd-name.replay", 0},
        {{"--replay"}, nullptr, 0},
        {{"--replay", ""}, nullptr, 0},
    };
    for (const ReplayCase& c : cases) {
        std::vector<const char*> argv{"prismdash"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const CommandLine line = parseCommandLine(static_cast<int>(argv.size()), argv.data(), 0);
        SCOPED_TRACE(c.arguments.size());
        if (c.path == nullptr) {
            EXPECT_EQ(line.action, CommandAction::Refuse);
            // This one is compared whole, and the refused row ends here because it has no path to
            // check.
            EXPECT_EQ(line.problem, "--replay needs a replay file");
            continue;
        }
        EXPECT_EQ(line.action, CommandAction::Play);
        EXPECT_EQ(line.replayPath, c.path);
        EXPECT_EQ(line.windowed, c.windowed);
    }
    EXPECT_NE(usageText().find("--replay FILE"), std::string::npos);
}

TEST(CommandLine, RefusalIsOneLineAndTheUsageOnStderrWithStatus2) {
    const char* argv[] = {"prismdash", "--bogus"};
    const CommandLine line = parseCommandLine(2, argv, 0);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // Status 2 marks a refusal, against 0 for help and version. Stdout must stay empty, so a
    // script that reads it gets no usage text by mistake.
    EXPECT_EQ(answerCommandLine(line), 2);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "prismdash: unknown option '--bogus'\n" + usageText());
    for (const char* option : {"--help", "--version", "--windowed", "--fullscreen"}) {
        EXPECT_NE(usageText().find(option), std::string::npos) << option;
    }
}

// The name is what follows the last slash or backslash, less a final .exe. An empty argv[0] falls
// back to prismdash.
TEST(CommandLine, TheUsageNamesTheProgramAsItWasRun) {
    struct NameCase {
        const char* argv0;
        const char* program;
    };
    const NameCase cases[] = {
        {"/usr/games/prismdash-windowed", "prismdash-windowed"},
        {"prismdash", "prismdash"},
        {"./build/prismdash-windowed", "prismdash-windowed"},
        {"C:\\Games\\prismdash\\prismdash-windowed.exe", "prismdash-windowed"},
        {"", "prismdash"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.argv0);
        const char* argv[] = {c.argv0, "--help"};
        const CommandLine line = parseCommandLine(2, argv, 1);
        testing::internal::CaptureStdout();
        EXPECT_EQ(answerCommandLine(line), 0);
        // rfind from position 0 can match only at the very start, so this is a "begins with"
        // check. The " [" after the name fixes where it ends: a leftover .exe would fail.
        EXPECT_EQ(testing::internal::GetCapturedStdout().rfind(std::string("usage: ") + c.program + " [", 0), 0u);
    }
}

TEST(CommandLine, HelpAndVersionGoToStdoutWithStatus0) {
    for (CommandAction action : {CommandAction::Help, CommandAction::Version}) {
        // Only the action is set, so answering must work from a CommandLine that never went
        // through the parser.
        CommandLine line;
        line.action = action;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(answerCommandLine(line), 0);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(out, action == CommandAction::Help ? usageText() : versionText());
    }
    EXPECT_EQ(versionText().rfind("prismdash ", 0), 0u);
    // An empty version would leave just "prismdash " and the line end, 11 characters; anything
    // longer has some version text in it.
    EXPECT_GT(versionText().size(), std::string("prismdash \n").size()) << "the project's version is compiled in";
}

}  // namespace
