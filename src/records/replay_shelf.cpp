/*
 * Names, writes and thins out the replays of finished runs. shelveReplay leads: it checks that the
 * folder can be used, builds a name from the header, result and clock, writes the file through a
 * temporary one, and prunes only after that write succeeded. The name is the sole index: isRecord,
 * recordSlot and replaysToPrune work from its text without opening a replay, so a change in
 * replayFileName must be matched in them. removeStaleReplayTemps stands apart and clears temporary
 * files that were never renamed.
 */
#include "records/replay_shelf.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <set>

#include "platform/file_store.h"
#include "platform/system.h"
#include "records/save_file.h"

#ifndef PRISMDASH_GAME_VERSION
#define PRISMDASH_GAME_VERSION ""
#endif

namespace {

constexpr const char* Extension = ".replay";
constexpr const char* RecordMark = "_record";
constexpr const char* TempSuffix = ".tmp";
constexpr auto FreshTempAge = std::chrono::seconds(10);

// The mode must hold no underscore, because recordSlot cuts the name at underscores. Stage and
// dark variant are part of it, so "timeattack2" and "timeattack2-dark" are separate record slots.
std::string modeName(const replay::Header& header) {
    std::string name = header.mode == replay::Mode::TimeAttack ? "timeattack" + std::to_string(header.stage) : "mugen";
    return header.dark ? name + "-dark" : name;
}

std::string resultName(const replay::Result& result) {
    char text[32];
    switch (result.kind) {
        case replay::Result::Kind::Range:
            // The range is divided by 100 and shown with one decimal: 18430 gives "184.3m".
            std::snprintf(text, sizeof text, "%.1fm", static_cast<double>(result.range) / 100.0);
            return text;
        case replay::Result::Kind::Time:
            // Centiseconds split into minutes, seconds and the rest: 5856 gives 0, 58 and 56, so
            // "0-58-56". Dashes stand where a clock has colons, which Windows does not allow in
            // file names.
            std::snprintf(text, sizeof text, "%d-%02d-%02d", result.centis / 6000, result.centis / 100 % 60,
                          result.centis % 100);
            return text;
        default:
            return replay::formatResult(result);
    }
}

// "DATE_TIME_MODE_RESULT_record[-N].replay": the record's slot is its MODE.
bool isRecord(const std::string& name) {
    const std::size_t mark = name.rfind(RecordMark);
    if (mark == std::string::npos) return false;
    // What follows the mark must be the bare extension or a copy number such as "-2.replay", so a
    // second record of the same minute still counts as one.
    const std::string rest = name.substr(mark + std::string(RecordMark).size());
    return rest == Extension || (rest.starts_with("-") && rest.ends_with(Extension));
}

std::string recordSlot(const std::string& name) {
    std::size_t from = 0;
    for (int field = 0; field < 2 && from != std::string::npos; ++field) from = name.find('_', from) + 1;
    // The slot is the third field: in "2026-12-17_1532_mugen_184.3m_record.replay" it runs from
    // after the second underscore to the third, giving "mugen".
    const std::size_t to = from == std::string::npos ? from : name.find('_', from);
    return from == std::string::npos || to == std::string::npos ? name : name.substr(from, to - from);
}

// Two runs that end in the same minute with the same result get -2, -3, ...
std::string freePath(const std::string& name) {
    const std::string stem = name.substr(0, name.size() - std::string(Extension).size());
    std::string path = std::string(ReplayFolder) + "/" + name;
    std::error_code ignored;
    // A check that fails with an error counts as not existing, so the path is then taken as free.
    // The numbering ends at -999.
    for (int copy = 2; std::filesystem::exists(path, ignored) && copy < 1000; ++copy) {
        path = std::string(ReplayFolder) + "/" + stem + "-" + std::to_string(copy) + Extension;
    }
    return path;
}

// The names are gathered before the first removal, so the folder does not change while it is being
// listed. Errors are passed over: a file that cannot be removed stays, and the next prune may
// choose it again.
void prune() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(ReplayFolder, error)) {
        if (entry.is_regular_file(error)) names.push_back(entry.path().filename().string());
    }
    for (const std::string& name : replaysToPrune(names, KeptReplays)) {
        std::filesystem::remove(std::string(ReplayFolder) + "/" + name, error);
    }
}

}  // namespace

