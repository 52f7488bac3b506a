// Reading and writing "save.ini", and merging it with a copy another game wrote meanwhile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "replay/replay_file.h"
#include "shared/save_data.h"

void loadSaveFile();            // "save.ini", or the defaults when there is none
void writeSaveFile();           // merges saveData's records into the file on disk; see storeSave
void saveRecordsOnceSettled();  // once a frame: writes the file after a record was raised and stopped rising

// The file's byte layout, little-endian whatever the machine.
void encodeSaveData(const SaveData& data, std::uint8_t bytes[SaveFileSize]);
void decodeSaveData(const std::uint8_t bytes[SaveFileSize], SaveData& data);
void setDefaultSaveData(SaveData& data);
// The key masks of a replay header as save.ini holds them.
KeyMasks keyMasksFrom(const std::array<std::int32_t, replay::KeyMaskCount>& masks);

// A record the game could never have set (a NaN, infinite or negative range; a
// time of zero or less, or beyond 99:59:99) is taken as no record at all.
float beatableRange(float stored);
std::int32_t beatableTime(std::int32_t stored);

// Reads a save file's bytes the way loadSaveFile does: the bytes there are,
// zero after them, every record beatable.
SaveData readSaveBytes(const std::uint8_t* bytes, std::size_t size);

// What a save writes over the file on disk: this copy's masks and reserved
// bytes, and for every record slot the better of the two values. A tie keeps
// the bytes on disk, so that an unbeatable value there is only replaced by a
// real record.
SaveData mergeForSaving(const SaveData& mine, const SaveData& onDisk);

constexpr const char* SaveFileName = "save.ini";
constexpr const char* SaveTempSuffix = ".tmp";   // the new file before it replaces the old
constexpr const char* SaveLockSuffix = ".lock";  // held by the copy of the game that is saving
constexpr const char* SaveAsideSuffix = ".new";  // where records go when "save.ini" cannot be read
constexpr int SaveLockWaitMs = 1000;

// Where the save file lives and what this copy of the game knows about it.
struct SaveSession {
    std::string folder;        // empty: the working directory
    bool savingAside = false;  // "save.ini" could not be read, so it is never written over
    bool toldWritingAside = false;
    bool asideToFold = false;  // "save.ini.new" held better records; removed once save.ini holds them
    bool toldCannotSave = false;
    bool toldLockIsLink = false;
    // No folder could take the records (a read-only home): they live in this
    // session's memory only, and nothing is read from or written to disk.
    bool inMemory = false;
    std::string unkeptReason;         // the folder tried, and why it could not be used
    int noticeFrames = 0;             // how long the notice of it has been on screen
    std::int32_t savedTimes[6] = {};  // the records as last saved, or as loaded
    float savedRanges[2] = {};
    std::int32_t seenTimes[6] = {};  // the records in the previous frame
    float seenRanges[2] = {};
};

extern SaveSession& saveSession;

// A game whose records folder cannot be made or written (a read-only home)
// still plays: the records, settings and replays of the session stay in
// memory, and the player is told once, on stderr and on screen, why and where.
// why: the folder tried and the reason it could not be used.
void keepRecordsInMemory(const std::string& why);

// A save that failed (a full disk, a folder turned read-only): told on screen
// for a few seconds, as stderr has already been told. why: the file and the reason.
void tellSaveFailed(SaveSession& session, const std::string& why);

// Fills data from the session's file, or with the defaults when there is none
// (or it is empty, or a link, which is not followed); a file that is there but
// cannot be read, or a link, is reported in one line on stderr. Records saved
// aside ("save.ini.new") by an earlier session are merged in, the better of each.
void loadSave(SaveSession& session, SaveData& data);

// Locks the folder's save, re-reads it, writes mergeForSaving of the two and
// takes the merged records into data. Returns false, after one line on stderr,
// when nothing could be written.
bool storeSave(SaveSession& session, SaveData& data);
