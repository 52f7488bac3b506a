#include "app/save_file.h"

#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

SaveData saveData = {};

namespace {

constexpr int ReservedSize = 32;
constexpr int KeyMaskCount = 10;

// The masks in their file order.
constexpr std::int32_t KeyMasks::* MaskFields[KeyMaskCount] = {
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

// Reads until the buffer is full, the file ends or the read fails; returns the bytes read.
std::size_t readUpTo(int fd, std::uint8_t* bytes, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = read(fd, bytes + done, size - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

bool writeAll(int fd, const std::uint8_t* bytes, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t put = write(fd, bytes + done, size - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

// A directory or a device named "save.ini" counts as no save file at all.
int openSaveFileForReading() {
    const int fd = open(SaveFileName, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info = {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

// A temporary file left by a save that was interrupted is replaced.
int createTempFile() {
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
    int fd = open(SaveTempFileName, flags, 0644);
    if (fd < 0 && errno == EEXIST && unlink(SaveTempFileName) == 0) fd = open(SaveTempFileName, flags, 0644);
    return fd;
}

// Makes the rename itself survive a power cut.
void syncWorkingDirectory() {
    const int fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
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
        putWord(at, std::bit_cast<std::uint32_t>(range));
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
        range = std::bit_cast<float>(getWord(at));
        at += 4;
    }
}

void setDefaultSaveData(SaveData& data) {
    data = SaveData{};
    data.keyMasks = KeyMasks{0x20, 0x10, 0x40, 0x80, 0x08, 0x01, 0x02, 0x04, 0x1000, 0x2000};
    for (std::int32_t& time : data.bestTimes) time = NoTimeYet;
    for (float& range : data.bestRange) range = 0.0f;
}

// A short file fills only its own length; the rest stays zero, without defaults.
void loadSaveFile() {
    const int fd = openSaveFileForReading();
    if (fd < 0) {
        setDefaultSaveData(saveData);
        return;
    }
    std::uint8_t bytes[SaveFileSize] = {};
    readUpTo(fd, bytes, SaveFileSize);
    close(fd);
    decodeSaveData(bytes, saveData);
}

// The new file is written and synced beside the old one and then renamed over it,
// so a crash or a full disk never leaves a missing or half-written "save.ini".
void writeSaveFile() {
    std::uint8_t bytes[SaveFileSize];
    encodeSaveData(saveData, bytes);
    const int fd = createTempFile();
    if (fd < 0) return;
    bool written = writeAll(fd, bytes, SaveFileSize) && fsync(fd) == 0;
    written = (close(fd) == 0) && written;
    if (!written || std::rename(SaveTempFileName, SaveFileName) != 0) {
        unlink(SaveTempFileName);
        return;
    }
    syncWorkingDirectory();
}
