// Where the game finds its data and keeps its records, whether it runs from a
// folder that holds data/ (portable: everything stays in the working
// directory) or from an installed copy (records in the player's data folder).
#pragma once

#include <string>
#include <vector>

constexpr const char* PortableDataFolder = "data";

struct DataPlace {
    std::string folder;     // as it is opened
    std::string described;  // as the player is told where it was looked for
    bool portable = false;  // the working directory's data/: the records stay beside it
};

// In order: $PRISMDASH_DATA, ./data, then share/prismdash/data beside the
// program's bin folder. A null or empty input leaves its place out.
std::vector<DataPlace> dataPlaces(const char* fromEnvironment, const char* programFolder);

// A folder holds the game's data when the first picture the game shows is in it.
bool holdsGameData(const std::string& folder);

// $XDG_DATA_HOME/prismdash, or ~/.local/share/prismdash when XDG_DATA_HOME is
// unset, empty or not absolute; empty when neither is known.
std::string installedRecordsFolder(const char* xdgDataHome, const char* home);

// "no game data in A, B or C" for the places that were looked in.
std::string noDataLine(const std::vector<DataPlace>& looked);

struct GameFolders {
    std::string data;     // "data" for portable use, else an absolute path
    std::string records;  // empty: the working directory
};

// Finds the data and, for an installed game, makes the records folder (mode
// 0700) and makes it the working directory, so that save.ini, settings.ini
// and replays/ all land there. False after one line on stderr when no place
// holds the data. A records folder that cannot be made is said in one line
// and the records stay in the working directory.
bool settleGameFolders(const char* programFolder, GameFolders& chosen);

// Makes records (when not empty) the working directory for the records, or says
// in one line why not, naming unknownName and unknownReason when records is empty.
void settleRecordsFolder(const std::string& records, const char* unknownName, const char* unknownReason,
                         GameFolders& chosen);

// Each operating system's side of it.
bool makePrivateFolder(const std::string& path, std::string& reason);  // and its missing parents
bool enterFolder(const std::string& path, std::string& reason);
std::string absolutePath(const std::string& path);  // unchanged when it cannot be resolved
bool sameFolder(const std::string& a, const std::string& b);
