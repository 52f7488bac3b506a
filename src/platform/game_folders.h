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

// Why folder cannot serve as the game's data, or empty when it can: it is no
// folder, or some of files (paths inside it) are missing, unreadable or do not
// begin as a PNG, WAV or MP3 file does. Only each file's first bytes are read.
std::string dataFolderProblem(const std::string& folder, const std::vector<std::string>& files);

// The place the game takes its data from, or false after one line on stderr:
// $PRISMDASH_DATA, when given, is the only place looked at (a folder the
// player named that cannot serve is an error, never passed over); otherwise
// the first place that holds the game's first picture. Either way every one
// of files must be there.
bool chooseDataPlace(const std::vector<DataPlace>& places, bool fromEnvironment, const std::vector<std::string>& files,
                     DataPlace& chosen);

struct GameFolders {
    std::string data;     // "data" for portable use, else an absolute path
    std::string records;  // empty: the working directory
    // Not empty when the records folder could not be made or written: where it
    // was tried and why. The records are then kept nowhere on disk.
    std::string recordsUnkept;
};

// Finds the data and, for an installed game, makes the records folder (mode
// 0700) and makes it the working directory, so that save.ini, settings.ini
// and replays/ all land there. False after one line on stderr when no place
// holds the data. A records folder that cannot be made or written is noted in
// recordsUnkept: an installed game never writes where it was started instead. dataFiles are the files the
// game loads, each checked as chooseDataPlace says.
bool settleGameFolders(const char* programFolder, const std::vector<std::string>& dataFiles, GameFolders& chosen);

// Makes records (when not empty) the working directory for the records, or
// notes in recordsUnkept why not, naming unknownName and unknownReason when
// records is empty.
void settleRecordsFolder(const std::string& records, const char* unknownName, const char* unknownReason,
                         GameFolders& chosen);

// Why another user could plant or swap files among the records in folder
// ("writable by every user", "owned by another user"), or empty when nobody
// else can. Settling the folders says it in one warning line naming the folder.
std::string recordsFolderExposure(const std::string& folder);
void warnIfRecordsExposed(const std::string& folder);  // empty: the working directory

// Each operating system's side of it.
bool isFolder(const std::string& path);
bool makePrivateFolder(const std::string& path, std::string& reason);  // and its missing parents
bool enterFolder(const std::string& path, std::string& reason);
bool canWriteFolder(const std::string& path, std::string& reason);  // new files can be made in it
std::string absolutePath(const std::string& path);                  // unchanged when it cannot be resolved
bool sameFolder(const std::string& a, const std::string& b);
