/*
 * Builds the server's options by rewriting each line of a settings file as the arguments it would
 * be on the command line, so that parseServerOptions checks and stores both kinds.
 * loadServerOptions parses the command line once to find the file, then fills a fresh set of
 * options from the file and, after it, from the command line again. The caller's options are
 * assigned only when all of this has succeeded.
 */
#include "server_config.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

namespace board {

const char* const DefaultConfigFile = "/etc/prismdash/server.conf";

namespace {

// Options that stand alone on the command line.
const std::set<std::string> Switches = {"behind-proxy"};
// Options that make no sense in a file read at every start.
const std::set<std::string> CommandLineOnly = {"help", "version", "config"};

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// One "name = value" line as the arguments it stands for; a line that is only
// a comment or blank stands for none.
bool lineArguments(const std::string& line, std::vector<std::string>& arguments, std::string& error) {
    const std::string text = trimmed(line.substr(0, line.find('#')));
    if (text.empty()) return true;
    // Split at the first '=', so that a value may hold others, as a database URL ending in
    // "?sslmode=require" does.
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) {
        error = "expected 'name = value', found '" + text.substr(0, 80) + "'";
        return false;
    }
    const std::string name = trimmed(text.substr(0, equals));
    const std::string value = trimmed(text.substr(equals + 1));
    if (name.empty() || name.rfind("--", 0) == 0 || CommandLineOnly.count(name) != 0) {
        error = "'" + name.substr(0, 80) + "' is not a setting (the names are --help's, without the dashes)";
        return false;
    }
    if (Switches.count(name) == 0) {
        // The value is passed on even when empty: "database =" becomes "--database" and "", which
        // parseServerOptions refuses as a bad value.
        arguments = {"--" + name, value};
        return true;
    }
    // A "no" leaves arguments empty, so the line sets nothing.
    if (value == "yes" || value == "true" || value == "on") {
        arguments = {"--" + name};
    } else if (value != "no" && value != "false" && value != "off") {
        error = name + " is yes or no, not '" + value.substr(0, 80) + "'";
        return false;
    }
    return true;
}

// argv only points into arguments, which must outlive the call. The first entry fills the program
// name's place, which parseServerOptions skips.
bool parseArguments(const std::vector<std::string>& arguments, ServerOptions& options, std::string& error) {
    std::vector<const char*> argv = {"prismdash-server"};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    return parseServerOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

}  // namespace

bool readConfigFile(const std::string& path, ServerOptions& options, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the settings file " + path;
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::vector<std::string> arguments;
        if (!lineArguments(line, arguments, error) || !parseArguments(arguments, options, error)) {
            error = path + ":" + std::to_string(number) + ": " + error;
            return false;
        }
    }
    // getline ends the loop both at the end of the file and on a read error; only bad() tells a
    // half-read file from a whole one.
    if (in.bad()) {
        error = "cannot read the settings file " + path;
        return false;
    }
    return true;
}

bool loadServerOptions(int argc, const char* const argv[], ServerOptions& options, std::string& error) {
    ServerOptions commandLine;
    if (!parseServerOptions(argc, argv, commandLine, error)) return false;
    if (commandLine.help || commandLine.version) {
        options = commandLine;
        return true;
    }
    std::string config = commandLine.config;
    std::error_code ignored;
    // With the error_code, exists() answers false instead of throwing, so a default file that
    // cannot be looked up counts as absent.
    if (config.empty() && std::filesystem::exists(DefaultConfigFile, ignored)) config = DefaultConfigFile;
    // Starting afresh matters because --trusted-proxy appends: parsing again into commandLine
    // would list its addresses twice.
    ServerOptions merged;
    if (!config.empty() && config != "none" && !readConfigFile(config, merged, error)) return false;
    if (!parseServerOptions(argc, argv, merged, error)) return false;
    options = merged;
    return true;
}

}  // namespace board