std::string gameVersion() {
    const std::string version = PRISMDASH_GAME_VERSION;
    return version.empty() ? "0" : version;
}

// The time is local and stops at the minute, which is why freePath has to tell runs of the same
// minute apart. Year, month, day and hour come first, zero-padded, so sorting by text sorts by
// time.
std::string replayFileName(const replay::Header& header, const replay::Result& result, bool record,
                           long long unixTime) {
    const std::tm local = localCalendarTime(unixTime);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d_%H%M", &local);
    return std::string(when) + "_" + modeName(header) + "_" + resultName(result) + (record ? RecordMark : "") +
           Extension;
}

std::vector<std::string> replaysToPrune(std::vector<std::string> names, int keep) {
    // Temporary files end in ".tmp", so they drop out here and are never counted or chosen for
    // deletion.
    std::erase_if(names, [](const std::string& name) { return !name.ends_with(Extension); });
    // The date leads the name, so the newest sort last.
    std::sort(names.begin(), names.end());
    // The newest record of each slot stays; a record beaten since is an ordinary replay.
    std::set<std::string> slotsSeen;
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        // Walking from the newest back, the first record met of each slot is blanked and so taken
        // off the list of candidates. insert reports false for older records of that slot, which
        // stay on the list.
        if (isRecord(*name) && slotsSeen.insert(recordSlot(*name)).second) name->clear();
    }
    std::erase_if(names, [](const std::string& name) { return name.empty(); });
    // The comparison comes first because the sizes are unsigned and a plain subtraction would
    // wrap. With 53 candidates and keep at 50 the excess is 3, and resize leaves the three oldest.
    const std::size_t excess = names.size() > static_cast<std::size_t>(keep) ? names.size() - keep : 0;
    names.resize(excess);
    return names;
}

void removeStaleReplayTemps() {
    std::error_code error;
    const auto now = std::filesystem::file_time_type::clock::now();
    for (const auto& entry : std::filesystem::directory_iterator(ReplayFolder, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with(std::string(Extension) + TempSuffix) || !entry.is_regular_file(error)) continue;
        // Another copy of the game may be writing this one right now.
        const auto written = entry.last_write_time(error);
        // A file whose age cannot be read is left alone, as is one written less than FreshTempAge
        // ago.
        if (error || now - written < FreshTempAge) continue;
        std::filesystem::remove(entry.path(), error);
    }
}

void shelveReplay(const replay::ReplayFile& file, bool record) {
    // Said once at the start: no replay can be kept this session.
    if (saveSession.inMemory) return;
    std::error_code error;
    // Tested before anything is created or written, so that neither the new replay nor the pruning
    // reaches through a link into another folder.
    if (std::filesystem::is_symlink(ReplayFolder, error)) {
        std::fprintf(stderr, "prismdash: the replay of this run is not kept: %s/ is a symbolic link, not followed\n",
                     ReplayFolder);
        return;
    }
    // create_directories also returns false when the folder is already there, so only false
    // together with an error is a failure.
    if (!std::filesystem::create_directories(ReplayFolder, error) && error) {
        std::fprintf(stderr, "prismdash: the replay of this run could not be kept: cannot make the folder %s (%s)\n",
                     ReplayFolder, error.message().c_str());
        return;
    }
    const std::string path = freePath(replayFileName(file.header, file.result, record, std::time(nullptr)));
    const std::string text = replay::formatReplay(file);
    std::string reason;
    // The temporary name ends in ".replay.tmp", the ending removeStaleReplayTemps looks for if the
    // game dies during the write.
    if (!replaceFileDurably(path.c_str(), (path + TempSuffix).c_str(),
                            reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), reason)) {
        std::fprintf(stderr, "prismdash: the replay of this run could not be kept in %s: %s\n", path.c_str(),
                     reason.c_str());
        return;
    }
    prune();
}
