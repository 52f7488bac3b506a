// The save file as read at start-up and merged at every save.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "records/save_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const SaveData read = readSaveBytes(data, size);
    for (std::int32_t time : read.bestTimes) {
        if (time < 0 || time > NoTimeYet) std::abort();
    }
    for (float range : read.bestRange) {
        if (!std::isfinite(range) || range < 0.0f) std::abort();
    }
    // The file on disk may hold anything; this copy's records are always beatable.
    SaveData onDisk;
    std::uint8_t bytes[SaveFileSize] = {};
    for (std::size_t i = 0; i < size && i < SaveFileSize; ++i) bytes[i] = data[i];
    decodeSaveData(bytes, onDisk);
    const SaveData merged = mergeForSaving(read, onDisk);
    std::uint8_t written[SaveFileSize];
    encodeSaveData(merged, written);
    const SaveData again = readSaveBytes(written, SaveFileSize);
    for (int i = 0; i < 6; ++i) {
        if (again.bestTimes[i] > read.bestTimes[i]) std::abort();  // a merge never loses a record
    }
    for (int i = 0; i < 2; ++i) {
        if (again.bestRange[i] < read.bestRange[i]) std::abort();
    }
    return 0;
}
