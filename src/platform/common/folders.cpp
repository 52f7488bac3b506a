/*
 * Settles where the game reads its data and where it keeps its records. dataPlaces lists the
 * candidates in order of preference; chooseDataPlace settles on the first that qualifies and has
 * dataFolderProblem check its files by their opening bytes, explaining a failure on stderr.
 * Records take a separate path: installedRecordsFolder names a folder, and settleRecordsFolder
 * makes, tests and enters it, leaving either the folder or the reason it failed in GameFolders.
 * The code keeps no variables of its own between calls.
 */
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_store.h"
#include "platform/game_folders.h"

namespace {

// Appended to the program's folder, so /usr/bin gives /usr/bin/../share/prismdash/data.
constexpr const char* InstalledDataFromBin = "/../share/prismdash/data";
constexpr const char* RecordsName = "prismdash";
// The credit card is the first picture the game shows.
constexpr const char* DataWitness = "/image/title/credit.png";

bool given(const char* text) { return text != nullptr && text[0] != '\0'; }

// "/a//" becomes "/a", while a lone "/" stays, since stripping it would leave an empty path.
std::string withoutTrailingSlash(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

bool endsWith(const std::string& text, const char* ending) {
    const std::size_t length = std::strlen(ending);
    // The size test must come first: with a text shorter than the ending the subtraction would
    // wrap round.
    return text.size() >= length && text.compare(text.size() - length, length, ending) == 0;
}

// Whether a file's first bytes are those of its kind, named by its ending.
bool beginsAsItsKind(const std::string& name, const std::uint8_t* bytes, std::size_t size) {
    static constexpr std::uint8_t PngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (endsWith(name, ".png")) return size >= 8 && std::memcmp(bytes, PngSignature, 8) == 0;
    if (endsWith(name, ".wav")) {
        // Bytes 4 to 7 hold the RIFF chunk's size, which differs from file to file, so they are
        // not compared.
        return size >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WAVE", 4) == 0;
    }
    // An ID3 tag, or straight away the sync bits of an MPEG audio frame.
    if (endsWith(name, ".mp3")) {
        // The sync is eleven set bits: all of the first byte and the top three of the second, so
        // ff fb passes and ff 1b does not.
        return (size >= 3 && std::memcmp(bytes, "ID3", 3) == 0) ||
               (size >= 2 && bytes[0] == 0xff && (bytes[1] & 0xe0) == 0xe0);
    }
    // Files of other kinds have no signature to match; they only must not be empty.
    return size > 0;
}

// The game only reads its data, so a data folder may well be a tree of links
// (a packager's shared files, a player's own set): those are followed here,
// unlike the records, which are never written through one.
FileReadResult readDataFileStart(const std::string& path, std::uint8_t* bytes, std::size_t capacity) {
    FileReadResult read = readFileStart(path.c_str(), bytes, capacity);
    if (read.status != FileReadStatus::Link) return read;
    std::error_code error;
    const std::filesystem::path target = std::filesystem::canonical(path, error);
    // canonical resolves the whole chain of links, so the second read gets the real path. A
    // dangling link or a loop sets the error and counts as missing.
    if (error) {
        read.status = FileReadStatus::Missing;
        return read;
    }
    return readFileStart(target.string().c_str(), bytes, capacity);
}

// "missing", why it cannot be read, or "not a PNG file"; empty for a good start.
std::string fileProblem(const std::string& folder, const std::string& name) {
    // Twelve bytes is the longest start beginsAsItsKind asks for, by the WAV test.
    std::uint8_t start[12] = {};
    const FileReadResult read = readDataFileStart(folder + "/" + name, start, sizeof start);
    if (read.status == FileReadStatus::Missing) return "missing";
    if (read.status == FileReadStatus::Unreadable) {
        // Keeps only what follows the last ": ", as the caller already names the file: "a/b.png:
        // Permission denied" becomes "Permission denied".
        const std::size_t colon = read.reason.rfind(": ");
        return colon == std::string::npos ? read.reason : read.reason.substr(colon + 2);
    }
    if (beginsAsItsKind(name, start, read.size)) return {};
    if (read.size == 0) return "empty";
    if (endsWith(name, ".png")) return "not a PNG file";
    if (endsWith(name, ".wav")) return "not a WAV file";
    // Only an .mp3 name gets this far: an unlisted ending fails just when the file is empty, which
    // is answered above.
    return "not an MP3 file";
}

// The first few bad files are named; the line says how many there are in all.
constexpr std::size_t NamedBadFiles = 3;

}  // namespace

std::vector<DataPlace> dataPlaces(const char* fromEnvironment, const char* programFolder) {
    std::vector<DataPlace> places;
    // A variable that is set but empty counts as unset and adds no place.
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

// One file stands for the whole folder in this quick test; dataFolderProblem does the full check.
bool holdsGameData(const std::string& folder) { return isRegularFile((folder + DataWitness).c_str()); }

std::string installedRecordsFolder(const char* xdgDataHome, const char* home) {
    // The XDG rules call a relative path here invalid, so it is passed over for the home folder.
    // With neither usable the result is empty, which settleRecordsFolder treats as a failure.
    if (given(xdgDataHome) && xdgDataHome[0] == '/') return withoutTrailingSlash(xdgDataHome) + "/" + RecordsName;
    if (given(home)) return withoutTrailingSlash(home) + "/.local/share/" + RecordsName;
    return {};
}

std::string noDataLine(const std::vector<DataPlace>& looked) {
    std::string line = "no game data in ";
    for (std::size_t i = 0; i < looked.size(); ++i) {
        // The last of several places is joined with "or", giving "A, B or C".
        if (i > 0) line += i + 1 == looked.size() ? " or " : ", ";
        line += looked[i].described;
    }
    return line + " (set PRISMDASH_DATA to the folder that holds image/, se/ and bgm/)";
}

std::string dataFolderProblem(const std::string& folder, const std::vector<std::string>& files) {
    if (!isFolder(folder))
        return isRegularFile(folder.c_str()) ? "it is a file, not a folder" : "there is no such folder";
    std::size_t bad = 0;
    std::string named;
    for (const std::string& name : files) {
        const std::string problem = fileProblem(folder, name);
        if (problem.empty()) continue;
        // The count goes up before the comparison, so the first three are named and only the
        // second and third get a comma in front.
        if (++bad <= NamedBadFiles) named += (bad > 1 ? ", " : "") + name + " (" + problem + ")";
    }
    if (bad == 0) return {};
    std::string line = std::to_string(bad) + " of its " + std::to_string(files.size()) + " files " +
                       (bad == 1 ? "is" : "are") + " missing or damaged: " + named;
    // With 5 bad files out of 40 the line begins "5 of its 40 files are", names three and ends
    // "and 2 more".
    if (bad > NamedBadFiles) line += " and " + std::to_string(bad - NamedBadFiles) + " more";
    return line;
}

bool chooseDataPlace(const std::vector<DataPlace>& places, bool fromEnvironment, const std::vector<std::string>& files,
                     DataPlace& chosen) {
    for (const DataPlace& place : places) {
        // With fromEnvironment set the first place is judged without the witness test, so a
        // mistaken setting is reported and not silently passed over for another folder.
        if (!fromEnvironment && !holdsGameData(place.folder)) continue;
        const std::string problem = dataFolderProblem(place.folder, files);
        if (!problem.empty()) {
            std::fprintf(stderr, "prismdash: %s is not a usable data folder: %s\n", place.described.c_str(),
                         problem.c_str());
            // A place that qualified but has bad files ends the search; later places are not
            // tried, and chosen is left untouched.
            return false;
        }
        chosen = place;
        return true;
    }
    std::fprintf(stderr, "prismdash: %s\n", noDataLine(places).c_str());
    return false;
}

void settleRecordsFolder(const std::string& records, const char* unknownName, const char* unknownReason,
                         GameFolders& chosen) {
    std::string reason = unknownReason;
    // The steps run in this order and stop at the first failure: the folder has to exist before
    // writing is tried, and is entered only once that works. If records is empty none of them
    // runs, and reason is still unknownReason.
    if (!records.empty() && makePrivateFolder(records, reason) && canWriteFolder(records, reason) &&
        enterFolder(records, reason)) {
        chosen.records = records;
        warnIfRecordsExposed(records);
        return;
    }
    chosen.recordsUnkept = (records.empty() ? std::string(unknownName) : records) + " (" + reason + ")";
}

void warnIfRecordsExposed(const std::string& folder) {
    // An empty folder means the current one: it is examined as "." but shown by its absolute path,
    // so that the warning names a place the player can find.
    const std::string shown = folder.empty() ? absolutePath(".") : folder;
    const std::string exposure = recordsFolderExposure(folder.empty() ? "." : folder);
    if (exposure.empty()) return;
    std::fprintf(stderr,
                 "prismdash: warning: the records folder %s is %s, who could replace save.ini or plant links in it\n",
                 shown.c_str(), exposure.c_str());
}
