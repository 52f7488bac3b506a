#include "records/save_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/file_store.h"

namespace {

constexpr int ReservedSize = 32;
constexpr int KeyMaskCount = 10;
constexpr int TimeSlots = 6;
constexpr int RangeSlots = 2;

// The masks in their file order.
constexpr std::int32_t KeyMasks::*MaskFields[KeyMaskCount] = {
    &KeyMasks::jump, &KeyMasks::light, &KeyMasks::button3, &KeyMasks::button4, &KeyMasks::up,
    &KeyMasks::down, &KeyMasks::left,  &KeyMasks::right,   &KeyMasks::button9, &KeyMasks::button10};

void putWord(std::uint8_t* at, std::uint32_t word) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(word >> (8 * i));
}

std::uint32_t getWord(const std::uint8_t* at) {
    std::uint32_t word = 0;
    for (int i = 0; i < 4; ++i) word |= static_cast<std::uint32_t>(at[i]) << (8 * i);
    return word;
}

std::string pathIn(const SaveSession& session, const std::string& name) {
    return session.folder.empty() ? name : session.folder + "/" + name;
}

std::string savePath(const SaveSession& session) { return pathIn(session, SaveFileName); }
std::string asidePath(const SaveSession& session) { return savePath(session) + SaveAsideSuffix; }
std::string targetPath(const SaveSession& session) {
    return session.savingAside ? asidePath(session) : savePath(session);
}

void makeBeatable(SaveData& data) {
    for (std::int32_t& time : data.bestTimes) time = beatableTime(time);
    for (float& range : data.bestRange) range = beatableRange(range);
}

void rememberSaved(SaveSession& session, const SaveData& data) {
    std::copy(std::begin(data.bestTimes), std::end(data.bestTimes), session.savedTimes);
    std::copy(std::begin(data.bestRange), std::end(data.bestRange), session.savedRanges);
    std::copy(std::begin(data.bestTimes), std::end(data.bestTimes), session.seenTimes);
    std::copy(std::begin(data.bestRange), std::end(data.bestRange), session.seenRanges);
}

bool sameRecords(const SaveData& data, const std::int32_t times[TimeSlots], const float ranges[RangeSlots]) {
    return std::memcmp(data.bestTimes, times, sizeof data.bestTimes) == 0 &&
           std::memcmp(data.bestRange, ranges, sizeof data.bestRange) == 0;
}

void sayCannotRead(const SaveSession& session, const std::string& reason) {
    std::fprintf(
        stderr,
        "prismdash: cannot read the records (%s): playing with the default keys and records; new records go to %s\n",
        reason.c_str(), asidePath(session).c_str());
}

// The file being replaced is read again first: another copy of the game may have
// saved records of its own since this one started. A short file reads as the
// game has always read one, zeros after its bytes, which are no records.
SaveData mergeWithDisk(const std::string& path, const SaveData& mine, bool& readable, std::string& reason) {
    std::uint8_t bytes[SaveFileSize] = {};
    const FileReadResult read = readFileStart(path.c_str(), bytes, SaveFileSize);
    readable = read.status != FileReadStatus::Unreadable;
    reason = read.reason;
    // A link is replaced, never followed; an empty file holds nothing (see loadSave).
    if (read.status != FileReadStatus::Read || read.size == 0) return mine;
    SaveData onDisk;
    decodeSaveData(bytes, onDisk);
    return mergeForSaving(mine, onDisk);
}

// A folder in which no new file can be made (read-only, or a full disk) still
// lets a whole save file be rewritten where it lies; the failure is told once
// a session, and the records wait in memory for the next save.
bool writeSaveBytes(SaveSession& session, const std::string& path, const std::uint8_t bytes[SaveFileSize]) {
    std::string replaceProblem;
    const std::string temp = path + SaveTempSuffix;
    if (replaceFileDurably(path.c_str(), temp.c_str(), bytes, SaveFileSize, replaceProblem)) return true;
    std::string rewriteProblem;
    if (rewriteFileInPlace(path.c_str(), bytes, SaveFileSize, rewriteProblem)) return true;
    if (!session.toldCannotSave) {
        session.toldCannotSave = true;
        std::fprintf(stderr, "prismdash: cannot save the records to %s (%s; %s); they are kept until the next save\n",
                     path.c_str(), replaceProblem.c_str(), rewriteProblem.c_str());
        tellSaveFailed(session, path + " (" + replaceProblem + ")");
    }
    return false;
}

