#include <shlobj.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/game_folders.h"
#include "platform/windows/utf8_paths.h"

namespace {

constexpr const char* RecordsName = "prismdash";

std::string environmentText(const wchar_t* name) {
    const wchar_t* value = _wgetenv(name);
    return value != nullptr ? utf8Path(value) : std::string();
}

// %APPDATA%\prismdash: the player's own roaming folder.
std::string installedRecords() {
    wchar_t* roaming = nullptr;
    std::string folder;
    if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &roaming) == S_OK) folder = utf8Path(roaming);
    CoTaskMemFree(roaming);
    if (folder.empty()) folder = environmentText(L"APPDATA");
    return folder.empty() ? std::string() : folder + "\\" + RecordsName;
}

// A folder the player may write to keeps the records beside the program, as
// an unpacked zip is used; Program Files and other read-only places do not.
bool canWriteIn(const std::string& folder) {
    const std::wstring probe = widePath(folder + "\\.prismdash-write-probe");
    HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

}  // namespace

bool isFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(widePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool makePrivateFolder(const std::string& path, std::string& reason) {
    if (isFolder(path)) return true;
    const std::size_t slash = path.find_last_of("/\\");
    if (slash != std::string::npos && slash > 2 && !makePrivateFolder(path.substr(0, slash), reason)) return false;
    if (CreateDirectoryW(widePath(path).c_str(), nullptr) ||
        (GetLastError() == ERROR_ALREADY_EXISTS && isFolder(path))) {
        return true;
    }
    reason = path + ": " + windowsErrorText(GetLastError());
    return false;
}

// A folder's access list, not a mode, says who may write it; the records folder
// under the player's profile inherits the player's own list, so nothing is told.
std::string recordsFolderExposure(const std::string&) { return {}; }

bool enterFolder(const std::string& path, std::string& reason) {
    if (SetCurrentDirectoryW(widePath(path).c_str())) return true;
    reason = path + ": " + windowsErrorText(GetLastError());
    return false;
}

bool canWriteFolder(const std::string& path, std::string& reason) {
    if (canWriteIn(path)) return true;
    reason = path + ": " + windowsErrorText(GetLastError());
    return false;
}

std::string absolutePath(const std::string& path) {
    wchar_t full[MAX_PATH * 4];
    const DWORD length = GetFullPathNameW(widePath(path).c_str(), MAX_PATH * 4, full, nullptr);
    return length > 0 && length < MAX_PATH * 4 ? utf8Path(full) : path;
}

bool sameFolder(const std::string& a, const std::string& b) {
    auto identify = [](const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
        HANDLE folder = CreateFileW(widePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (folder == INVALID_HANDLE_VALUE) return false;
        const bool known = GetFileInformationByHandle(folder, &info) != 0;
        CloseHandle(folder);
        return known;
    };
    BY_HANDLE_FILE_INFORMATION first = {}, second = {};
    return identify(a, first) && identify(b, second) && first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

// The zip unpacks data\ beside prismdash.exe, and Explorer starts the game in
// that folder; the records stay beside it while that folder can be written.
// Under Program Files or on a read-only share they go to %APPDATA%\prismdash.
bool settleGameFolders(const char* programFolder, const std::vector<std::string>& dataFiles, GameFolders& chosen) {
    const std::string fromEnvironment = environmentText(L"PRISMDASH_DATA");
    std::vector<DataPlace> places = dataPlaces(fromEnvironment.c_str(), nullptr);
    const std::string program = programFolder != nullptr ? programFolder : "";
    if (!program.empty()) places.push_back({program + "data", program + "data", false});
    DataPlace place;
    if (!chooseDataPlace(places, !fromEnvironment.empty(), dataFiles, place)) return false;
    chosen = GameFolders{};
    const bool here = place.portable || sameFolder(place.folder, PortableDataFolder);
    if (here && canWriteIn(".")) {
        chosen.data = PortableDataFolder;
        return true;
    }
    chosen.data = absolutePath(place.folder);
    if (!here && !program.empty() && sameFolder(place.folder, program + "data") && canWriteIn(program)) {
        std::string reason;
        if (enterFolder(program, reason)) {
            chosen.data = PortableDataFolder;
            return true;
        }
    }
    settleRecordsFolder(installedRecords(), "the player's application data",
                        "the roaming application data folder is unknown", chosen);
    return true;
}
