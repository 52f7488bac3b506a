/*
 * Finds the game's data folder and settles where its records go, with the folder checks this
 * takes. settleGameFolders picks a data place from the environment or the program's folder; a
 * portable one keeps the working directory, while for an installed one the records folder is
 * settled and entered. That move changes what relative paths mean for the whole process, so the
 * data path is made absolute before it.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/game_folders.h"

namespace {

// The records are the player's own: nobody else reads or writes them.
constexpr mode_t PrivateFolderMode = 0700;

// Picks the records folder for a game whose data is not the working
// directory's data/ and moves into it.
void settleInstalledRecords(GameFolders& chosen) {
    settleRecordsFolder(installedRecordsFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")),
                        "the player's data folder", "neither XDG_DATA_HOME nor HOME is set", chosen);
}

}  // namespace

bool isFolder(const std::string& path) {
    struct stat info = {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool makePrivateFolder(const std::string& path, std::string& reason) {
    // Ends the recursion at the first folder that exists, and leaves that folder's permissions
    // alone. For "/a/b/c" with only "/a" present, "/a/b" is made first and then "/a/b/c".
    if (isFolder(path)) return true;
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !makePrivateFolder(path.substr(0, slash), reason)) return false;
    // Another process may make the folder between the check and mkdir; EEXIST is then a success as
    // long as a folder is what stands there.
    if (mkdir(path.c_str(), PrivateFolderMode) == 0 || (errno == EEXIST && isFolder(path))) return true;
    reason = path + ": " + (errno == EEXIST ? "a file, not a folder" : std::strerror(errno));
    return false;
}

// The sticky bit (as on /tmp) still lets others make new names beside the records.
std::string recordsFolderExposure(const std::string& folder) {
    struct stat info = {};
    // An empty answer means nothing to report, and a folder that cannot be examined gives it too.
    // Write access for the group is not reported: 0775 passes, 0777 does not.
    if (stat(folder.c_str(), &info) != 0) return {};
    if (info.st_uid != geteuid()) return "owned by another user";
    if ((info.st_mode & S_IWOTH) != 0) return "writable by every user";
    return {};
}

bool enterFolder(const std::string& path, std::string& reason) {
    if (chdir(path.c_str()) == 0) return true;
    reason = path + ": " + std::strerror(errno);
    return false;
}

bool canWriteFolder(const std::string& path, std::string& reason) {
    // Making a file in a folder takes the search permission as well as the write permission.
    if (access(path.c_str(), W_OK | X_OK) == 0) return true;
    reason = path + ": " + std::strerror(errno);
    return false;
}

std::string absolutePath(const std::string& path) {
    char resolved[PATH_MAX];
    // A path that cannot be resolved comes back unchanged, so the result may still be relative.
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

// Compares device and inode, so "data", "./data/" and a link to it are all the same folder. If
// either is missing the answer is false.
bool sameFolder(const std::string& a, const std::string& b) {
    struct stat first = {}, second = {};
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

bool settleGameFolders(const char* programFolder, const std::vector<std::string>& dataFiles, GameFolders& chosen) {
    const char* fromEnvironment = std::getenv("PRISMDASH_DATA");
    const std::vector<DataPlace> places = dataPlaces(fromEnvironment, programFolder);
    DataPlace place;
    // A variable set to an empty string counts as not set. When no place is found, chosen keeps
    // its old contents.
    if (!chooseDataPlace(places, fromEnvironment != nullptr && fromEnvironment[0] != '\0', dataFiles, place)) {
        return false;
    }
    chosen = GameFolders{};
    // $PRISMDASH_DATA naming ./data itself is still portable use.
    if (place.portable || sameFolder(place.folder, PortableDataFolder)) {
        chosen.data = PortableDataFolder;
        warnIfRecordsExposed({});
        return true;
    }
    // Must come before the records are settled, because a relative path would point elsewhere once
    // the working directory changes.
    chosen.data = absolutePath(place.folder);
    settleInstalledRecords(chosen);
    return true;
}