void takeLock(SaveSession& session, FileLock& lock) {
    const std::string lockPath = savePath(session) + SaveLockSuffix;
    const LockStatus status = lock.acquire(lockPath.c_str(), SaveLockWaitMs);
    if (status == LockStatus::Link && !session.toldLockIsLink) {
        session.toldLockIsLink = true;
        std::fprintf(stderr, "prismdash: %s is a symbolic link, not followed; the save locks %s instead\n",
                     lockPath.c_str(), targetPath(session).c_str());
    }
    // Without a lock file (a read-only folder) the save file itself, when there
    // is one, is what both copies rewrite.
    if (status == LockStatus::CannotOpen || status == LockStatus::Link) {
        lock.acquire(targetPath(session).c_str(), SaveLockWaitMs, false);
    }
}

// save.ini.new holds records saved while save.ini could not be read; false when there is none.
bool takeAsideRecords(const SaveSession& session, SaveData& data) {
    std::uint8_t bytes[SaveFileSize] = {};
    const FileReadResult read = readFileStart(asidePath(session).c_str(), bytes, SaveFileSize);
    if (read.status != FileReadStatus::Read || read.size == 0) return false;
    data = mergeForSaving(data, readSaveBytes(bytes, read.size));
    return true;
}

// The float's own bits, as the file stores them (std::bit_cast is not in every
// library the game is built with).
std::uint32_t floatBits(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float floatFromBits(std::uint32_t bits) {
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

void encodeSaveData(const SaveData& data, std::uint8_t bytes[SaveFileSize]) {
    std::memcpy(bytes, data.reserved, ReservedSize);
    std::uint8_t* at = bytes + ReservedSize;
    for (auto field : MaskFields) {
        putWord(at, static_cast<std::uint32_t>(data.keyMasks.*field));
        at += 4;
    }
    for (std::int32_t time : data.bestTimes) {
        putWord(at, static_cast<std::uint32_t>(time));
        at += 4;
    }
    for (float range : data.bestRange) {
        putWord(at, floatBits(range));
        at += 4;
    }
}

void decodeSaveData(const std::uint8_t bytes[SaveFileSize], SaveData& data) {
    std::memcpy(data.reserved, bytes, ReservedSize);
    const std::uint8_t* at = bytes + ReservedSize;
    for (auto field : MaskFields) {
        data.keyMasks.*field = static_cast<std::int32_t>(getWord(at));
        at += 4;
    }
    for (std::int32_t& time : data.bestTimes) {
        time = static_cast<std::int32_t>(getWord(at));
        at += 4;
    }
    for (float& range : data.bestRange) {
        range = floatFromBits(getWord(at));
        at += 4;
    }
}

KeyMasks keyMasksFrom(const std::array<std::int32_t, replay::KeyMaskCount>& masks) {
    KeyMasks keyMasks;
    std::memcpy(&keyMasks, masks.data(), sizeof(KeyMasks));
    return keyMasks;
}

void setDefaultSaveData(SaveData& data) {
    data = SaveData{};
    data.keyMasks = keyMasksFrom(replay::DefaultKeyMasks);
    for (std::int32_t& time : data.bestTimes) time = NoTimeYet;
    for (float& range : data.bestRange) range = 0.0f;
}

float beatableRange(float stored) { return std::isfinite(stored) && stored >= 0.0f ? stored : 0.0f; }

std::int32_t beatableTime(std::int32_t stored) { return stored <= 0 || stored > NoTimeYet ? NoTimeYet : stored; }

// A short file fills only its own length; the rest stays zero, without defaults.
SaveData readSaveBytes(const std::uint8_t* bytes, std::size_t size) {
    std::uint8_t padded[SaveFileSize] = {};
    std::memcpy(padded, bytes, std::min<std::size_t>(size, SaveFileSize));
    SaveData data;
    decodeSaveData(padded, data);
    makeBeatable(data);
    return data;
}

SaveData mergeForSaving(const SaveData& mine, const SaveData& onDisk) {
    SaveData merged = mine;
    for (int i = 0; i < TimeSlots; ++i) {
        if (!(beatableTime(mine.bestTimes[i]) < beatableTime(onDisk.bestTimes[i])))
            merged.bestTimes[i] = onDisk.bestTimes[i];
    }
    for (int i = 0; i < RangeSlots; ++i) {
        if (!(beatableRange(mine.bestRange[i]) > beatableRange(onDisk.bestRange[i])))
            merged.bestRange[i] = onDisk.bestRange[i];
    }
    return merged;
}

// An empty file can only be the trace of a write that failed: it holds no
// keys and no records, so it reads as no file at all.
void loadSave(SaveSession& session, SaveData& data) {
    session.savingAside = false;
    session.toldWritingAside = false;
    if (session.inMemory) {
        setDefaultSaveData(data);
        rememberSaved(session, data);
        return;
    }
    std::uint8_t bytes[SaveFileSize] = {};
    const FileReadResult read = readFileStart(savePath(session).c_str(), bytes, SaveFileSize);
    if (read.status == FileReadStatus::Read && read.size > 0) {
        data = readSaveBytes(bytes, read.size);
    } else {
        setDefaultSaveData(data);
    }
    if (read.status == FileReadStatus::Link) {
        std::fprintf(stderr,
                     "prismdash: %s is a symbolic link, not followed: playing with the default keys and records, "
                     "which the next save puts in its place\n",
                     savePath(session).c_str());
    }
    if (read.status == FileReadStatus::Unreadable) {
        session.savingAside = true;
        sayCannotRead(session, read.reason);
    }
    // Records an earlier session could only save aside come back, the better of
    // each slot; once save.ini holds them the aside file goes.
    session.asideToFold = takeAsideRecords(session, data) && !session.savingAside;
    makeBeatable(data);
    rememberSaved(session, data);
}

bool storeSave(SaveSession& session, SaveData& data) {
    if (session.inMemory) {
        rememberSaved(session, data);
        return true;
    }
    FileLock lock;
    takeLock(session, lock);
    bool readable = true;
    std::string reason;
    SaveData merged = mergeWithDisk(targetPath(session), data, readable, reason);
    if (!readable && !session.savingAside) {
        // The save file became unreadable while the game ran: it is still never written over.
        session.savingAside = true;
        sayCannotRead(session, reason);
        merged = mergeWithDisk(targetPath(session), data, readable, reason);
    }
    rememberSaved(session, data);
    if (!readable) {
        std::fprintf(stderr, "prismdash: cannot save the records (%s)\n", reason.c_str());
        return false;
    }
    std::uint8_t bytes[SaveFileSize];
    encodeSaveData(merged, bytes);
    if (!writeSaveBytes(session, targetPath(session), bytes)) return false;
    if (session.asideToFold) {
        session.asideToFold = false;
        std::remove(asidePath(session).c_str());
    }
    if (session.savingAside && !session.toldWritingAside) {
        session.toldWritingAside = true;
        std::fprintf(stderr, "prismdash: records saved to %s; %s is left as it was\n", targetPath(session).c_str(),
                     savePath(session).c_str());
    }
    std::copy(std::begin(merged.bestTimes), std::end(merged.bestTimes), data.bestTimes);
    std::copy(std::begin(merged.bestRange), std::end(merged.bestRange), data.bestRange);
    makeBeatable(data);
    rememberSaved(session, data);
    return true;
}

void loadSaveFile() { loadSave(saveSession, saveData); }

void writeSaveFile() { storeSave(saveSession, saveData); }

// A record rises for as long as the run end keeps beating it; the file is
// written once, in the first frame in which it stood still.
void saveRecordsOnceSettled() {
    SaveSession& session = saveSession;
    if (!sameRecords(saveData, session.seenTimes, session.seenRanges)) {
        std::copy(std::begin(saveData.bestTimes), std::end(saveData.bestTimes), session.seenTimes);
        std::copy(std::begin(saveData.bestRange), std::end(saveData.bestRange), session.seenRanges);
        return;
    }
    if (!sameRecords(saveData, session.savedTimes, session.savedRanges)) writeSaveFile();
}

void keepRecordsInMemory(const std::string& why) {
    saveSession.inMemory = true;
    saveSession.unkeptReason = why;
    saveSession.noticeFrames = 0;
    std::fprintf(
        stderr,
        "prismdash: cannot keep the records in %s; this session's records, settings and replays stay in memory\n",
        why.c_str());
}

void tellSaveFailed(SaveSession& session, const std::string& why) {
    if (session.inMemory) return;
    session.unkeptReason = why;
    session.noticeFrames = 0;
}
