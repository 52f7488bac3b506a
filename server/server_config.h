// The settings file: the command line's long options written as "name = value"
// lines, read before the command line so that an option given there wins.
#pragma once

#include <string>

#include "server_options.h"

namespace board {

// Where the packaged service keeps its settings; read when it exists and no --config is given.
extern const char* const DefaultConfigFile;

// Applies every line of the file to options. "#" starts a comment; an option
// without a value (behind-proxy) takes yes or no. On a problem, error names
// the file and line and false is returned.
bool readConfigFile(const std::string& path, ServerOptions& options, std::string& error);

// The settings file, then the command line. A missing default file is no
// problem; a missing file named with --config is.
bool loadServerOptions(int argc, const char* const argv[], ServerOptions& options, std::string& error);

}  // namespace board
