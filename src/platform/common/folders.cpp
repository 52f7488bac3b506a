#include <cstdio>
#include <string>
#include <vector>

#include "platform/file_store.h"
#include "platform/game_folders.h"

namespace {

constexpr const char* InstalledDataFromBin = "/../share/prismdash/data";
constexpr const char* RecordsName = "prismdash";
// The credit card is the first picture the game shows.
constexpr const char* DataWitness = "/image/title/credit.png";

bool given(const char* text) { return text != nullptr && text[0] != '\0'; }

std::string withoutTrailingSlash(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

}  // namespace

std::vector<DataPlace> dataPlaces(const char* fromEnvironment, const char* programFolder) {
    std::vector<DataPlace> places;
    if (given(fromEnvironment)) {
        const std::string folder = withoutTrailingSlash(fromEnvironment);
        places.push_back({folder, "$PRISMDASH_DATA (" + folder + ")", false});
    }
    places.push_back({PortableDataFolder, "./data", true});
    if (given(programFolder)) {
        places.push_back({withoutTrailingSlash(programFolder) + InstalledDataFromBin,
                          withoutTrailingSlash(programFolder) + InstalledDataFromBin, false});
    }
    return places;
}

bool holdsGameData(const std::string& folder) { return isRegularFile((folder + DataWitness).c_str()); }

std::string installedRecordsFolder(const char* xdgDataHome, const char* home) {
    if (given(xdgDataHome) && xdgDataHome[0] == '/') return withoutTrailingSlash(xdgDataHome) + "/" + RecordsName;
    if (given(home)) return withoutTrailingSlash(home) + "/.local/share/" + RecordsName;
    return {};
}

std::string noDataLine(const std::vector<DataPlace>& looked) {
    std::string line = "no game data in ";
    for (std::size_t i = 0; i < looked.size(); ++i) {
        if (i > 0) line += i + 1 == looked.size() ? " or " : ", ";
        line += looked[i].described;
    }
    return line + " (set PRISMDASH_DATA to the folder that holds image/, se/ and bgm/)";
}

void settleRecordsFolder(const std::string& records, const char* unknownName, const char* unknownReason,
                         GameFolders& chosen) {
    std::string reason = unknownReason;
    if (!records.empty() && makePrivateFolder(records, reason) && enterFolder(records, reason)) {
        chosen.records = records;
        return;
    }
    std::fprintf(stderr, "prismdash: cannot keep the records in %s (%s); they stay in the working directory\n",
                 records.empty() ? unknownName : records.c_str(), reason.c_str());
}
